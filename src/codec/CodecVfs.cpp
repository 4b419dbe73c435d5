#include "codec/CodecVfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

#include "codec/PageCodec.h"
#include "platform/FaultInjection.h"

namespace Kavo {
namespace {

constexpr const char* kVfsName = "kavo-codec";

// A file of the shim. The default VFS's own file object follows it in the same allocation.
struct CodecFile {
  sqlite3_file base;
  sqlite3_file* real;
  PageCodec* codec;  // main database: null until a key is set
  CodecFile* owner;  // rollback journal: the main database file it belongs to
};

constexpr std::size_t kRealOffset = (sizeof(CodecFile) + 7) & ~std::size_t{7};

sqlite3_vfs* gBase = nullptr;
sqlite3_vfs gVfs;

extern const sqlite3_io_methods kMainMethods;
extern const sqlite3_io_methods kJournalMethods;
extern const sqlite3_io_methods kPlainMethods;

CodecFile* asCodec(sqlite3_file* file) { return reinterpret_cast<CodecFile*>(file); }

bool isKeyed(const PageCodec* codec) {
  return codec != nullptr && !(codec->readKey.disabled() && codec->writeKey.disabled());
}

// Every call into the default VFS is one file operation that a test may make fail
// (platform/FaultInjection.h). A failing call is not made; the shim returns what the unix VFS
// returns when the system call fails with that errno.

// A lock call that fails with `error`: the unix VFS takes contention and a lack of locks for
// SQLITE_BUSY, EPERM for SQLITE_PERM, and anything else for the call's own I/O error.
int lockFailure(int error, int ioError) {
  switch (error) {
    case EACCES:
    case EAGAIN:
    case ETIMEDOUT:
    case EBUSY:
    case EINTR:
    case ENOLCK:
      return SQLITE_BUSY;
    case EPERM:
      return SQLITE_PERM;
    default:
      return ioError;
  }
}

int realRead(CodecFile* f, void* buf, int amt, sqlite3_int64 off) {
  if (FaultInjection::check(FileOp::Read) != 0) return SQLITE_IOERR_READ;
  return f->real->pMethods->xRead(f->real, buf, amt, off);
}

int realWrite(CodecFile* f, const void* buf, int amt, sqlite3_int64 off) {
  if (int error = FaultInjection::check(FileOp::Write)) return error == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  return f->real->pMethods->xWrite(f->real, buf, amt, off);
}

// Learns the page geometry from the plain header bytes of page 1 on disk. Leaves it unknown
// when the file is too short or the header makes no sense.
int readLayoutFromDisk(CodecFile* f) {
  std::uint8_t header[24];
  int rc = realRead(f, header, sizeof header, 0);
  if (rc == SQLITE_IOERR_SHORT_READ) return SQLITE_OK;
  if (rc != SQLITE_OK) return rc;
  PageLayout layout = PageLayout::fromHeader(header);
  if (layout.valid()) f->codec->setLayout(layout);
  return SQLITE_OK;
}

void decryptFor(PageCodec* codec, std::uint32_t pageNumber, std::uint8_t* page) {
  const KeySlot& key = codec->keyForReading(pageNumber);
  if (!key.disabled()) decryptPage(key, codec->layout(), pageNumber, page);
}

// ---- main database file ----

int mainClose(sqlite3_file* file) {
  CodecFile* f = asCodec(file);
  int rc = f->real->pMethods->xClose(f->real);
  delete f->codec;
  f->codec = nullptr;
  return rc;
}

int mainRead(sqlite3_file* file, void* buf, int amt, sqlite3_int64 off) {
  CodecFile* f = asCodec(file);
  PageCodec* codec = f->codec;
  if (!isKeyed(codec)) return realRead(f, buf, amt, off);
  if (off == 0 || !codec->hasLayout()) {
    int rc = readLayoutFromDisk(f);
    if (rc != SQLITE_OK) return rc;
  }
  if (!codec->hasLayout()) return realRead(f, buf, amt, off);  // no page on disk yet

  const std::int64_t pageSize = codec->layout().pageSize;
  auto* out = static_cast<std::uint8_t*>(buf);
  const std::int64_t end = off + amt;
  int result = SQLITE_OK;
  for (std::int64_t pos = off; pos < end;) {
    const std::int64_t pageStart = pos / pageSize * pageSize;
    const auto pageNumber = static_cast<std::uint32_t>(pos / pageSize + 1);
    const std::int64_t inPage = pos - pageStart;
    const std::int64_t length = std::min(pageSize - inPage, end - pos);
    std::uint8_t* dest = out + (pos - off);
    // A whole page is read and decrypted straight in the caller's buffer; part of a page goes
    // through the work page.
    const bool whole = length == pageSize;
    std::uint8_t* page = whole ? dest : codec->workPage(0);
    if (page == nullptr) return SQLITE_IOERR_NOMEM;
    int rc = realRead(f, page, static_cast<int>(pageSize), pageStart);
    if (rc == SQLITE_OK) {
      decryptFor(codec, pageNumber, page);
      if (!whole) std::memcpy(dest, page + inPage, static_cast<std::size_t>(length));
    } else if (rc == SQLITE_IOERR_SHORT_READ) {
      // A page that is not wholly in the file cannot be decrypted: it reads as absent.
      std::memset(dest, 0, static_cast<std::size_t>(length));
      result = rc;
    } else {
      return rc;
    }
    pos += length;
  }
  return result;
}

int mainWrite(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 off) {
  CodecFile* f = asCodec(file);
  PageCodec* codec = f->codec;
  if (!isKeyed(codec)) return realWrite(f, buf, amt, off);
  const auto* in = static_cast<const std::uint8_t*>(buf);
  if (off == 0 && amt >= 24) {
    PageLayout layout = PageLayout::fromHeader(in);
    if (layout.valid()) codec->setLayout(layout);
  }
  if (!codec->hasLayout()) {
    int rc = readLayoutFromDisk(f);
    if (rc != SQLITE_OK) return rc;
  }
  if (!codec->hasLayout()) {
    // A new database whose page 1 is not written yet: SQLite writes whole pages, and the
    // reserve is the one requested when the key was set.
    PageLayout layout;
    layout.pageSize = static_cast<std::uint32_t>(amt);
    layout.reserve = codec->wantedReserve();
    if (!layout.valid() || off % amt != 0) return SQLITE_IOERR_WRITE;
    codec->setLayout(layout);
  }

  const std::int64_t pageSize = codec->layout().pageSize;
  const std::int64_t end = off + amt;
  for (std::int64_t pos = off; pos < end;) {
    const std::int64_t pageStart = pos / pageSize * pageSize;
    const auto pageNumber = static_cast<std::uint32_t>(pos / pageSize + 1);
    const std::int64_t inPage = pos - pageStart;
    const std::int64_t length = std::min(pageSize - inPage, end - pos);
    const std::uint8_t* plain = in + (pos - off);
    if (length != pageSize) {
      // Part of a page: decrypt the page on disk, patch it, encrypt it whole.
      std::uint8_t* page = codec->workPage(0);
      if (page == nullptr) return SQLITE_IOERR_NOMEM;
      int rc = realRead(f, page, static_cast<int>(pageSize), pageStart);
      if (rc == SQLITE_OK) {
        decryptFor(codec, pageNumber, page);
      } else if (rc == SQLITE_IOERR_SHORT_READ) {
        std::memset(page, 0, static_cast<std::size_t>(pageSize));
      } else {
        return rc;
      }
      std::memcpy(page + inPage, plain, static_cast<std::size_t>(length));
      plain = page;
    }
    const std::uint8_t* data = plain;
    if (!codec->writeKey.disabled()) {
      data = codec->encrypt(pageNumber, plain);
      if (data == nullptr) return SQLITE_IOERR_NOMEM;
    }
    int rc = realWrite(f, data, static_cast<int>(pageSize), pageStart);
    if (rc != SQLITE_OK) return rc;
    if (!codec->noteWritten(pageNumber)) return SQLITE_IOERR_NOMEM;
    pos += length;
  }
  return SQLITE_OK;
}

// ---- rollback journal ----
// A page image is the page-sized record at offset 4 mod 8 (after its 4-byte page number; the
// journal header is sector-aligned). It is encrypted with the read key, the key of the pages the
// database file holds, under a number taken from its offset.

PageCodec* journalCodec(CodecFile* f, int amt, sqlite3_int64 off) {
  PageCodec* codec = f->owner != nullptr ? f->owner->codec : nullptr;
  if (codec == nullptr || codec->readKey.disabled()) return nullptr;
  // A hot journal is rolled back before SQLite reads the database through the codec.
  if (!codec->hasLayout() && readLayoutFromDisk(f->owner) != SQLITE_OK) return nullptr;
  if (!codec->hasLayout()) return nullptr;
  if (amt != static_cast<int>(codec->layout().pageSize) || off % 8 != 4) return nullptr;
  return codec;
}

std::uint32_t journalImageNumber(sqlite3_int64 off) { return static_cast<std::uint32_t>(off >> 3); }

int journalRead(sqlite3_file* file, void* buf, int amt, sqlite3_int64 off) {
  CodecFile* f = asCodec(file);
  int rc = realRead(f, buf, amt, off);
  PageCodec* codec = journalCodec(f, amt, off);
  if (rc == SQLITE_OK && codec != nullptr) {
    decryptPage(codec->readKey, codec->layout(), journalImageNumber(off),
                static_cast<std::uint8_t*>(buf));
  }
  return rc;
}

int journalWrite(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 off) {
  CodecFile* f = asCodec(file);
  PageCodec* codec = journalCodec(f, amt, off);
  if (codec == nullptr) return realWrite(f, buf, amt, off);
  std::uint8_t* out = codec->workPage(1);
  if (out == nullptr) return SQLITE_IOERR_NOMEM;
  std::uint8_t nonce[kMaxReserve];
  sqlite3_randomness(codec->layout().reserve, nonce);
  encryptPage(codec->readKey, codec->layout(), journalImageNumber(off), nonce,
              static_cast<const std::uint8_t*>(buf), out);
  return realWrite(f, out, amt, off);
}

// ---- calls passed straight to the default VFS's file ----

// Closing is no fault point: the unix VFS reports success whatever close() returns.
int fileClose(sqlite3_file* file) {
  CodecFile* f = asCodec(file);
  return f->real->pMethods->xClose(f->real);
}
int fileRead(sqlite3_file* file, void* buf, int amt, sqlite3_int64 off) {
  return realRead(asCodec(file), buf, amt, off);
}
int fileWrite(sqlite3_file* file, const void* buf, int amt, sqlite3_int64 off) {
  return realWrite(asCodec(file), buf, amt, off);
}
int fileTruncate(sqlite3_file* file, sqlite3_int64 size) {
  if (FaultInjection::check(FileOp::Truncate) != 0) return SQLITE_IOERR_TRUNCATE;
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xTruncate(r, size);
}
int fileSync(sqlite3_file* file, int flags) {
  if (FaultInjection::check(FileOp::Sync) != 0) return SQLITE_IOERR_FSYNC;
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xSync(r, flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) {
  if (FaultInjection::check(FileOp::Stat) != 0) return SQLITE_IOERR_FSTAT;
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xFileSize(r, size);
}
int fileLock(sqlite3_file* file, int level) {
  if (int error = FaultInjection::check(FileOp::Lock)) return lockFailure(error, SQLITE_IOERR_LOCK);
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xLock(r, level);
}
int fileUnlock(sqlite3_file* file, int level) {
  if (FaultInjection::check(FileOp::Lock) != 0) return SQLITE_IOERR_UNLOCK;
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xUnlock(r, level);
}
int fileCheckReservedLock(sqlite3_file* file, int* result) {
  if (FaultInjection::check(FileOp::Lock) != 0) {
    *result = 0;
    return SQLITE_IOERR_CHECKRESERVEDLOCK;
  }
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xCheckReservedLock(r, result);
}
int fileControl(sqlite3_file* file, int op, void* arg) {
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xFileControl(r, op, arg);
}
int fileSectorSize(sqlite3_file* file) {
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xSectorSize(r);
}
int fileDeviceCharacteristics(sqlite3_file* file) {
  sqlite3_file* r = asCodec(file)->real;
  return r->pMethods->xDeviceCharacteristics(r);
}

// Refuses "PRAGMA journal_mode = WAL" on a keyed database: the log would hold pages in plain.
int mainFileControl(sqlite3_file* file, int op, void* arg) {
  CodecFile* f = asCodec(file);
  if (op == SQLITE_FCNTL_PRAGMA && isKeyed(f->codec)) {
    char** pragma = static_cast<char**>(arg);
    if (pragma[2] != nullptr && sqlite3_stricmp(pragma[1], "journal_mode") == 0 &&
        sqlite3_stricmp(pragma[2], "wal") == 0) {
      pragma[0] = sqlite3_mprintf("an encrypted database cannot use a write-ahead log");
      return SQLITE_ERROR;
    }
  }
  return fileControl(file, op, arg);
}

// Version 1: no shared memory (no write-ahead log across processes) and no memory mapping.
const sqlite3_io_methods kMainMethods = {
    1,          mainClose,     mainRead,         mainWrite,         fileTruncate,
    fileSync,   fileSize,      fileLock,         fileUnlock,        fileCheckReservedLock,
    mainFileControl, fileSectorSize, fileDeviceCharacteristics, nullptr, nullptr,
    nullptr,    nullptr,       nullptr,          nullptr};
const sqlite3_io_methods kJournalMethods = {
    1,          fileClose,     journalRead,      journalWrite,      fileTruncate,
    fileSync,   fileSize,      fileLock,         fileUnlock,        fileCheckReservedLock,
    fileControl, fileSectorSize, fileDeviceCharacteristics, nullptr, nullptr,
    nullptr,    nullptr,       nullptr,          nullptr};
// Every other file (temporary files, statement journals, the log of an unkeyed database): no
// encryption, only the fault points.
const sqlite3_io_methods kPlainMethods = {
    1,          fileClose,     fileRead,         fileWrite,         fileTruncate,
    fileSync,   fileSize,      fileLock,         fileUnlock,        fileCheckReservedLock,
    fileControl, fileSectorSize, fileDeviceCharacteristics, nullptr, nullptr,
    nullptr,    nullptr,       nullptr,          nullptr};

// ---- the VFS ----

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  if (FaultInjection::check(FileOp::Open) != 0) {
    file->pMethods = nullptr;
    return SQLITE_CANTOPEN;
  }
  const sqlite3_io_methods* methods = &kPlainMethods;
  CodecFile* owner = nullptr;
  if (flags & SQLITE_OPEN_MAIN_DB) {
    methods = &kMainMethods;
  } else if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) && name != nullptr) {
    sqlite3_file* db = sqlite3_database_file_object(name);
    if (db != nullptr && db->pMethods == &kMainMethods) {
      if (flags & SQLITE_OPEN_WAL) {
        if (isKeyed(asCodec(db)->codec)) return SQLITE_CANTOPEN;
      } else {
        owner = asCodec(db);
        methods = &kJournalMethods;
      }
    }
  }
  CodecFile* f = asCodec(file);
  std::memset(f, 0, sizeof *f);
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
  f->real->pMethods = nullptr;
  int rc = gBase->xOpen(gBase, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (f->real->pMethods != nullptr) f->real->pMethods->xClose(f->real);
    return rc;
  }
  f->owner = owner;
  f->base.pMethods = methods;
  return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  if (int error = FaultInjection::check(FileOp::Delete)) {
    return error == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
  }
  return gBase->xDelete(gBase, name, syncDir);
}
// The unix VFS takes a failing stat() for "no such file".
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* result) {
  if (FaultInjection::check(FileOp::Stat) != 0) {
    *result = 0;
    return SQLITE_OK;
  }
  return gBase->xAccess(gBase, name, flags, result);
}
// Resolving links stats every part of the path.
int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  if (FaultInjection::check(FileOp::Stat) != 0) return SQLITE_CANTOPEN;
  return gBase->xFullPathname(gBase, name, size, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return gBase->xDlOpen(gBase, name); }
