#include "options.h"

#include <string_view>

const char kUsage[] =
    "Usage: avl [--trace[=text|dot]]\n"
    "Keep 32-bit integers in an AVL tree through a numbered menu, read from\n"
    "standard input and written to standard output.\n"
    "\n"
    "  -t, --trace       narrate every step and draw the tree on standard error\n"
    "      --trace=dot   the same, with every drawing as a Graphviz digraph\n"
    "      --help        print this help and exit\n"
    "      --version     print the version and exit\n"
    "\n"
    "Exit status: 0 when you decline to continue or the input ends, 1 after\n"
    "choice 7 (EXIT), 2 on a wrong command line or a failing stream.\n";

namespace {

// Returns `arg` in single quotes, fit to be shown on one line of a terminal:
// control bytes, the quote and the backslash are written as C escapes, and
// the whole is then given in the shell's $'...' form, as coreutils does.
std::string quoted(std::string_view arg) {
  std::string plain = "'", escaped = "$'";
  bool needs_escapes = false;
  for (const char ch : arg) {
    const auto c = static_cast<unsigned char>(ch);
    plain += ch;
    switch (c) {
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\\':  // literal within plain quotes, escaped within $'...'
        escaped += "\\\\";
        continue;
      case '\'':
        escaped += "\\'";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          escaped += "\\x";
          escaped += kHex[c >> 4];
          escaped += kHex[c & 15];
        } else {
          escaped += ch;
          continue;
        }
    }
    needs_escapes = true;
  }
  return needs_escapes ? escaped + "'" : plain + "'";
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      options.action = Options::Action::help;
    } else if (arg == "--version") {
      options.action = Options::Action::version;
    } else if (arg == "-t" || arg == "--trace" || arg == "--trace=text") {
      options.trace = true;
      options.trace_format = TraceFormat::text;
    } else if (arg == "--trace=dot") {
      options.trace = true;
      options.trace_format = TraceFormat::dot;
    } else if (arg.substr(0, 8) == "--trace=") {
      options.action = Options::Action::mistake;
      options.mistake = "unknown trace format " + quoted(arg.substr(8)) + " (text or dot)";
    } else if (arg.size() > 1 && arg[0] == '-') {
      options.action = Options::Action::mistake;
      options.mistake = "unknown option " + quoted(arg);
    } else {
      options.action = Options::Action::mistake;
      options.mistake = "unexpected argument " + quoted(arg);
    }
    if (options.action == Options::Action::mistake) break;  // the first mistake is named
  }
  return options;
}
