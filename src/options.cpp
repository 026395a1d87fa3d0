/*
 * Turns the command line into an Options value in one pass from left to right, with the help text
 * beside it. The pass stops at the first mistake, which is recorded in the result rather than
 * printed; the arguments after it are then scanned only for the trace format. Options that imply a
 * trace are settled after the pass, and only then is --step checked, since it depends on them.
 * When an option is repeated, the last one counts.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "lesson_drill.h"

// The parser does not draw on this text, so a changed option has to be changed here too. It also
// accepts --colour and --show=balance, which are not listed.
const char kUsage[] =
    "Usage: avl [--trace[=text|dot|json]] [--color[=WHEN]] [--step] [--quiz[=all]]\n"
    "           [--trace-dir=DIR] [--html=FILE] [--notes=FILE] [--drill=N[:SEED]]\n"
    "           [--show=height]\n"
    "Keep 32-bit integers in an AVL tree through a numbered menu, read from\n"
    "standard input and written to standard output.\n"
    "\n"
    "  -t, --trace         narrate every step and draw the tree on standard error:\n"
    "                      each rebalancing out of balance, after each rotation and\n"
    "                      after the repair; nodes as value[bf], where\n"
    "                      bf = height(left) - height(right) (+ leans left)\n"
    "      --trace=dot     the same, with every drawing as a Graphviz digraph\n"
    "      --trace=json    the same steps as JSON records, one a line, each with\n"
    "                      its narration, its facts and the whole tree (see avl(1))\n"
    "      --color[=WHEN]  colour the marks of the drawings: auto (the default: when\n"
    "                      standard error is a terminal, TERM is not dumb and\n"
    "                      NO_COLOR is unset), always or never\n"
    "      --step          with --trace, pause on the terminal after every picture:\n"
    "                      Enter, Space or the right arrow on, b or the left arrow\n"
    "                      back, p to play on its own, h to show heights or not,\n"
    "                      q to run to the end; the dialogue's own input is never\n"
    "                      read for it\n"
    "      --quiz[=all]    a traced lesson that asks first, on the terminal: which\n"
    "                      node is out of balance, which case, which successor,\n"
    "                      which traversal (q stops the questions); then the score;\n"
    "                      never two \"none\" answers in a row, but with =all\n"
    "      --trace-dir=DIR also write every picture as DIR/NNNN-what.dot, in step\n"
    "                      order, for `dot -Tsvg -O DIR/*.dot` (with --trace=json,\n"
    "                      its record beside it as DIR/NNNN-what.json)\n"
    "      --html=FILE     also write the lesson as one web page: every picture a\n"
    "                      slide, with a player (arrow keys, #N for slide N), for\n"
    "                      any browser, offline\n"
    "      --notes=FILE    show the teacher's notes of FILE in every view, each with\n"
    "                      its step: lines 'title: TEXT', 'operation N: TEXT' (the\n"
    "                      Nth menu pass) and 'step N: TEXT' (see avl(1))\n"
    "      --show=height   draw each node's height (levels) beside its factor:\n"
    "                      value[bf,hN], in the trace, the player and the pictures\n"
    "      --drill=N[:SEED]  run a drill of N operations made from SEED (a new one\n"
    "                      when none is given, said on standard error) as if piped\n"
    "                      in; from 20 operations on, it holds all four rotation\n"
    "                      cases, a successor, an equal value and a traversal\n"
    "      --help          print this help and exit\n"
    "      --version       print the version and exit\n"
    "\n"
    "Exit status: 0 when you decline to continue or the input ends, 1 after\n"
    "choice 7 (EXIT), 2 on a wrong command line or a failing stream.\n";

namespace {

// Sets the mistake `options` says.
void mistake(Options* options, std::string_view what) {
  // Replaces whatever action was chosen before, so a mistake after --help wins over the help.
  options->action = Options::Action::mistake;
  options->mistake = what;
}

// Sets the mistake `options` says, which names `argument`.
void mistake(Options* options, std::string_view what, std::string_view argument,
             std::string_view after = {}) {
  mistake(options, what);
  options->names_argument = true;
  options->mistaken = argument;
  options->mistake_after = after;
}

bool starts_with(std::string_view text, std::string_view start) {
  // substr() stops at the end of the text, so a text shorter than `start` compares unequal instead
  // of being read past its end.
  return text.substr(0, start.size()) == start;
}

// Reads `number` whole, as decimal digits alone.
template <typename Number>
bool number_read(std::string_view text, Number* number) {
  // from_chars() alone would accept a minus sign for a signed type and stop quietly at the first
  // other character; this refuses "-5", "5x" and the empty text beforehand.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return false;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *number);
  // Digits too large for Number give an error here, so an overflowing count or seed is refused,
  // not wrapped.
  return error == std::errc() && end == text.data() + text.size();
}

// Reads "N" or "N:SEED" into the drill's options.
bool drill_read(std::string_view text, Options* options) {
  const size_t colon = text.find(':');
  int operations = 0;
  // Without a colon, `colon` is npos and substr() yields the whole text. "20:7" gives 20
  // operations and seed 7; "0" and ":7" are refused.
  if (!number_read(text.substr(0, colon), &operations) || operations < 1 ||
      operations > kMaxDrill) {
    return false;
  }
  options->drill = operations;
  options->drill_seeded = colon != std::string_view::npos;
  // A colon promises a seed, so "20:" fails on its empty seed. The drill's fields are already set
  // by then; the caller has to act on the false.
  return !options->drill_seeded || number_read(text.substr(colon + 1), &options->drill_seed);
}

}  // namespace

Options parse_options(int argc, const char* const* argv) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    // The order of the tests matters: exact spellings such as --trace=dot come before the prefix
    // that reports an unknown value, and the catch-all for a leading '-' comes after every known
    // option.
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      // The pass goes on after --help and --version, so the later of the two wins and a mistake
      // further on is still found.
      options.action = Options::Action::help;
    } else if (arg == "--version") {
      options.action = Options::Action::version;
    } else if (arg == "-t" || arg == "--trace" || arg == "--trace=text") {
      options.trace = true;
      options.trace_format = TraceFormat::text;
    } else if (arg == "--trace=dot") {
      options.trace = true;
      options.trace_format = TraceFormat::dot;
    } else if (arg == "--trace=json") {
      options.trace = true;
      options.trace_format = TraceFormat::json;
    } else if (arg == "--color" || arg == "--colour") {
      options.colour = ColourChoice::always;
    } else if (starts_with(arg, "--color=") || starts_with(arg, "--colour=")) {
      // Cut at the '=' because the two spellings differ in length.
      const std::string_view when = arg.substr(arg.find('=') + 1);
      if (when == "auto") {
        options.colour = ColourChoice::automatic;
      } else if (when == "always") {
        options.colour = ColourChoice::always;
      } else if (when == "never") {
        options.colour = ColourChoice::never;
      } else {
        mistake(&options, "unknown colour choice ", when, " (auto, always or never)");
      }
    } else if (arg == "--step") {
      options.step = true;
    } else if (arg == "--quiz" || arg == "--quiz=all") {
      options.quiz = true;
      // Assigned both ways, so a plain --quiz after --quiz=all goes back to the ordinary quiz.
      options.quiz_all = arg == "--quiz=all";
    } else if (starts_with(arg, "--trace-dir=")) {
      options.trace_dir = arg.substr(12);
      if (options.trace_dir.empty()) mistake(&options, "--trace-dir needs a directory");
    } else if (starts_with(arg, "--html=") || arg == "--html") {
      // Bare --html has 6 characters, and substr(7) on it would throw; it is treated like
      // "--html=", as an empty name. --notes below does the same with 8.
      options.html = arg.size() > 7 ? arg.substr(7) : std::string_view();
      if (options.html.empty()) mistake(&options, "--html needs a file: --html=FILE");
    } else if (starts_with(arg, "--notes=") || arg == "--notes") {
      options.notes = arg.size() > 8 ? arg.substr(8) : std::string_view();
      if (options.notes.empty()) mistake(&options, "--notes needs a file: --notes=FILE");
    } else if (arg == "--show=height" || arg == "--show=balance") {
      options.show_height = arg == "--show=height";
    } else if (starts_with(arg, "--show=") || arg == "--show") {
      // The clamp keeps bare --show, one character shorter than "--show=", from throwing; the
      // message then names an empty value.
      mistake(&options, "unknown --show ", arg.substr(std::min<size_t>(arg.size(), 7)),
              " (height, or balance alone)");
    } else if (starts_with(arg, "--drill=") || arg == "--drill") {
      // Bare --drill becomes an empty text, which drill_read() refuses. The range in the message
      // is spelled out, so it has to follow kMaxDrill by hand.
      if (!drill_read(arg.substr(std::min<size_t>(arg.size(), 8)), &options)) {
        mistake(&options,
                "--drill needs from 1 to 100000 operations and, after a colon, "
                "a seed: --drill=N[:SEED], not ",
                arg);
      }
    } else if (starts_with(arg, "--trace=")) {
      mistake(&options, "unknown trace format ", arg.substr(8), " (text, dot or json)");
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is too short for this branch and is reported as an unexpected argument.
      mistake(&options, "unknown option ", arg);
    } else {
      mistake(&options, "unexpected argument ", arg);
    }
    // Leaves `i` at the mistaken argument, where the scan below picks up.
    if (options.action == Options::Action::mistake) break;  // the first mistake is named
  }
  // Taken from the arguments before any mistake; the later trace defaults cannot alter it, since
  // choosing json has already set trace.
  options.json_stream = options.trace && options.trace_format == TraceFormat::json;
  // Past a mistake, only what the stream would have been.
  for (++i; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-t" || starts_with(arg, "--trace=") || arg == "--trace") {
      options.json_stream = arg == "--trace=json";
    }
  }
  if (options.quiz && !options.trace) options.trace = true;  // a quiz is a traced lesson
  // Notes are shown in the lesson: alone, in the trace.
  if (!options.notes.empty() && options.trace_dir.empty() && options.html.empty()) {
    options.trace = true;
  }
  // Comes after the defaults above, so --step passes with --quiz, or with --notes alone, but not
  // with --html alone. Testing the action keeps an earlier mistake from being overwritten and lets
  // --help and --version through.
  if (options.action == Options::Action::dialogue && options.step && !options.trace) {
    mistake(&options, "--step needs --trace");
  }
  return options;
}
