// The command line: what the user asked the run to be. Read before
// anything else, where a failed allocation could not even be reported
// (see heap_settings.h), so reading it takes no memory: the names it holds
// point into argv, which lives as long as the program.
#ifndef OPTIONS_H_
#define OPTIONS_H_

#include <cstdint>
#include <string_view>

#include "trace_format.h"
#include "trace_terminal.h"

struct Options {
  enum class Action {
    dialogue,  // run the menu, traced or not
    help,      // print the usage text
    version,   // print the version
    mistake,   // the command line is wrong: `mistake` says how
  };
  Action action = Action::dialogue;
  bool trace = false;
  TraceFormat trace_format = TraceFormat::text;
  ColourChoice colour = ColourChoice::automatic;
  bool step = false;           // pause after every picture of the trace
  bool quiz = false;           // ask the learner to predict, on the terminal
  std::string_view trace_dir;  // where to write every picture as a file, or empty
  std::string_view html;       // where to write the lesson as a web page, or empty
  std::string_view notes;      // the teacher's notes file, or empty
  uint64_t drill_seed = 0;     // the drill's seed, where `drill_seeded`
  int drill = 0;               // the operations of a drill read instead of the input, or 0
  bool drill_seeded = false;
  bool quiz_all = false;     // every question, a run of "none" answers too
  bool show_height = false;  // draw each node's height beside its balance factor
  // A wrong command line, in three parts: `mistake`, the argument named
  // (`mistaken`, shown quoted where `names_argument`) and `mistake_after`.
  std::string_view mistake;
  bool names_argument = false;
  std::string_view mistaken;
  std::string_view mistake_after;
  // Whether standard error would carry the JSON trace: the last --trace
  // option given is --trace=json, even where a mistake ends the run.
  bool json_stream = false;
};

// Returns the options given by `argv[1]` to `argv[argc - 1]`.
Options parse_options(int argc, const char* const* argv);

// The text `--help` prints.
extern const char kUsage[];

#endif  // OPTIONS_H_
