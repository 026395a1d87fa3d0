/*
 * Validates and decodes UTF-8, and classifies code points. utf8_length() does all the checking, so
 * utf8_code_point() must get a length it returned for the same text. is_format_character()
 * searches a constant table for the decoded result.
 */
#include "utf8_text.h"

#include <algorithm>
#include <iterator>

size_t utf8_length(std::string_view text) {
  const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    // After 0xe0, a second byte below 0xa0 would encode a value under U+0800, an overlong form.
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  // The size is tested first, so a character cut short is rejected before its missing bytes are
  // read.
  if (text.size() < length || at(1) < low || at(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  }
  return length;
}

char32_t utf8_code_point(std::string_view text, size_t length) {
  const auto at = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[i]));
  };
  if (length <= 1) return at(0);
  static constexpr char32_t kLeadBits[] = {0, 0, 0x1f, 0x0f, 0x07};
  char32_t c = at(0) & kLeadBits[length];
  // Each continuation byte adds six bits: e2 80 ae gives 0x2, 0x80, then 0x202e.
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (at(i) & 0x3f);
  return c;
}

namespace {

// Unicode 15's class Cf, with U+2028 and U+2029 (Zl, Zp), as ranges of code
// points, first and last, in order.
struct Range {
  char32_t first, last;
};
// The ranges must stay sorted and disjoint, or the binary search below misses entries.
constexpr Range kFormat[] = {
    {0x00ad, 0x00ad},   {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},
    {0x070f, 0x070f},   {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x180e, 0x180e},
    {0x200b, 0x200f},   {0x2028, 0x202e},   {0x2060, 0x2064},   {0x2066, 0x206f},
    {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
};

}  // namespace

bool is_format_character(char32_t c) {
  // The first range whose last code point is not below `c`.
  const Range* const range =
      std::lower_bound(std::begin(kFormat), std::end(kFormat), c,
                       [](const Range& r, char32_t v) { return r.last < v; });
  // For U+2010 the search stops at 0x2028..0x202e, which starts above it, so the answer is false.
  return range != std::end(kFormat) && range->first <= c;
}
