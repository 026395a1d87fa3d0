// The lesson page's records packed: a run of record lines deflated (zlib's
// format, which the browser's DecompressionStream("deflate") reads) and
// written in base64 as one line of the page. A long lesson's records say the
// same words and values again and again, so a run of them packs to a sixth
// or less of its size, and the page to what a browser opens at once.
#ifndef RECORD_PACKER_H_
#define RECORD_PACKER_H_

#include <string>
#include <string_view>

// Sets `*line` to `lines` deflated and in base64, ending in a newline.
// Returns false, `*line` then of no use, when there is no memory for it
// (the lines are then best left as they are). Never throws; what it takes
// (some 300 KiB, and `lines`' size) it gives back before it returns.
bool pack_records(std::string_view lines, std::string* line) noexcept;

// Appends `bytes` in base64 (RFC 4648's alphabet, padded with '=') to
// `*out`.
void append_base64(std::string_view bytes, std::string* out);

#endif  // RECORD_PACKER_H_
