// Key material built into the program: turning a build setting's seed into key bytes, and wiping
// key bytes once they are used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace Kavo {

// Zeroes n bytes at p. Unlike memset, the compiler never drops it as a store to memory that is
// about to go out of use.
void wipeMemory(void* p, std::size_t n);

// The key bytes of a seed: out.size() bytes from a seed of twice as many hex digits (two digits
// a byte, either case), each increased by `add` (modulo 256), in reverse order. Writes only into
// out, so no other copy of the bytes is left behind. False, with out wiped, when the seed is not
// exactly that many hex digits.
bool seededKeyBytes(std::string_view seedHex, unsigned add, std::span<std::uint8_t> out);

}  // namespace Kavo
