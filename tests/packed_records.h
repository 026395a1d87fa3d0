// The tests' reader of a lesson page's packed records (record_packer.h):
// base64 read back and inflated by zlib, independently of the program's
// writer, so that a page is checked on the records it holds.
#ifndef PACKED_RECORDS_H_
#define PACKED_RECORDS_H_

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

// Returns the bytes of base64 `text`; throws on a character outside the
// alphabet or a length that is no multiple of four.
inline std::string from_base64(std::string_view text) {
  if (text.size() % 4 != 0) throw std::runtime_error("base64 of a length not a multiple of 4");
  const auto digit = [](char c) -> unsigned {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    throw std::runtime_error(std::string("not base64: '") + c + "'");
  };
  std::string bytes;
  for (size_t i = 0; i < text.size(); i += 4) {
    const size_t pad = text[i + 3] != '=' ? 0 : text[i + 2] != '=' ? 1 : 2;
    if (pad > 0 && i + 4 != text.size()) throw std::runtime_error("base64 padding inside");
    unsigned n = 0;
    for (size_t k = 0; k < 4; ++k) n = n << 6 | (k < 4 - pad ? digit(text[i + k]) : 0);
    const char three[] = {static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                          static_cast<char>(n)};
    bytes.append(three, 3 - pad);
  }
  return bytes;
}

// Returns the bytes of zlib's stream `deflated`, which must end there.
inline std::string inflated(const std::string& deflated) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw std::runtime_error("inflateInit");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  z.avail_in = static_cast<uInt>(deflated.size());
  std::string out;
  int status = Z_OK;
  while (status == Z_OK) {
    char block[65536];
    z.next_out = reinterpret_cast<Bytef*>(block);
    z.avail_out = sizeof block;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(block, sizeof block - z.avail_out);
  }
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) throw std::runtime_error("not one whole zlib stream");
  return out;
}

// Returns `html` with each packed line of its records (a line of the
// records' element that is no JSON text) in its lines unpacked; the rest as
// it is.
inline std::string unpacked_page(const std::string& html) {
  const std::string opening = "<script type=\"text/plain\" id=\"records\">\n";
  const size_t start = html.find(opening);
  if (start == std::string::npos) return html;
  const size_t from = start + opening.size();
  // A page that a signal put in place holds no end.
  const size_t end = std::min(html.find("</script>", from), html.size());
  std::string out = html.substr(0, from);
  for (size_t at = from; at < end;) {
    const size_t eol = html.find('\n', at);
    const size_t next = eol == std::string::npos || eol >= end ? end : eol + 1;
    const std::string_view line(html.data() + at, next - at);
    if (line[0] == '{' || line == "\n") {
      out += line;
    } else {
      out += inflated(from_base64(line.substr(0, line.size() - (line.back() == '\n' ? 1 : 0))));
    }
    at = next;
  }
  return out + html.substr(end);
}

#endif  // PACKED_RECORDS_H_
