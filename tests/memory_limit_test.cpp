// The dialogue where memory is short or plentiful: past the pool's first
// chunk, and under address-space and data-size limits, where a refused node
// is the allocation message and nothing worse.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "run_program.h"
#include "sanitizer_build.h"
#include "scratch_directory.h"

namespace {

using namespace texts;

// Distinct values in a random order.
std::vector<int32_t> distinct_values(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::set<int32_t> seen;
  std::vector<int32_t> values;
  while (values.size() < count) {
    const auto v = static_cast<int32_t>(rng());
    if (seen.insert(v).second) values.push_back(v);
  }
  return values;
}

std::string insertions_then_inorder(const std::vector<int32_t>& values) {
  std::string input;
  for (const int32_t v : values) input += "1 " + std::to_string(v) + " y\n";
  return input + "4 n\n";
}

// The dialogue's bytes when the first `stored` of `values` go in and every
// later one is refused.
std::string expected_output(const std::vector<int32_t>& values, size_t stored) {
  std::string output;
  for (size_t i = 0; i < values.size(); ++i) {
    output += kMenu + kValue + (i < stored ? "" : kNoMemory) + kAgain;
  }
  std::vector<int32_t> kept(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(stored));
  std::sort(kept.begin(), kept.end());
  output += kMenu;
  for (const int32_t v : kept) output += std::to_string(v) + " ";
  return output + kAgain;
}

size_t refusals(const std::string& output) {
  size_t count = 0;
  for (size_t at = output.find(kNoMemory); at != std::string::npos;
       at = output.find(kNoMemory, at + 1)) {
    ++count;
  }
  return count;
}

// Returns the smallest limit of `resource`, in steps of 16 KiB, under which
// the program still runs a dialogue that stores nothing.
long smallest_working_limit(int resource) {
  long low = 0, high = long{256} << 20;
  while (high - low > (16 << 10)) {
    const long middle = (low + high) / 2;
    Surroundings where;
    where.limits = {{resource, middle}};
    const ProgramRun run = run_program(AVL_BINARY, "7", where);
    (run.status == 1 && run.out == kMenu + kTerminated ? high : low) = middle;
  }
  return high;
}

TEST(MemoryLimits, ATreePastThePoolsFirstChunk) {
  // 2 MiB holds 131,072 nodes: the 131,073rd takes the next 2 MiB.
  const std::vector<int32_t> values = distinct_values(140000, 7);
  const ProgramRun run = run_program(AVL_BINARY, insertions_then_inorder(values));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out == expected_output(values, values.size()));
  EXPECT_EQ(run.err, "");
}

