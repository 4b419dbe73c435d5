/*
 * Decodes a hex seed into key bytes directly in the caller's buffer and wipes that buffer on any
 * failure.
 */
#include "platform/KeyMaterial.h"

#include <string.h>

namespace Kavo {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Any other character makes seededKeyBytes fail.
  return -1;
}

}  // namespace

void wipeMemory(void* p, std::size_t n) { ::explicit_bzero(p, n); }

bool seededKeyBytes(std::string_view seedHex, unsigned add, std::span<std::uint8_t> out) {
  const std::size_t n = out.size();
  if (seedHex.size() != 2 * n) {
    wipeMemory(out.data(), n);
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int high = hexValue(seedHex[2 * i]), low = hexValue(seedHex[2 * i + 1]);
    if (high < 0 || low < 0) {
      wipeMemory(out.data(), n);
      return false;
    }
    // With n = 2, seed "0aFF" and add 1, 0x0A + 1 = 0x0B goes to out[1], and 0xFF + 1 wraps to
    // 0x00 in out[0].
    out[n - 1 - i] = static_cast<std::uint8_t>(high * 16 + low + add);
  }
  return true;
}

}  // namespace Kavo
