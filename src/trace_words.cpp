#include "trace_words.h"

std::vector<const node*> descent(const node* root, int32_t value, PathKind how, bool* found) {
  std::vector<const node*> path;
  *found = false;
  for (const node* n = root; n != nullptr; n = n->data < value ? n->right : n->left) {
    path.push_back(n);
    if (how != PathKind::insertion && n->data == value) {
      *found = true;
      break;
    }
  }
  return path;
}

std::string path_text(const std::vector<const node*>& path, int32_t value, PathKind how) {
  const std::string v = std::to_string(value);
  std::string text;
  for (const node* n : path) {
    const std::string d = std::to_string(n->data);
    if (!text.empty()) text += " -> ";
    text += d;
    text += " (";
    if (n->data < value) {
      text.append(v).append(" > ").append(d).append(", right)");
    } else if (n->data > value) {
      text.append(v).append(" < ").append(d).append(", left)");
    } else {
      text += how == PathKind::insertion ? "equal, left)" : "equal)";
    }
  }
  return text;
}

std::string wrap(const std::string& text, size_t width) {
  const size_t first_indent =
      text.find_first_not_of(' ') == std::string::npos ? 0 : text.find_first_not_of(' ');
  const std::string hanging(first_indent + 2, ' ');
  std::string out, line = text.substr(0, first_indent);
  bool line_has_word = false;
  size_t at = first_indent;
  while (at < text.size()) {
    const size_t end = text.find(' ', at);
    const std::string word =
        text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    if (word.empty()) continue;
    if (line_has_word && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = hanging;
      line_has_word = false;
    }
    if (line_has_word) line += ' ';
    line += word;
    line_has_word = true;
  }
  return out + line + "\n";
}
