#include "record_packer.h"

#include <zlib.h>

#include <climits>
#include <new>

namespace {

// zlib's stream, ended however the packing ends.
struct Deflater {
  z_stream stream{};
  bool ready = false;
  Deflater() = default;
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

}  // namespace

bool pack_records(std::string_view lines, std::string* line) noexcept {
  // zlib counts its input and output in unsigned ints.
  if (lines.size() > UINT_MAX / 2) return false;
  try {
    Deflater deflater;
    z_stream& z = deflater.stream;
    // zlib's default level: a sixth of the size, at a third of level 9's time.
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    deflater.ready = true;
    std::string deflated(deflateBound(&z, static_cast<uLong>(lines.size())), '\0');
    // zlib reads its input through a pointer to non-const, but never writes it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(lines.data()));
    z.avail_in = static_cast<uInt>(lines.size());
    z.next_out = reinterpret_cast<Bytef*>(deflated.data());
    z.avail_out = static_cast<uInt>(deflated.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return false;
    deflated.resize(z.total_out);
    line->clear();
    line->reserve((deflated.size() + 2) / 3 * 4 + 1);
    append_base64(deflated, line);
    *line += '\n';
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void append_base64(std::string_view bytes, std::string* out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto byte = [&](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  };
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const unsigned n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    const char four[] = {kDigits[n >> 18], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63],
                         kDigits[n & 63]};
    out->append(four, 4);
  }
  const size_t left = bytes.size() - i;
  if (left == 0) return;
  const unsigned n = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
  const char four[] = {kDigits[n >> 18], kDigits[(n >> 12) & 63],
                       left == 2 ? kDigits[(n >> 6) & 63] : '=', '='};
  out->append(four, 4);
}
