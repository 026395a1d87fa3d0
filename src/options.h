// The command line: what the user asked the run to be.
#ifndef OPTIONS_H_
#define OPTIONS_H_

#include <string>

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
  bool step = false;      // pause after every picture of the trace
  bool quiz = false;      // ask the learner to predict, on the terminal
  std::string trace_dir;  // where to write every picture as a file, or empty
  std::string html;       // where to write the lesson as a web page, or empty
  std::string mistake;
};

// Returns the options given by `argv[1]` to `argv[argc - 1]`.
Options parse_options(int argc, const char* const* argv);

// The text `--help` prints.
extern const char kUsage[];

#endif  // OPTIONS_H_
