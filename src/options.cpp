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
      options.mistake = "unknown trace format '" + std::string(arg.substr(8)) + "' (text or dot)";
    } else if (arg.size() > 1 && arg[0] == '-') {
      options.action = Options::Action::mistake;
      options.mistake = "unknown option '" + std::string(arg) + "'";
    } else {
      options.action = Options::Action::mistake;
      options.mistake = "unexpected argument '" + std::string(arg) + "'";
    }
    if (options.action == Options::Action::mistake) break;  // the first mistake is named
  }
  return options;
}
