#include "codec/DatabaseKey.h"

#include <cryptopp/misc.h>

#include <algorithm>
#include <stdexcept>

#include "BuildConfig.h"

namespace Kavo {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

DatabaseKey::DatabaseKey(std::string_view seedHex, unsigned add) {
  if (seedHex.size() != 2 * kSize) throw std::invalid_argument("Invalid database key seed");
  for (std::size_t i = 0; i < kSize; ++i) {
    int high = hexValue(seedHex[2 * i]);
    int low = hexValue(seedHex[2 * i + 1]);
    if (high < 0 || low < 0) {
      CryptoPP::SecureWipeBuffer(bytes_.data(), bytes_.size());
      throw std::invalid_argument("Invalid database key seed");
    }
    bytes_[i] = static_cast<std::uint8_t>(high * 16 + low + add);
  }
  std::reverse(bytes_.begin(), bytes_.end());
}

DatabaseKey::~DatabaseKey() { CryptoPP::SecureWipeBuffer(bytes_.data(), bytes_.size()); }

DatabaseKey buildDatabaseKey() { return DatabaseKey(KAVO_DB_KEY_SEED, KAVO_DB_KEY_ADD); }

}  // namespace Kavo