void vfsDlError(sqlite3_vfs*, int size, char* out) { gBase->xDlError(gBase, size, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return gBase->xDlSym(gBase, handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { gBase->xDlClose(gBase, handle); }
int vfsRandomness(sqlite3_vfs*, int size, char* out) {
  return gBase->xRandomness(gBase, size, out);
}
int vfsSleep(sqlite3_vfs*, int micros) { return gBase->xSleep(gBase, micros); }
int vfsCurrentTime(sqlite3_vfs*, double* now) { return gBase->xCurrentTime(gBase, now); }
int vfsGetLastError(sqlite3_vfs*, int size, char* out) {
  return gBase->xGetLastError ? gBase->xGetLastError(gBase, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) {
  return gBase->xCurrentTimeInt64(gBase, now);
}

void registerVfs() {
  gBase = sqlite3_vfs_find(nullptr);
  if (gBase == nullptr) return;
  gVfs = sqlite3_vfs{};
  gVfs.iVersion = 2;
  gVfs.szOsFile = static_cast<int>(kRealOffset) + gBase->szOsFile;
  gVfs.mxPathname = gBase->mxPathname;
  gVfs.zName = kVfsName;
  gVfs.xOpen = vfsOpen;
  gVfs.xDelete = vfsDelete;
  gVfs.xAccess = vfsAccess;
  gVfs.xFullPathname = vfsFullPathname;
  gVfs.xDlOpen = vfsDlOpen;
  gVfs.xDlError = vfsDlError;
  gVfs.xDlSym = vfsDlSym;
  gVfs.xDlClose = vfsDlClose;
  gVfs.xRandomness = vfsRandomness;
  gVfs.xSleep = vfsSleep;
  gVfs.xCurrentTime = vfsCurrentTime;
  gVfs.xGetLastError = vfsGetLastError;
  gVfs.xCurrentTimeInt64 = gBase->iVersion >= 2 ? vfsCurrentTimeInt64 : nullptr;
  sqlite3_vfs_register(&gVfs, 0);
}

// The codec file behind database `name` of `db`: SQLITE_OK with *file set (null when the
// database is not open yet), SQLITE_ERROR for an unknown name, SQLITE_MISUSE when the database
// does not use the shim.
int findCodecFile(sqlite3* db, const char* name, CodecFile** file) {
  *file = nullptr;
  sqlite3_file* fd = nullptr;
  if (sqlite3_file_control(db, name, SQLITE_FCNTL_FILE_POINTER, &fd) != SQLITE_OK) {
    return SQLITE_ERROR;
  }
  if (fd == nullptr || fd->pMethods == nullptr) return SQLITE_OK;
  if (fd->pMethods != &kMainMethods) return SQLITE_MISUSE;
  *file = asCodec(fd);
  return SQLITE_OK;
}

int ensureCodec(CodecFile* f) {
  if (f->codec == nullptr) f->codec = new (std::nothrow) PageCodec;
  return f->codec == nullptr ? SQLITE_NOMEM : SQLITE_OK;
}

class DbMutexLock {
 public:
  explicit DbMutexLock(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) { sqlite3_mutex_enter(mutex_); }
  ~DbMutexLock() { sqlite3_mutex_leave(mutex_); }
  DbMutexLock(const DbMutexLock&) = delete;
  DbMutexLock& operator=(const DbMutexLock&) = delete;

 private:
  sqlite3_mutex* mutex_;
};

// Copies every page of `srcName` in `src` over `destName` in `dest` in one transaction of the
// destination. `beforeFinish(success)` runs before the copy is finished (and on failure rolled
// back).
template <typename BeforeFinish>
int copyDatabase(sqlite3* dest, const char* destName, sqlite3* src, const char* srcName,
                 BeforeFinish beforeFinish) {
  sqlite3_backup* backup = sqlite3_backup_init(dest, destName, src, srcName);
  if (backup == nullptr) {
    beforeFinish(false);
    return sqlite3_extended_errcode(dest);
  }
  int rc = sqlite3_backup_step(backup, -1);
  beforeFinish(rc == SQLITE_DONE);
  int finish = sqlite3_backup_finish(backup);
  if (rc == SQLITE_DONE) return finish;
  return rc;
}

}  // namespace

const char* codecVfsName() {
  static std::once_flag once;
  std::call_once(once, registerVfs);
  return kVfsName;
}

int codecKey(sqlite3* db, const char* zDbName, const void* pKey, int nKey) {
  if (db == nullptr) return SQLITE_MISUSE;
  DbMutexLock lock(db);
  CodecFile* f = nullptr;
  int rc = findCodecFile(db, zDbName, &f);
  // The temporary database has no file until it is used.
  if (rc == SQLITE_ERROR && zDbName != nullptr && sqlite3_stricmp(zDbName, "temp") == 0) {
    return SQLITE_OK;
  }
  if (rc != SQLITE_OK || f == nullptr) return rc;
  rc = ensureCodec(f);
  if (rc != SQLITE_OK) return rc;
  f->codec->setKey(pKey, nKey);
  // Ask for the nonce space; SQLite ignores it once the file's page size is fixed.
  int reserve = f->codec->wantedReserve();
  sqlite3_file_control(db, zDbName, SQLITE_FCNTL_RESERVE_BYTES, &reserve);
  return SQLITE_OK;
}

int codecRekey(sqlite3* db, const char* zDbName, const void* pKey, int nKey) {
  if (db == nullptr) return SQLITE_MISUSE;
  DbMutexLock lock(db);
  CodecFile* f = nullptr;
  int rc = findCodecFile(db, zDbName, &f);
  if (rc != SQLITE_OK || f == nullptr) return rc;
  const char* name = zDbName != nullptr ? zDbName : "main";
  if (sqlite3_db_readonly(db, name) == 1) return SQLITE_READONLY;
  if (!sqlite3_get_autocommit(db)) return SQLITE_ERROR;
  rc = ensureCodec(f);
  if (rc != SQLITE_OK) return rc;

  // The pages are copied (decrypted with the current key) into a database in memory, then
  // copied back over every page of the file through SQLite's pager, which journals them and
  // writes them with the new key in one transaction.
  sqlite3* copy = nullptr;
  rc = sqlite3_open_v2(":memory:", &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = copyDatabase(copy, "main", db, name, [](bool) {});
  if (rc == SQLITE_OK) {
    PageCodec* codec = f->codec;
    codec->beginRekey(pKey, nKey);
    rc = copyDatabase(db, name, copy, "main", [codec](bool done) { codec->endRekey(done); });
  }
  sqlite3_close(copy);
  return rc;
}

}  // namespace Kavo
