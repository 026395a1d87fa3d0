// The program's own lines on standard error. A diagnostic says in one line
// what went wrong: "avl: write error: Broken pipe". Where standard error
// carries the JSON trace, the same words go as a record of their own,
// {"error":"write error: Broken pipe"}, so that a program that parses every
// line of that stream meets JSON only, from its first line to its last.
//
// Whatever has become of standard error (closed, its reader gone, a full
// disk, a file-size limit), writing a line neither ends the program nor
// changes its exit status: SIGPIPE and SIGXFSZ are held off around the
// write as they are for the trace's stream (quiet_signals.h), and a write
// that fails is let go. Nothing here takes memory, which may be what ran
// out.
#ifndef DIAGNOSTICS_H_
#define DIAGNOSTICS_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// Makes every later diagnostic a JSON record (or plain text again).
void set_diagnostics_as_json(bool on) noexcept;
bool diagnostics_are_json() noexcept;

// Writes the diagnostic made of `pieces`, in order, as one line: "avl: "
// and the pieces, or the JSON record of their words.
void report(std::initializer_list<std::string_view> pieces) noexcept;
inline void report(std::string_view what) noexcept { report({what}); }

// Writes `line`, a whole line made for the stream as it is, under the same
// protection.
void say_on_standard_error(std::string_view line) noexcept;

// Writes `size` bytes at `text` to standard error whole, whatever the
// stream does, and keeps errno: diagnostics_posix.cpp. In the page's
// engine (diagnostics_browser.cpp) there is no standard error to write to.
void write_to_standard_error(const char* text, size_t size) noexcept;

// Returns the line report() would write for `what`, in JSON or as text:
// for a stream that writes it in its own order.
std::string diagnostic_line(std::string_view what, bool json);

#endif  // DIAGNOSTICS_H_
