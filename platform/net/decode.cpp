// Content codings of HTTP answers: zlib for gzip and deflate, and our own
// reader of the LZW stream of Unix compress, which zlib does not know.
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/base/text.h"
#include "platform/net/http.h"

namespace orvex::net {

namespace {

[[noreturn]] void TooLarge(size_t limit) {
  throw ENetError("HTTP: answer larger than " + std::to_string(limit) + " bytes once decoded");
}

[[noreturn]] void Corrupt(const std::string& coding) {
  throw ENetError("HTTP: answer body is not valid " + coding);
}

// windowBits: 15 + 16 gzip, 15 zlib, -15 bare deflate. Answers false when the
// data is not of that kind before any byte came out.
bool Inflate(std::string_view in, int windowBits, size_t limit, std::string& out) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) throw ENetError("HTTP: cannot start the decoder");
  out.clear();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  unsigned char buf[16384];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      return false;
    }
    size_t n = sizeof buf - z.avail_out;
    if (out.size() + n > limit) {
      inflateEnd(&z);
      TooLarge(limit);
    }
    out.append(reinterpret_cast<char*>(buf), n);
    if (rc == Z_OK && n == 0 && z.avail_in == 0) {  // cut short
      inflateEnd(&z);
      return false;
    }
  }
  inflateEnd(&z);
  return true;
}

// The .Z format: 1F 9D, a flags byte (maximum code width, block mode), then
// codes of 9 bits upwards, least significant bit first. The writer pads the
// codes to a whole group of eight whenever the width changes or the table is
// cleared, so the reader skips to the end of the group then.
std::string Uncompress(std::string_view in, size_t limit) {
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  if (in.size() < 3 || p[0] != 0x1F || p[1] != 0x9D) Corrupt("compress");
  const int maxBits = p[2] & 0x1F;
  const bool blockMode = (p[2] & 0x80) != 0;
  if (maxBits < 9 || maxBits > 16) Corrupt("compress");
  const uint32_t maxMaxCode = 1u << maxBits;
  const uint64_t totalBits = static_cast<uint64_t>(in.size()) * 8;
  std::vector<uint16_t> prefix(maxMaxCode, 0);
  std::vector<unsigned char> suffix(maxMaxCode, 0);
  for (uint32_t i = 0; i < 256; ++i) suffix[i] = static_cast<unsigned char>(i);

  // At the widest code size every entry up to the table's size is usable: the
  // code size never grows past maxBits (a 9-bit stream stays at 9 bits).
  auto limitOf = [&](int bits) { return bits == maxBits ? maxMaxCode : (1u << bits) - 1; };
  int nBits = 9;
  uint32_t maxCode = limitOf(nBits);
  uint32_t freeEnt = blockMode ? 257 : 256;
  uint64_t pos = 24, base = 24;
  auto alignGroup = [&] {
    const uint64_t group = static_cast<uint64_t>(nBits) * 8;
    pos = base + (pos - base + group - 1) / group * group;
    base = pos;
  };
  std::string out;
  std::vector<unsigned char> stack;
  int64_t oldCode = -1;
  unsigned char finChar = 0;
  for (;;) {
    if (freeEnt > maxCode) {
      alignGroup();
      ++nBits;
      maxCode = limitOf(nBits);
      continue;
    }
    if (pos + static_cast<uint64_t>(nBits) > totalBits) break;
    uint32_t code = 0;
    for (int b = 0; b < nBits; ++b, ++pos)
      if (p[pos >> 3] & (1u << (pos & 7))) code |= 1u << b;
    if (oldCode == -1) {
      if (code >= 256) Corrupt("compress");
      finChar = static_cast<unsigned char>(code);
      oldCode = code;
      if (out.size() + 1 > limit) TooLarge(limit);
      out += static_cast<char>(finChar);
      continue;
    }
    if (code == 256 && blockMode) {
      alignGroup();
      nBits = 9;
      maxCode = limitOf(nBits);
      freeEnt = 256;  // the next code's entry lands on 256, which no code names
      continue;
    }
    const uint32_t inCode = code;
    stack.clear();
    if (code >= freeEnt) {
      if (code > freeEnt) Corrupt("compress");
      stack.push_back(finChar);
      code = static_cast<uint32_t>(oldCode);
    }
    while (code >= 256) {
      stack.push_back(suffix[code]);
      code = prefix[code];
    }
    finChar = suffix[code];
    stack.push_back(finChar);
    if (out.size() + stack.size() > limit) TooLarge(limit);
    out.append(stack.rbegin(), stack.rend());
    if (freeEnt < maxMaxCode) {
      prefix[freeEnt] = static_cast<uint16_t>(oldCode);
      suffix[freeEnt] = finChar;
      ++freeEnt;
    }
    oldCode = inCode;
  }
  return out;
}

}  // namespace

std::optional<std::string> DecodeContent(std::string_view contentEncoding, std::string_view body,
                                         size_t limit) {
  std::vector<std::string> codings;
  size_t start = 0;
  while (start <= contentEncoding.size()) {
    size_t comma = contentEncoding.find(',', start);
    if (comma == std::string_view::npos) comma = contentEncoding.size();
    std::string coding = LowerCase(Trim(contentEncoding.substr(start, comma - start)));
    if (!coding.empty() && coding != "identity") codings.push_back(coding);
    start = comma + 1;
  }
  for (const auto& c : codings)
    if (c != "gzip" && c != "x-gzip" && c != "deflate" && c != "compress" && c != "x-compress")
      return std::nullopt;
  std::string data(body);
  if (data.size() > limit) TooLarge(limit);
  for (auto it = codings.rbegin(); it != codings.rend(); ++it) {
    std::string decoded;
    if (*it == "gzip" || *it == "x-gzip") {
      if (!Inflate(data, 15 + 16, limit, decoded)) Corrupt("gzip");
    } else if (*it == "deflate") {
      // The standard says zlib; many servers send the bare stream.
      if (!Inflate(data, 15, limit, decoded) && !Inflate(data, -15, limit, decoded)) Corrupt("deflate");
    } else {
      decoded = Uncompress(data, limit);
    }
    data = std::move(decoded);
  }
  return data;
}

}  // namespace orvex::net
