// The codec's RC4 variant: the usual RC4 output over a 256-byte key, but with the key schedule
// run twice over the table (512 steps) without resetting j. Output continues with the i and j
// the schedule left.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kavo {

class Rc4Cipher {
 public:
  static constexpr std::size_t kKeyLength = 256;

  ~Rc4Cipher();

  // Runs the doubled key schedule over `key` (256 bytes).
  void schedule(const std::uint8_t key[kKeyLength]);

  // out[i] = in[i] XOR next keystream byte, for i < n. `in` and `out` may be the same buffer.
  void apply(const std::uint8_t* in, std::uint8_t* out, std::size_t n);

 private:
  std::uint8_t s_[256];
  std::uint8_t i_ = 0;
  std::uint8_t j_ = 0;
};

}  // namespace Kavo
