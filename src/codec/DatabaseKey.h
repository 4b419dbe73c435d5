// The 16-byte key of the directory data files. It is built from the build settings
// KAVO_DB_KEY_SEED (32 hex digits: 16 bytes, two digits each, in order) and KAVO_DB_KEY_ADD: every
// seed byte is increased by the amount (modulo 256) and the 16 bytes are reversed. The key lives
// only as long as the object, which wipes it; it is never logged or printed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kavo {

class DatabaseKey {
 public:
  static constexpr std::size_t kSize = 16;

  // Builds the key from a seed of 32 hex digits and an amount. Throws std::invalid_argument
  // "Invalid database key seed" when the seed is not 32 hex digits.
  DatabaseKey(std::string_view seedHex, unsigned add);
  ~DatabaseKey();

  DatabaseKey(const DatabaseKey&) = delete;
  DatabaseKey& operator=(const DatabaseKey&) = delete;

  const std::uint8_t* data() const { return bytes_.data(); }
  static constexpr int size() { return static_cast<int>(kSize); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// The key of the build's settings.
DatabaseKey buildDatabaseKey();

}  // namespace Kavo