// Sweeps limits of `resource` from the smallest the dialogue runs under:
// over the next 400 KiB a page at a time, where little or nothing is
// stored, and from 450 to 650 KiB above it, where a lesson stores values
// too. At each limit each refused node is the allocation message and
// nothing worse, the same limit stores the same values run after run (the
// kernel places things elsewhere each time), a larger limit never fewer,
// and a lesson of any form exactly 72 KiB of nodes (4,608) fewer than the
// untraced dialogue, or none where that stores fewer.
void sweep_limits(int resource, long step) {
  constexpr size_t kLessonCost = (72 << 10) / 16;
  // Fewer values where fewer fit: the runs are shorter.
  const std::vector<int32_t> many = distinct_values(20000, 11);
  const std::vector<int32_t> few(many.begin(), many.begin() + 6000);
  const std::string many_input = insertions_then_inorder(many);
  const std::string few_input = insertions_then_inorder(few);
  const ScratchDirectory scratch;
  const long base = smallest_working_limit(resource);
  const std::vector<std::vector<std::string>> forms = {
      {},
      {"--trace"},
      {"--trace=dot"},
      {"--trace=json"},
      {"--trace-dir=" + scratch.path + "/p"},
      {"--trace=json", "--html=" + scratch.path + "/page.html"},
  };
  std::vector<size_t> stored_before(forms.size(), 0);
  size_t untraced_stored = 0, lesson_stored = 0;
  int pictures = 0;
  std::vector<long> rooms;
  for (long room = 0; room <= (400 << 10); room += step) rooms.push_back(room);
  for (long room = 450 << 10; room <= (650 << 10); room += 16 << 10) rooms.push_back(room);
  for (const long room : rooms) {
    const long limit = base + room;
    SCOPED_TRACE("limit " + std::to_string(limit) + ", " + std::to_string(room) +
                 " above the smallest");
    const std::vector<int32_t>& values = room <= (400 << 10) ? few : many;
    const std::string& input = room <= (400 << 10) ? few_input : many_input;
    size_t untraced = 0;
    for (size_t form = 0; form < forms.size(); ++form) {
      SCOPED_TRACE(form == 0 ? std::string("untraced") : forms[form][0]);
      size_t stored = 0;
      for (int run = 0; run < 2; ++run) {
        Surroundings where;
        where.limits = {{resource, limit}};
        where.args = forms[form];
        if (!where.args.empty() && where.args[0].rfind("--trace-dir=", 0) == 0) {
          where.args[0] += std::to_string(++pictures);  // a new directory every run
        }
        const ProgramRun r = run_program(AVL_BINARY, input, where);
        ASSERT_FALSE(r.timed_out);
        ASSERT_EQ(r.status, 0) << r.err;
        const size_t this_run = values.size() - refusals(r.out);
        ASSERT_TRUE(r.out == expected_output(values, this_run));
        if (form == 0) {
          EXPECT_EQ(r.err, "");
        }
        if (run == 0) stored = this_run;
        ASSERT_EQ(this_run, stored) << "run " << run;
      }
      EXPECT_GE(stored, stored_before[form]);
      stored_before[form] = stored;
      if (form == 0) {
        untraced = stored;
        untraced_stored = std::max(untraced_stored, stored);
      } else if (untraced < values.size()) {
        EXPECT_EQ(stored, untraced > kLessonCost ? untraced - kLessonCost : 0);
        lesson_stored = std::max(lesson_stored, stored);
      } else {
        EXPECT_GE(stored + kLessonCost, values.size());
      }
    }
  }
  // The sweep went from storing nothing to storing thousands, lessons too.
  EXPECT_EQ(stored_before.size(), forms.size());
  EXPECT_GT(untraced_stored, 2 * kLessonCost);
  EXPECT_GT(lesson_stored, kLessonCost);
}

TEST(MemoryLimits, EveryAddressSpaceLimitStoresTheSameEveryRunMoreWhenLarger) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#endif
  sweep_limits(RLIMIT_AS, 4 << 10);
}

TEST(MemoryLimits, EveryDataSizeLimitStoresTheSameEveryRunMoreWhenLarger) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under a data-size limit";
#endif
  sweep_limits(RLIMIT_DATA, 16 << 10);
}

}  // namespace

namespace {

TEST(MemoryLimits, TheSameLimitStoresTheSameValuesOnEveryRunAndALargerOneMore) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#endif
  // Where the kernel places the pool's room changes from run to run; what
  // fits under the limit must not. The trace and the page cost at most
  // kTraceCost values of it, 72 KiB (the figure the manual gives).
  constexpr size_t kTraceCost = (72 << 10) / 16;
  const std::vector<int32_t> values = distinct_values(120000, 13);
  const std::string input = insertions_then_inorder(values);
  const long base = smallest_working_limit(RLIMIT_AS);
  const ScratchDirectory scratch;
  size_t stored_before = 0;
  for (const long room : {long{512} << 10, long{1024} << 10, long{1536} << 10}) {
    SCOPED_TRACE("room " + std::to_string(room));
    Surroundings where;
    where.limits = {{RLIMIT_AS, base + room}};
    const ProgramRun first = run_program(AVL_BINARY, input, where);
    const size_t stored = values.size() - refusals(first.out);
    EXPECT_TRUE(first.out == expected_output(values, stored));
    EXPECT_GT(stored, stored_before);
    EXPECT_LT(stored, values.size());
    stored_before = stored;
    for (int again = 0; again < 3; ++again) {
      EXPECT_TRUE(run_program(AVL_BINARY, input, where).out == first.out) << "run " << again;
    }
    for (const std::string& option :
         {std::string("--trace"), "--html=" + scratch.path + "/p.html"}) {
      SCOPED_TRACE(option);
      Surroundings traced = where;
      traced.args = {option};
      traced.timeout_ms = 60000;
      const ProgramRun run = run_program(AVL_BINARY, input, traced);
      const size_t stored_traced = values.size() - refusals(run.out);
      EXPECT_TRUE(run.out == expected_output(values, stored_traced));
      EXPECT_LE(stored_traced, stored);
      EXPECT_GE(stored_traced + kTraceCost, stored);
    }
  }
}

}  // namespace

