// The quiz's answers read as meant (quiz_answers.h).
#include "quiz_answers.h"

#include <cctype>
#include <charconv>

namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The words of an answer: its runs of letters, in small letters, and its
// numbers. A sign belongs to a number only where it does not follow a
// letter or digit, so "1-2" is two numbers and "-2" one.
struct Words {
  std::vector<std::string> letters;
  std::vector<int32_t> numbers;
  bool unreadable_number = false;  // one past the 32-bit range
};

Words words_of(const std::string& text) {
  Words words;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  for (const char* at = begin; at < end;) {
    if (is_letter(*at)) {
      std::string word;
      for (; at < end && is_letter(*at); ++at) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(*at)));
      }
      words.letters.push_back(word);
      continue;
    }
    const bool signed_number = (*at == '-' || *at == '+') && at + 1 < end && is_digit(at[1]) &&
                               (at == begin || !(is_letter(at[-1]) || is_digit(at[-1])));
    if (is_digit(*at) || signed_number) {
      const char* digits = *at == '+' ? at + 1 : at;  // from_chars takes no plus sign
      int32_t v = 0;
      const auto [next, error] = std::from_chars(digits, end, v);
      if (error == std::errc()) {
        words.numbers.push_back(v);
      } else {
        words.unreadable_number = true;
      }
      at = digits + 1;
      while (at < end && is_digit(*at)) ++at;
      continue;
    }
    ++at;
  }
  return words;
}

// Returns 'L' or 'R' for a word that names a side, else 0.
char side_named(const std::string& word) {
  if (word == "left" || word == "l") return 'L';
  if (word == "right" || word == "r") return 'R';
  return 0;
}

}  // namespace

std::string case_named(const std::string& text) {
  const std::vector<std::string> letters = words_of(text).letters;
  std::string found;
  bool several = false;
  const auto name = [&](char first, char second) {
    const std::string named{first, second};
    if (!found.empty() && found != named) several = true;
    found = named;
  };
  for (size_t i = 0; i < letters.size(); ++i) {
    const std::string& w = letters[i];
    if (w.size() == 2 && side_named(w.substr(0, 1)) != 0 && side_named(w.substr(1)) != 0) {
      name(side_named(w.substr(0, 1)), side_named(w.substr(1)));  // "lr"
      continue;
    }
    for (const char* first : {"left", "right"}) {
      for (const char* second : {"left", "right"}) {
        if (w == std::string(first) + second) name(side_named(first), side_named(second));
      }
    }
    if (i + 1 < letters.size() && side_named(w) != 0 && side_named(letters[i + 1]) != 0) {
      name(side_named(w), side_named(letters[i + 1]));  // "left right"
    }
  }
  return several ? "" : found;
}

bool values_typed(const std::string& text, std::vector<int32_t>* values) {
  Words words = words_of(text);
  *values = std::move(words.numbers);
  return !values->empty() && !words.unreadable_number;
}

NodeAnswer node_named(const std::string& text) {
  const Words words = words_of(text);
  bool none = false;
  for (const std::string& w : words.letters) {
    none = none || w == "none" || w == "no" || w == "nothing" || w == "nil" || w == "null";
  }
  NodeAnswer answer;
  if (words.unreadable_number) return answer;
  if (words.numbers.size() == 1 && !none) {
    answer.kind = NodeAnswer::Kind::value;
    answer.value = words.numbers[0];
  } else if (words.numbers.empty() && none) {
    answer.kind = NodeAnswer::Kind::none;
  }
  return answer;
}
