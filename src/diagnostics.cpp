#include "diagnostics.h"

#include <algorithm>
#include <cstring>

#include "json_escape.h"

namespace {

// Set once from the command line. Global because a diagnostic may be said
// from anywhere, even where memory ran out, with nothing passed along.
bool as_json = false;

constexpr std::string_view kPrefix = "avl: ";
constexpr std::string_view kRecordStart = "{\"error\":";
constexpr std::string_view kRecordEnd = "}\n";

// A line gathered on the stack and written in as few writes as it fits:
// one, for any line shorter than the buffer, so that lines from several
// processes on one stream never mix.
class LineWriter {
 public:
  void add(std::string_view text) noexcept {
    while (!text.empty()) {
      if (size_ == sizeof buffer_) flush();
      const size_t n = std::min(text.size(), sizeof buffer_ - size_);
      std::memcpy(buffer_ + size_, text.data(), n);
      size_ += n;
      text.remove_prefix(n);
    }
  }
  void flush() noexcept {
    write_to_standard_error(buffer_, size_);
    size_ = 0;
  }

 private:
  char buffer_[4096];
  size_t size_ = 0;
};

// Adds the words of `pieces` to `*line` as one line of the chosen form.
void add_line(LineWriter* line, std::initializer_list<std::string_view> pieces, bool json) {
  if (!json) {
    line->add(kPrefix);
    for (const std::string_view piece : pieces) line->add(piece);
    line->add("\n");
    return;
  }
  // One JSON string of all the pieces: each is escaped on its own, the
  // quotes between them left out.
  line->add(kRecordStart);
  line->add("\"");
  for (const std::string_view piece : pieces) {
    put_json_string(piece, [&](std::string_view part) {
      if (part != "\"") line->add(part);
    });
  }
  line->add("\"");
  line->add(kRecordEnd);
}

}  // namespace

void set_diagnostics_as_json(bool on) noexcept { as_json = on; }

bool diagnostics_are_json() noexcept { return as_json; }

void report(std::initializer_list<std::string_view> pieces) noexcept {
  LineWriter line;
  add_line(&line, pieces, as_json);
  line.flush();
}

void say_on_standard_error(std::string_view line) noexcept {
  write_to_standard_error(line.data(), line.size());
}

std::string diagnostic_line(std::string_view what, bool json) {
  if (!json) return std::string(kPrefix) + std::string(what) + "\n";
  return std::string(kRecordStart) + json_quoted(what) + std::string(kRecordEnd);
}