namespace {

TEST(MemoryLimits, WhereverTheProgramCanBeLoadedItRunsTracedOrNot) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#endif
  // Just above the least memory the program loads in, the C++ runtime finds
  // no room for what it sets aside to report failures: nothing may then
  // end the program, which either fails to load (127, before any byte) or
  // runs the dialogue, a refused node the usual message.
  // Names longer than a string keeps in itself take memory to hold: the
  // command line is read without any, and the names are taken only once a
  // failure can be reported.
  const std::vector<int32_t> values = {5, 3, 4};
  const std::string input = insertions_then_inorder(values);
  const ScratchDirectory scratch;
  const std::string long_name = scratch.path + "/" + std::string(40, 'n');
  int pictures = 0;
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data size");
    const long base = smallest_working_limit(resource);
    int ran = 0;
    for (long limit = base - (192 << 10); limit <= base + (256 << 10); limit += 4 << 10) {
      const std::vector<std::vector<std::string>> forms = {
          {},
          {"--trace"},
          {"--trace=dot"},
          {"--trace=json"},
          {"--trace-dir=" + long_name + std::to_string(++pictures)},
          {"--html=" + long_name + ".html", "--trace=json"},
      };
      for (const std::vector<std::string>& form : forms) {
        SCOPED_TRACE(std::to_string(limit) + " " + (form.empty() ? "" : form[0]));
        Surroundings where;
        where.limits = {{resource, limit}};
        where.args = form;
        const ProgramRun run = run_program(AVL_BINARY, input, where);
        // Not loaded: the loader says so (127), or the kernel ends it as it
        // starts; either way before the program's first byte.
        if (run.out.empty() &&
            (run.status == 127 || run.signal == SIGSEGV || run.signal == SIGKILL))
          continue;
        EXPECT_EQ(run.signal, 0) << run.err;
        ++ran;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out == expected_output(values, values.size() - refusals(run.out)))
            << run.out;
        // A JSON stream holds JSON only, even where the trace cannot start.
        if (form.size() > 0 && form.back() == "--trace=json" && !run.err.empty()) {
          EXPECT_EQ(run.err[0], '{') << run.err;
          EXPECT_EQ(run.err.find("\n("), std::string::npos) << run.err;
          EXPECT_EQ(run.err.find("\navl:"), std::string::npos) << run.err;
        }
      }
    }
    EXPECT_GT(ran, 0);
  }
}

}  // namespace

namespace {

TEST(MemoryLimits, TheUsersOwnHeapTunablesChangeNothingStored) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#endif
  // The run never starts itself again for the heap's sake, so a user's
  // GLIBC_TUNABLES is left alone and cannot make it do so twice: what is
  // stored follows from the limit alone.
  const std::vector<int32_t> values = distinct_values(30000, 19);
  const std::string input = insertions_then_inorder(values);
  const long base = smallest_working_limit(RLIMIT_AS);
  Surroundings where;
  where.limits = {{RLIMIT_AS, base + (512 << 10)}};
  where.args = {"--trace"};
  const ProgramRun plain = run_program(AVL_BINARY, input, where);
  const size_t stored = values.size() - refusals(plain.out);
  ASSERT_GT(stored, size_t{0});
  ASSERT_LT(stored, values.size());
  for (const char* tunables : {"glibc.malloc.tcache_count=0", "glibc.malloc.tcache_count=7",
                               "glibc.malloc.arena_max=1:glibc.malloc.tcache_count=0"}) {
    SCOPED_TRACE(tunables);
    Surroundings tuned = where;
    tuned.environment = {{"GLIBC_TUNABLES", tunables}};
    const ProgramRun run = run_program(AVL_BINARY, input, tuned);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out == plain.out)
        << refusals(run.out) << " refused, not " << values.size() - stored;
  }
}

}  // namespace
