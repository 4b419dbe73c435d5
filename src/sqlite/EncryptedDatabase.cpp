#include "sqlite/EncryptedDatabase.h"

#include <sqlite3.h>

#include "codec/CodecVfs.h"
#include "codec/DatabaseKey.h"
#include "sqlite/SqliteError.h"

namespace Kavo {

void SqliteCloser::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

std::string nonUriPath(const std::string& path) {
  // SQLite reads a name as a URI only when it begins with exactly "file:".
  return path.compare(0, 5, "file:") == 0 ? "./" + path : path;
}

SqliteHandle openEncryptedDatabase(const std::string& path, DatabaseAccess access) {
  int flags = SQLITE_OPEN_READONLY;
  // A connection is used by one thread only: no per-call locking.
  if (access == DatabaseAccess::Create) flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (access == DatabaseAccess::ReadWrite) flags = SQLITE_OPEN_READWRITE;
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(nonUriPath(path).c_str(), &raw, flags, codecVfsName());
  SqliteHandle db(raw);
  if (rc != SQLITE_OK) {
    throw SqliteError(access == DatabaseAccess::Create ? "Cannot create database"
                                                       : "Cannot open database",
                      rc);
  }
  sqlite3_extended_result_codes(db.get(), 1);
  {
    DatabaseKey key = buildDatabaseKey();
    rc = codecKey(db.get(), "main", key.data(), key.size());
  }
  if (rc != SQLITE_OK) throw SqliteError("Cannot set encryption key", rc);
  return db;
}

}  // namespace Kavo
