// Reading a number's decimal digits, eight bytes at a time where they lie
// whole in the buffer: the one digit reader of the console and the
// lookahead, which must agree on where a number ends.
#ifndef DIGIT_RUN_H_
#define DIGIT_RUN_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads the digits at `p`, which has at least 16 readable bytes, when they
// are at most 15 and so end within those bytes: returns how many, with their
// value in `*magnitude`; returns 0 (a longer run, or a little-endian-only
// build elsewhere) for the caller to read them one by one.
inline size_t read_digit_run(const char* p, int64_t* magnitude) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Per byte, the subtraction sets the high bit below '0' (and from 0xB0 up),
  // the addition above '9' (and from 0x80 up). Borrows and carries only run
  // upward from a byte that is not a digit, so the lowest flag is exact.
  const auto leading_digits = [](uint64_t chunk) {
    const uint64_t below = chunk - 0x3030303030303030;
    const uint64_t above = chunk + 0x4646464646464646;
    const uint64_t non_digits = (below | above) & 0x8080808080808080;
    return non_digits == 0 ? 8 : __builtin_ctzll(non_digits) >> 3;
  };
  // The value of the first `count` (1 to 8) digits: shift them to the top,
  // so the bytes below read as leading zeros, then combine pairs, quads and
  // octets of digits with three multiplies.
  const auto digits_value = [](uint64_t chunk, int count) {
    uint64_t v = (chunk - 0x3030303030303030) << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    return static_cast<int64_t>(static_cast<uint32_t>(v));
  };
  uint64_t first, second;
  std::memcpy(&first, p, 8);
  std::memcpy(&second, p + 8, 8);
  const int high = leading_digits(first);
  if (high < 8) {
    if (high > 0) *magnitude = digits_value(first, high);
    return static_cast<size_t>(high);
  }
  const int low = leading_digits(second);
  if (low == 8) return 0;
  static constexpr int64_t kPowersOfTen[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  if (low <= 2) {
    // Nine or ten digits, as most 32-bit values have: the (up to) two after
    // the first eight, shifted to the top of two bytes as digits_value()
    // does, cost less than a second run's value. No branch on how many: a
    // coin toss between nine and ten.
    const uint64_t tail = ((second - 0x3030303030303030) << (8 * (2 - low))) & 0xffff;
    *magnitude = digits_value(first, 8) * kPowersOfTen[low] +
                 static_cast<int64_t>((tail & 0xff) * 10 + (tail >> 8));
    return 8 + static_cast<size_t>(low);
  }
  *magnitude = digits_value(first, 8) * kPowersOfTen[low] + digits_value(second, low);
  return 8 + static_cast<size_t>(low);
#else
  (void)p;
  (void)magnitude;
  return 0;
#endif
}

// The one reader of a number's digits, for the console and the lookahead,
// which must agree on where a number ends: reads the digits at [p, end) on
// top of `*magnitude` (the value of the number's digits before them, which
// a read that met the end of its buffer has already taken), up to the first
// byte that is not one; returns how many it read. Past 2^32 the magnitude
// stops growing, since every such number is out of range, so that it cannot
// overflow.
inline size_t read_digits(const char* p, const char* end, int64_t* magnitude) {
  if (*magnitude == 0 && end - p >= 16) {
    const size_t run = read_digit_run(p, magnitude);
    if (run > 0) return run;
  }
  constexpr int64_t kTooLarge = int64_t{1} << 32;
  const char* const start = p;
  for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
    if (*magnitude < kTooLarge) *magnitude = *magnitude * 10 + (*p - '0');
  }
  return static_cast<size_t>(p - start);
}

#endif  // DIGIT_RUN_H_
