// Where the lesson page's view (lesson_page_view.h) puts the page's records
// (page_records.h): the page's file (lesson_page.h), or, in the page's
// WebAssembly engine, memory (sandbox_session.h), so that the sandbox's
// slides carry what the lesson's do, practise's questions included.
#ifndef PAGE_RECORD_SINK_H_
#define PAGE_RECORD_SINK_H_

#include <string>
#include <string_view>

class PageRecordSink {
 public:
  virtual ~PageRecordSink() = default;
  // Returns true while it takes records.
  virtual bool working() const = 0;
  // Adds one record, a slide's when `is_slide`. Returns false when it
  // stopped here; failure() then says why.
  virtual bool add_record(const std::string& record, bool is_slide) noexcept = 0;
  // Returns the number of slides added so far.
  virtual int slides() const = 0;
  // Why it stopped early, as one line; "" while it goes on.
  virtual std::string_view failure() const = 0;
  // Ends after its last whole slide, for `error` (a write that failed, or
  // ENOMEM).
  virtual void stop_early(int error) noexcept = 0;
};

#endif  // PAGE_RECORD_SINK_H_
