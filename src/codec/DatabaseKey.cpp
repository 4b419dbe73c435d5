/*
 * Builds the directory data key from the build's seed and amount, throws when seededKeyBytes
 * refuses the seed, and wipes the key bytes on destruction.
 */
#include "codec/DatabaseKey.h"

#include <stdexcept>

#include "BuildConfig.h"
#include "platform/KeyMaterial.h"

namespace Kavo {

DatabaseKey::DatabaseKey(std::string_view seedHex, unsigned add) {
  if (!seededKeyBytes(seedHex, add, bytes_)) throw std::invalid_argument("Invalid database key seed");
}

DatabaseKey::~DatabaseKey() { wipeMemory(bytes_.data(), bytes_.size()); }

DatabaseKey buildDatabaseKey() { return DatabaseKey(KAVO_DB_KEY_SEED, KAVO_DB_KEY_ADD); }

}  // namespace Kavo
