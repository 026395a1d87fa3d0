// The page's records packed: base64 as RFC 4648 writes it, a packed run that
// zlib reads back whole, and a page whose records are packed in runs holding,
// unpacked, the very lines written, however the runs fall.
#include "record_packer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lesson_page.h"
#include "packed_records.h"
#include "scratch_directory.h"

namespace {

TEST(RecordPacker, Base64IsRfc4648sForEveryLengthLeftOver) {
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [bytes, expected] : cases) {
    std::string out = "x";
    append_base64(bytes, &out);
    EXPECT_EQ(out, std::string("x") + expected) << bytes;
  }
  // Every byte value, each digit of the alphabet, read back.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string out;
  append_base64(all + all + "a", &out);
  EXPECT_EQ(from_base64(out), all + all + "a");
}

TEST(RecordPacker, APackedRunIsOneLineThatZlibReadsBackWhole) {
  // Sizes past zlib's 32 KiB window and its 64 KiB blocks; random bytes
  // that pack to more than they were.
  std::mt19937 random(7);
  for (const size_t size : {size_t{1}, size_t{100}, size_t{40000}, size_t{70000}, size_t{300000}}) {
    SCOPED_TRACE(size);
    for (const bool noise : {false, true}) {
      std::string lines;
      while (lines.size() < size) {
        lines += noise ? std::string(1, static_cast<char>(random()))
                       : "{\"s\":" + std::to_string(random() % 5000) + ",\"k\":\"path\"}\n";
      }
      lines.resize(size);
      std::string line;
      ASSERT_TRUE(pack_records(lines, &line));
      ASSERT_EQ(line.back(), '\n');
      EXPECT_EQ(line.find('\n'), line.size() - 1);
      EXPECT_EQ(line.find_first_of("{<"), std::string::npos);
      EXPECT_EQ(inflated(from_base64(line.substr(0, line.size() - 1))), lines);
      if (!noise && size >= 40000) {
        EXPECT_LT(line.size(), size / 4);
      }
    }
  }
}

// A record line of about `size` bytes, numbered `n`.
std::string record_of(int n, size_t size) {
  std::string text = "{\"s\":" + std::to_string(n) + ",\"n\":[\"";
  while (text.size() + 3 < size) text += "insert " + std::to_string(n * 7 % 1000) + " ";
  return text + "\"]}";
}

// Writes `records` (slides all) into a page made with `packed_run`, and
// returns the page.
std::string page_of(const std::vector<std::string>& records, size_t packed_run) {
  const ScratchDirectory scratch;
  const std::string path = scratch.path + "/lesson.html";
  LessonPage page(packed_run);
  EXPECT_EQ(page.open(path), "");
  for (const std::string& record : records) EXPECT_TRUE(page.add_record(record, true));
  EXPECT_EQ(page.finish(), "");
  return read_file(path);
}

TEST(RecordPacker, APagePackedInRunsHoldsTheLinesWrittenWhereverTheRunsFall) {
  // Records of many sizes, one past the run's size on its own, against the
  // page that packs nothing. Catches: a record lost or written twice where a
  // run is packed over the lines it holds, the file's end or offset left
  // where the lines ended (the packed line followed by their rest), the
  // last run left unpacked or packed when short.
  std::mt19937 random(3);
  std::vector<std::string> records;
  for (int n = 1; n <= 400; ++n) records.push_back(record_of(n, 20 + random() % 400));
  records.insert(records.begin() + 200, record_of(1000, 5000));
  size_t written = 0;
  for (const std::string& record : records) written += record.size() + 1;
  const std::string plain = page_of(records, SIZE_MAX);
  ASSERT_EQ(plain.find("\n{\"s\":1000,"), plain.find("\n{\"s\":200,") + records[199].size() + 1);
  for (const size_t run : {size_t{1000}, size_t{4096}, size_t{30000}}) {
    SCOPED_TRACE(run);
    const std::string packed = page_of(records, run);
    EXPECT_LT(packed.size(), plain.size() - written / 2);
    EXPECT_EQ(packed.find("\n{\"s\":"), std::string::npos);  // the last run too
    EXPECT_EQ(unpacked_page(packed), plain);
  }
  // Records short of a quarter of the run at the end stay as they are.
  EXPECT_EQ(page_of(records, 1000000), plain);
  const std::vector<std::string> few(records.begin(), records.begin() + 40);
  EXPECT_EQ(page_of(few, LessonPage::kPackedRun), page_of(few, SIZE_MAX));
}

}  // namespace
