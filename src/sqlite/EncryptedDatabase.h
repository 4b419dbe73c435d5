// Opening a directory data file: the one way the writer and the inspector open a database.
// The file is opened through the page codec (codec/CodecVfs.h) with extended result codes on,
// and the program's database key (codec/DatabaseKey.h) is set on it before anything is read.
// A wrong key or a file that is not a directory data file shows on the first statement as
// SQLITE_NOTADB ("file is not a database").
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace Kavo {

enum class DatabaseAccess {
  Create,     // read-write, the file is created when missing (the caller checks beforehand)
  ReadWrite,  // read-write, the file must exist
  ReadOnly,   // read only, the file must exist
};

struct SqliteCloser {
  void operator()(sqlite3* db) const noexcept;
};

// An open connection, closed when the handle goes (release() to close it yourself).
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;

// A path that SQLite takes as a plain file name even where URI file names are switched on (as in
// Debian's build): "file:..." becomes "./file:...", every other path is returned as it is.
std::string nonUriPath(const std::string& path);

// Opens `path` (the file name's bytes, taken as a plain file name, never as a URI) with the
// database key set.
// Throws Kavo::SqliteError "Cannot create database" (Create) or "Cannot open database" with
// SQLite's result when the file cannot be opened, and "Cannot set encryption key" with the
// codec's result when the key cannot be set.
SqliteHandle openEncryptedDatabase(const std::string& path, DatabaseAccess access);

}  // namespace Kavo
