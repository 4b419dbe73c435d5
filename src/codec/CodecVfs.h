// The page codec as an SQLite file-system shim ("VFS") over the default one.
//
// A database opened through the shim (sqlite3_open_v2 with codecVfsName() as the VFS) behaves
// like a plain SQLite database until a key is set with codecKey. From then on every page of
// the main database file is encrypted when SQLite writes it and decrypted when SQLite reads it;
// a read of part of a page decrypts the whole page and hands back the part asked for. Page images
// that SQLite writes to a rollback journal on disk are encrypted too (with the read key), and a
// keyed database refuses to open a write-ahead log, which would hold pages in plain. Statement
// journals and other temporary files are not encrypted: keep them in memory ("PRAGMA
// journal_mode = MEMORY", "PRAGMA temp_store = MEMORY"). Memory mapping is never used for files
// of the shim (its reads would bypass decryption).
//
// The key is set right after opening, before the first statement; set on a new database it also
// asks SQLite for the cipher's reserved bytes per page (SQLITE_FCNTL_RESERVE_BYTES) before the
// page size is fixed. The format is described in codec/PageCodec.h.
//
// Each call the shim makes into the default VFS (open, read, write, sync, truncate, size, lock,
// unlock, delete, existence test, path resolution) is a fault point of platform/FaultInjection.h:
// a test can make it fail, and the shim then returns what the unix VFS returns for that error
// (SQLITE_FULL for a full disk on write, SQLITE_IOERR_READ, SQLITE_BUSY for a lock, ...).
#pragma once

#include <sqlite3.h>

namespace Kavo {

// The name of the shim ("kavo-codec"). Registers it on first call (thread-safe; not as the
// default VFS).
const char* codecVfsName();

// The codec's key entry points. SQLite builds with encryption export them as sqlite3_key_v2 and
// sqlite3_rekey_v2; here they carry the program's own names, so that the program can be linked
// with such a build without a clash.

// Sets the key of the database `zDbName` (null means "main"; names compare without regard to
// ASCII case) of `db`. A null key or a length of 0 stores pages in plain. Returns SQLITE_OK;
// SQLITE_ERROR when no database has that name; SQLITE_MISUSE when the database was not opened
// through the codec shim (it could not be encrypted); SQLITE_NOMEM. A database that is not open
// yet (temporary, in memory) is left alone with SQLITE_OK.
int codecKey(sqlite3* db, const char* zDbName, const void* pKey, int nKey);

// Re-encrypts every page of the database `zDbName` under a new key (a null key or length 0
// decrypts it to plain pages) in one transaction: all or nothing. Needs the codec shim and no open
// transaction on `db`. Returns SQLITE_OK; SQLITE_ERROR when no database has that name or the
// connection is in a transaction; SQLITE_READONLY for a read-only database; SQLITE_MISUSE when not
// opened through the shim; or the error that stopped the copy.
int codecRekey(sqlite3* db, const char* zDbName, const void* pKey, int nKey);

}  // namespace Kavo
