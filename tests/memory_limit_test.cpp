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

TEST(MemoryLimits, RefusedNodesAreTheAllocationMessageUnderEveryLimit) {
#ifdef UNDER_ASAN
  GTEST_SKIP() << "the address sanitizer's shadow memory cannot run under an address-space limit";
#endif
  const std::vector<int32_t> values = distinct_values(20000, 11);
  const std::string input = insertions_then_inorder(values);
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data size");
    const long base = smallest_working_limit(resource);
    // Room for about 20,000 x 16 bytes stores them all; less stores fewer,
    // each refusal the message, and the ones stored stay whole.
    struct Case {
      long room;
      size_t at_least, at_most;
    };
    const Case cases[] = {
        {20000 * 16 * 5 / 4 + (256 << 10), 20000, 20000},
        {(256 << 10), 1, 19999},
        {0, 0, 19999},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("room " + std::to_string(c.room));
      Surroundings where;
      where.limits = {{resource, base + c.room}};
      const ProgramRun run = run_program(AVL_BINARY, input, where);
      EXPECT_FALSE(run.timed_out);
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      const size_t stored = values.size() - refusals(run.out);
      EXPECT_GE(stored, c.at_least);
      EXPECT_LE(stored, c.at_most);
      EXPECT_TRUE(run.out == expected_output(values, stored));
      if (c.at_least != 1) continue;
      // The trace's memory counts against the limit too, but it gives back
      // what it holds before a node is refused: it may cost some values,
      // never the dialogue's form. Without the giving back, it costs
      // thousands.
      for (const char* option : {"--trace", "--trace=dot"}) {
        SCOPED_TRACE(option);
        Surroundings traced = where;
        traced.args = {option};
        const ProgramRun with_trace = run_program(AVL_BINARY, input, traced);
        EXPECT_EQ(with_trace.status, 0);
        const size_t stored_traced = values.size() - refusals(with_trace.out);
        EXPECT_GE(stored_traced + (72 << 10) / 16, stored);  // the manual's 72 KiB
        EXPECT_TRUE(with_trace.out == expected_output(values, stored_traced));
      }
    }
  }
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
  const std::vector<int32_t> values = {5, 3, 4};
  const std::string input = insertions_then_inorder(values);
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data size");
    const long base = smallest_working_limit(resource);
    int ran = 0;
    for (long limit = base - (192 << 10); limit <= base + (256 << 10); limit += 8 << 10) {
      for (const char* option : {"", "--trace", "--trace=dot"}) {
        SCOPED_TRACE(std::to_string(limit) + " " + option);
        Surroundings where;
        where.limits = {{resource, limit}};
        if (*option != '\0') where.args = {option};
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
      }
    }
    EXPECT_GT(ran, 0);
  }
}

}  // namespace
