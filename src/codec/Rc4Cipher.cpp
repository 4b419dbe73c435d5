/*
 * schedule fills s_ from the key and keeps the i and j its steps end on; apply continues the
 * keystream from them and saves them back, so apply calls after one schedule form one stream.
 */
#include "codec/Rc4Cipher.h"

#include <cryptopp/misc.h>

#include <utility>

namespace Kavo {

Rc4Cipher::~Rc4Cipher() { CryptoPP::SecureWipeBuffer(s_, sizeof s_); }

void Rc4Cipher::schedule(const std::uint8_t key[kKeyLength]) {
  for (int k = 0; k < 256; ++k) s_[k] = static_cast<std::uint8_t>(k);
  std::uint8_t i = 0;
  std::uint8_t j = 0;
  // i is 8-bit and wraps at 256, so each key byte is used twice and j is never reset between the
  // passes.
  for (int step = 0; step < 512; ++step) {
    j = static_cast<std::uint8_t>(j + s_[i] + key[i]);
    std::swap(s_[i], s_[j]);
    ++i;
  }
  i_ = i;
  j_ = j;
}

void Rc4Cipher::apply(const std::uint8_t* in, std::uint8_t* out, std::size_t n) {
  std::uint8_t i = i_;
  std::uint8_t j = j_;
  for (std::size_t k = 0; k < n; ++k) {
    ++i;
    j = static_cast<std::uint8_t>(j + s_[i]);
    std::uint8_t si = s_[j];
    std::uint8_t sj = s_[i];
    s_[i] = si;
    s_[j] = sj;
    out[k] = in[k] ^ s_[static_cast<std::uint8_t>(si + sj)];
  }
  i_ = i;
  j_ = j;
}

}  // namespace Kavo
