#include "trace_words.h"

#include <algorithm>

namespace {

// Returns true when a line must not begin with `word`: a mark character
// there would read as a node's mark.
bool must_follow(const std::string& word) {
  return !word.empty() && std::string("><!*^=").find(word[0]) != std::string::npos &&
         word.rfind("->", 0) != 0;
}

// Returns the words of `text` grouped into the pieces a line may break
// between: a short parenthesis, such as "(4 > 3, right)", stays whole, and a
// word that begins with a mark goes with the word before it.
std::vector<std::string> unbreakable_pieces(const std::string& text, size_t from) {
  std::vector<std::string> words;
  for (size_t at = from; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::string> pieces;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string piece = words[i];
    if (piece[0] == '(' && piece.find(')') == std::string::npos) {
      size_t j = i + 1, length = piece.size();
      while (j < words.size() && length < 24 && words[j - 1].find(')') == std::string::npos) {
        length += 1 + words[j].size();
        ++j;
      }
      if (words[j - 1].find(')') != std::string::npos && length <= 24) {
        for (size_t k = i + 1; k < j; ++k) piece += " " + words[k];
        i = j - 1;
      }
    }
    if (!pieces.empty() && must_follow(piece)) {
      pieces.back() += " " + piece;
    } else {
      pieces.push_back(piece);
    }
  }
  return pieces;
}

// Returns true when `piece` is a comparison or place in parentheses, kept
// whole, which stays on the line of the node before it where both fit.
bool is_parenthesis(const std::string& piece) {
  return piece[0] == '(' && piece.find(')') != std::string::npos;
}

// Returns the pieces grouped into the runs that a line keeps together where
// a line can hold them: "-> 10 (equal)", "12 (equal, left)".
std::vector<std::vector<std::string>> kept_together(const std::vector<std::string>& pieces) {
  std::vector<std::vector<std::string>> runs;
  bool after_arrow = false;
  for (const std::string& piece : pieces) {
    if (runs.empty() || !(after_arrow || is_parenthesis(piece))) runs.emplace_back();
    runs.back().push_back(piece);
    after_arrow = piece == "->";
  }
  return runs;
}

}  // namespace

std::string wrap(const std::string& text, size_t width) {
  const size_t first_indent =
      text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' ');
  const std::string hanging(first_indent + 2, ' ');
  std::string out, line = text.substr(0, first_indent);
  bool line_has_word = false;
  const auto put = [&](const std::string& piece) {
    if (line_has_word && line.size() + 1 + piece.size() > width) {
      out += line + "\n";
      line = hanging;
      line_has_word = false;
    }
    if (line_has_word) line += ' ';
    line += piece;
    line_has_word = true;
  };
  for (const std::vector<std::string>& run :
       kept_together(unbreakable_pieces(text, first_indent))) {
    std::string whole;
    for (const std::string& piece : run) whole += (whole.empty() ? "" : " ") + piece;
    if (hanging.size() + whole.size() <= width) {
      put(whole);
    } else {
      for (const std::string& piece : run) put(piece);
    }
  }
  return out + line + "\n";
}

std::vector<std::string> wrapped_lines(const std::string& text, size_t width) {
  const std::string lines = wrap(text, width);
  std::vector<std::string> out;
  for (size_t at = 0; at < lines.size();) {
    const size_t end = lines.find('\n', at);
    out.push_back(lines.substr(at, end - at));
    at = end + 1;
  }
  return out;
}
