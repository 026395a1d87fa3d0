#include "sandbox_session.h"

#include <cerrno>
#include <memory>
#include <string>

#include "avl_tree.h"
#include "console.h"
#include "lesson_page_view.h"
#include "memory_failure.h"
#include "menu_loop.h"
#include "page_record_sink.h"
#include "trace.h"

namespace {

// The page's records in memory, one a line, as the page's file has them.
class RecordsInMemory : public PageRecordSink {
 public:
  explicit RecordsInMemory(std::string* out) : out_(out) {}
  bool working() const override { return !stopped_; }
  bool add_record(const std::string& record, bool is_slide) noexcept override {
    if (stopped_) return false;
    if (!ran_to_end([&] {
          *out_ += record;
          *out_ += '\n';
        })) {
      stop_early(ENOMEM);
      return false;
    }
    if (is_slide) ++slides_;
    return true;
  }
  int slides() const override { return slides_; }
  std::string_view failure() const override {
    return stopped_ ? "the page's records stop early: no memory is left for them" : "";
  }
  void stop_early(int /*error*/) noexcept override { stopped_ = true; }

 private:
  std::string* out_;
  int slides_ = 0;
  bool stopped_ = false;
};

}  // namespace

SandboxRun run_sandbox_dialogue(std::string_view input) {
  SandboxRun run;
  node* root = nullptr;
  RecordsInMemory page(&run.page_records);
  LessonPageView page_view(&page);
  {
    // On the heap: a console's buffers are larger than a module's stack.
    const auto io = std::make_unique<Console>(input, &run.dialogue);
    const ConsoleScope scope(*io);
    // Width 0, as the program's: JSON records do not depend on it. The stream
    // is no terminal shared with the dialogue, as a file or a pipe is not.
    Trace trace(TraceFormat::json, 0, &run.records, false);
    trace.add_view(&page_view);
    run.status = menu_loop(root, trace.ready() ? trace.hooks() : MenuHooks{});
    io->flush();
  }
  destroy_tree(root);
  return run;
}
