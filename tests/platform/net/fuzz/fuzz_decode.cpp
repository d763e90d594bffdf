// libFuzzer target for the decoders of compressed HTTP answers: the first
// byte picks the coding; any input must decode or end in ENetError, never
// beyond the cap, and ASan watches memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const codings[] = {"gzip", "deflate", "compress", "deflate, gzip"};
  const char* coding = codings[data[0] % 4];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  constexpr size_t kLimit = 1 << 20;
  try {
    std::optional<std::string> out = orvex::net::DecodeContent(coding, body, kLimit);
    if (!out || out->size() > kLimit) __builtin_trap();
  } catch (const orvex::net::ENetError&) {
  }
  return 0;
}
