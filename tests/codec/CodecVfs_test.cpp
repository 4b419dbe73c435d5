/*
 * Tests the encrypting SQLite VFS shim. Databases are written and read through it with AES-128,
 * AES-256 and RC4 keys, and with an empty key. The file's raw bytes are inspected, the shim's
 * sqlite3_file methods are called directly, and the database is re-keyed. The tests cover journals
 * and hot-journal recovery, and the refusal of write-ahead logging. A fault plan injects failures
 * into each call the shim makes to the default VFS. Connections go through the Connection wrapper,
 * which opens, keys and closes them, and the database lives in a scratch folder per test.
 */
#include "codec/CodecVfs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/FaultInjection.h"
#include "support/CodecFiles.h"
#include "support/ScratchFolder.h"

namespace {

using KavoTest::readBytes;

// Matches the page_size that fillDatabase sets, so raw file offsets can be split into pages.
constexpr std::size_t kPageSize = 8192;

// A connection opened through the codec shim, closed at the end.
class Connection {
 public:
  // Opens through the shim unless another VFS name, or nullptr for SQLite's default, is given. A
  // null key leaves the connection unkeyed.
  Connection(const std::string& path, const std::string* key,
             int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
             const char* vfs = Kavo::codecVfsName()) {
    openResult = sqlite3_open_v2(path.c_str(), &db, flags, vfs);
    // Extended codes let exec report results such as SQLITE_IOERR_READ rather than only
    // SQLITE_IOERR.
    sqlite3_extended_result_codes(db, 1);
    // If the open failed there is nothing to key, and keyResult stays SQLITE_OK.
    if (openResult == SQLITE_OK && key != nullptr) {
      keyResult = Kavo::codecKey(db, nullptr, key->data(), static_cast<int>(key->size()));
    }
  }
  ~Connection() { sqlite3_close(db); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  int exec(const std::string& sql) {
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // Returns the extended code on failure so tests can compare exact results.
    return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db);
  }
  // First column of the first row, or the error text.
  std::string scalar(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    std::string result = "error";
    // A failed prepare, a step error and a query with no rows all give "error: " followed by
    // SQLite's message; a NULL value gives an empty string.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    } else {
      result = std::string("error: ") + sqlite3_errmsg(db);
    }
    // Also reached with a null statement when prepare fails; finalizing null does nothing.
    sqlite3_finalize(statement);
    return result;
  }
  sqlite3_file* file() {
    sqlite3_file* f = nullptr;
    // Gives the main database's open file as the shim hands it to SQLite, so tests can call its
    // methods directly, below the pager.
    sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f);
    return f;
  }

  sqlite3* db = nullptr;
  int openResult = SQLITE_OK;
  int keyResult = SQLITE_OK;
};

// The three keys cover AES-128, AES-256 and RC4, going by the reserve bytes the first test expects
// for each.
const std::string kAes128Key = "0123456789ABCDEF";
const std::string kAes256Key = "aes256:a longer key for AES-256";
const std::string kRc4Key = "rc4:the RC4 key material";

// Fills a new database with the writer's settings and enough rows for many pages; a tiny cache
// makes SQLite write pages before page 1.
void fillDatabase(Connection& c, int rows = 600) {
  // With rows = 600, each value is 'MARKER-i-' plus 200 hex digits, so the file spans many
  // 8192-byte pages. The marker text lets tests search the raw file for plaintext. A journal held
  // in memory and synchronous off make the fill fast.
  ASSERT_EQ(c.exec("PRAGMA page_size = 8192; PRAGMA synchronous = OFF; "
                   "PRAGMA journal_mode = MEMORY; PRAGMA cache_size = 10; BEGIN TRANSACTION; "
                   "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                   std::to_string(rows) +
                   ") INSERT INTO t SELECT i, 'MARKER-' || i || '-' || hex(zeroblob(100)) FROM n; "
                   "CREATE INDEX tv ON t (v); COMMIT"),
            SQLITE_OK);
}

// Row count, total text length and the largest value together detect lost or altered rows.
const char* kContentQuery = "SELECT count(*) || ':' || sum(length(v)) || ':' || max(v) FROM t";

class CodecVfsTest : public ::testing::Test {
 protected:
  KavoTest::ScratchFolder folder_;
  std::string path_ = folder_.file("data.kavo");
};

struct CipherCase {
  const std::string* key;
  std::uint8_t reserve;
};

TEST_F(CodecVfsTest, EncryptedDatabaseRoundTripsOnlyWithItsKey) {
  // The reserve is the per-page byte count expected at header offset 20: 12 for both AES keys and
  // 4 for RC4.
  const CipherCase cases[] = {{&kAes128Key, 12}, {&kAes256Key, 12}, {&kRc4Key, 4}};
  for (const CipherCase& c : cases) {
    SCOPED_TRACE(*c.key);
    // Each cipher starts from a new file, so an earlier case's pages cannot be read back.
    std::filesystem::remove(path_);
    std::string expected;
    {
      Connection writer(path_, c.key);
      ASSERT_EQ(writer.keyResult, SQLITE_OK);
      fillDatabase(writer);
      expected = writer.scalar(kContentQuery);
    }
    EXPECT_EQ(expected.substr(0, 4), "600:");

    std::vector<std::uint8_t> bytes = readBytes(path_);
    // 600 rows of over 200 bytes fill well over 20 pages, and a whole file is a whole number of
    // pages.
    ASSERT_GT(bytes.size(), 20 * kPageSize);
    EXPECT_EQ(bytes.size() % kPageSize, 0u);
    // Page size (big endian) and reserved bytes are plain; the header string is not.
    EXPECT_EQ(bytes[16], 0x20);
    EXPECT_EQ(bytes[17], 0x00);
    EXPECT_EQ(bytes[20], c.reserve);
    // The first 16 bytes, where SQLite keeps its header string, must be encrypted.
    EXPECT_NE(std::memcmp(bytes.data(), "SQLite format 3", 16), 0);
    EXPECT_FALSE(KavoTest::containsBytes(bytes, "MARKER-"));

    Connection reader(path_, c.key, SQLITE_OPEN_READONLY);
    EXPECT_EQ(reader.scalar(kContentQuery), expected);
    EXPECT_EQ(reader.scalar("PRAGMA integrity_check"), "ok");

    std::string wrong = *c.key;
    // Flipping the low bit of the last character gives a key that differs in a single bit.
    wrong.back() ^= 1;
    Connection wrongKey(path_, &wrong, SQLITE_OPEN_READONLY);
    // A wrong key and a missing key both make page 1 unreadable, which SQLite reports as not a
    // database.
    EXPECT_EQ(wrongKey.scalar(kContentQuery), "error: file is not a database");
    Connection noKey(path_, nullptr, SQLITE_OPEN_READONLY);
    EXPECT_EQ(noKey.scalar(kContentQuery), "error: file is not a database");

    std::string output;
    // The stock sqlite3 command-line tool must also fail on the encrypted file.
    EXPECT_NE(KavoTest::runCommand("sqlite3 '" + path_ + "' 'select * from sqlite_master' 2>&1",
                                   &output),
              0)
        << output;
  }
}

TEST_F(CodecVfsTest, EmptyKeyStoresPlainPages) {
  const std::string empty;
  {
    Connection writer(path_, &empty);
    ASSERT_EQ(writer.keyResult, SQLITE_OK);
    fillDatabase(writer, 50);
  }
  std::vector<std::uint8_t> bytes = readBytes(path_);
  // With an empty key the pages are stored as SQLite would store them, so the stock tool can read
  // the file.
  EXPECT_EQ(std::memcmp(bytes.data(), "SQLite format 3", 16), 0);
  EXPECT_EQ(bytes[20], 4);  // an empty key asks for RC4's reserve
  std::string output;
  EXPECT_EQ(KavoTest::runCommand("sqlite3 '" + path_ + "' 'select count(*) from t'", &output), 0);
  EXPECT_EQ(output, "50\n");
}

TEST_F(CodecVfsTest, PartialReadsDecryptTheWholePage) {
  {
    Connection writer(path_, &kAes128Key);
    fillDatabase(writer, 200);
  }
  Connection reader(path_, &kAes128Key, SQLITE_OPEN_READONLY);
  ASSERT_EQ(reader.scalar("SELECT count(*) FROM t"), "200");
  sqlite3_file* file = reader.file();
  ASSERT_NE(file, nullptr);
  std::vector<std::uint8_t> pages(3 * kPageSize);
  for (std::size_t p = 0; p < 3; ++p) {
    // Reads the first three pages whole as the reference for the partial reads below.
    ASSERT_EQ(file->pMethods->xRead(file, pages.data() + p * kPageSize, kPageSize, p * kPageSize),
              SQLITE_OK);
  }
  EXPECT_EQ(std::memcmp(pages.data(), "SQLite format 3", 16), 0);

  struct Range {
    std::size_t offset, length;
  };
  // SQLite's own reads of page 1 (header, change counter), and ranges across page boundaries.
  for (Range r : {Range{0, 100}, Range{24, 16}, Range{16, 8}, Range{8000, 400},
                  Range{kPageSize - 1, kPageSize + 2}}) {
    // The last range starts at the final byte of page 1 and runs for 8194 bytes, ending at offset
    // 16384, the first byte of page 3. That one read therefore touches three pages.
    SCOPED_TRACE(r.offset);
    std::vector<std::uint8_t> part(r.length);
    ASSERT_EQ(file->pMethods->xRead(file, part.data(), static_cast<int>(r.length),
                                    static_cast<sqlite3_int64>(r.offset)),
              SQLITE_OK);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), pages.begin() + r.offset));
  }
  // Past the end: a short read, zero-filled after the last page.
  sqlite3_int64 size = 0;
  file->pMethods->xFileSize(file, &size);
  std::vector<std::uint8_t> last(kPageSize);
  // Reads the whole last page; size - kPageSize is its offset because the file holds whole pages.
  ASSERT_EQ(file->pMethods->xRead(file, last.data(), kPageSize, size - kPageSize), SQLITE_OK);
  std::vector<std::uint8_t> beyond(300, 0xEE);
  // Of the 300 bytes asked for, only 100 exist. SQLite's VFS contract wants
  // SQLITE_IOERR_SHORT_READ with the rest zeroed, and the 0xEE fill shows those 200 bytes were
  // overwritten.
  EXPECT_EQ(file->pMethods->xRead(file, beyond.data(), 300, size - 100), SQLITE_IOERR_SHORT_READ);
  EXPECT_TRUE(std::equal(beyond.begin(), beyond.begin() + 100, last.end() - 100));
  EXPECT_EQ(std::vector<std::uint8_t>(beyond.begin() + 100, beyond.end()),
            std::vector<std::uint8_t>(200, 0));
}

TEST_F(CodecVfsTest, RekeyReencryptsEveryPage) {
  std::string expected;
  {
    Connection writer(path_, &kAes128Key);
    fillDatabase(writer);
    expected = writer.scalar(kContentQuery);
  }
  const std::vector<std::uint8_t> before = readBytes(path_);
  {
    Connection c(path_, &kAes128Key, SQLITE_OPEN_READWRITE);
    // A small cache makes the re-key write pages out during the pass rather than only at the end.
    EXPECT_EQ(c.exec("PRAGMA cache_size = 10"), SQLITE_OK);
    // The schema name is given as "MAIN", so the shim must match it case-insensitively.
    ASSERT_EQ(Kavo::codecRekey(c.db, "MAIN", kRc4Key.data(), static_cast<int>(kRc4Key.size())),
              SQLITE_OK);
    EXPECT_EQ(c.scalar(kContentQuery), expected);
  }
  const std::vector<std::uint8_t> after = readBytes(path_);
  ASSERT_EQ(after.size(), before.size());
  // Comparing the first 64 bytes of each page shows that every page, page 1 included, was
  // rewritten.
  for (std::size_t p = 0; p < before.size() / kPageSize; ++p) {
    EXPECT_NE(std::memcmp(before.data() + p * kPageSize, after.data() + p * kPageSize, 64), 0)
        << "page " << p + 1;
  }
  EXPECT_EQ(after[20], 12);  // the file keeps its reserve
  {
    Connection oldKey(path_, &kAes128Key, SQLITE_OPEN_READONLY);
    EXPECT_EQ(oldKey.scalar(kContentQuery), "error: file is not a database");
    Connection newKey(path_, &kRc4Key, SQLITE_OPEN_READONLY);
    EXPECT_EQ(newKey.scalar(kContentQuery), expected);
    EXPECT_EQ(newKey.scalar("PRAGMA integrity_check"), "ok");
  }

  // Re-keying to an empty key decrypts the file; keying it again encrypts it.
  {
    Connection c(path_, &kRc4Key, SQLITE_OPEN_READWRITE);
    // A null key with length 0 re-keys to no encryption, leaving a file the stock tool reads.
    ASSERT_EQ(Kavo::codecRekey(c.db, nullptr, nullptr, 0), SQLITE_OK);
  }
  std::string output;
  EXPECT_EQ(KavoTest::runCommand("sqlite3 '" + path_ + "' 'select count(*) from t'", &output), 0);
  EXPECT_EQ(output, "600\n");
  {
    Connection c(path_, nullptr, SQLITE_OPEN_READWRITE);
    // The connection is opened without a key, so this encrypts a plain file in place.
    ASSERT_EQ(Kavo::codecRekey(c.db, nullptr, kAes256Key.data(), static_cast<int>(kAes256Key.size())),
              SQLITE_OK);
  }
  EXPECT_FALSE(KavoTest::containsBytes(readBytes(path_), "MARKER-"));
  Connection reader(path_, &kAes256Key, SQLITE_OPEN_READONLY);
  EXPECT_EQ(reader.scalar(kContentQuery), expected);
}

TEST_F(CodecVfsTest, KeyEntryPointResults) {
  {
    Connection writer(path_, &kAes128Key);
    fillDatabase(writer, 10);
    // An unknown schema name is an error for both entry points.
    EXPECT_EQ(Kavo::codecKey(writer.db, "nosuch", "k", 1), SQLITE_ERROR);
    EXPECT_EQ(Kavo::codecRekey(writer.db, "nosuch", "k", 1), SQLITE_ERROR);
    // Not open yet: nothing to do.
    EXPECT_EQ(Kavo::codecKey(writer.db, "temp", "k", 1), SQLITE_OK);
    EXPECT_EQ(writer.exec("BEGIN"), SQLITE_OK);
    EXPECT_EQ(writer.scalar("SELECT count(*) FROM t"), "10");
    // Re-keying is refused while a transaction is open; the read inside BEGIN keeps one open until
    // COMMIT.
    EXPECT_EQ(Kavo::codecRekey(writer.db, nullptr, "k", 1), SQLITE_ERROR);
    EXPECT_EQ(writer.exec("COMMIT"), SQLITE_OK);
  }
  Connection reader(path_, &kAes128Key, SQLITE_OPEN_READONLY);
  // A read-only connection cannot rewrite its pages.
  EXPECT_EQ(Kavo::codecRekey(reader.db, nullptr, "k", 1), SQLITE_READONLY);
  EXPECT_EQ(reader.scalar("SELECT count(*) FROM t"), "10");
  // A database opened without the shim cannot be encrypted.
  Connection plain(folder_.file("plain.db"), nullptr, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                   nullptr);
  // Keying a connection whose file did not come from the shim is refused as misuse.
  EXPECT_EQ(Kavo::codecKey(plain.db, nullptr, "k", 1), SQLITE_MISUSE);
}

}  // namespace

// The entry points of SQLite builds with encryption, as such a build would define them. The test
// program links the codec's whole object file, so these would not link if the codec still
// exported the names.
extern "C" int sqlite3_key_v2(sqlite3*, const char*, const void*, int) { return SQLITE_MISUSE; }
extern "C" int sqlite3_rekey_v2(sqlite3*, const char*, const void*, int) { return SQLITE_MISUSE; }

namespace {

TEST_F(CodecVfsTest, KeyEntryPointsLeaveTheNamesOfOtherEncryptionBuildsFree) {
  Connection writer(path_, nullptr);
  // These resolve to the stubs above, not to the codec.
  EXPECT_EQ(sqlite3_key_v2(writer.db, nullptr, "k", 1), SQLITE_MISUSE);
  EXPECT_EQ(sqlite3_rekey_v2(writer.db, nullptr, "k", 1), SQLITE_MISUSE);
  // The codec's own entry point still works on the same connection.
  EXPECT_EQ(Kavo::codecKey(writer.db, nullptr, "k", 1), SQLITE_OK);
}

// With a rollback journal on disk, the page images in it are encrypted, and both a rollback and
// the recovery of a hot journal (after a crash) restore the pages.
TEST_F(CodecVfsTest, JournalOnDiskHoldsEncryptedImages) {
  {
    Connection writer(path_, &kAes128Key);
    fillDatabase(writer);
  }
  Connection c(path_, &kAes128Key, SQLITE_OPEN_READWRITE);
  // Leaves the transaction open so that the journal file stays on disk. The small cache makes the
  // update spill changed pages into the database file before commit.
  ASSERT_EQ(c.exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = OFF; "
                   "PRAGMA cache_size = 10; BEGIN; UPDATE t SET v = 'CHANGED-' || id"),
            SQLITE_OK);
  const std::string journal = path_ + "-journal";
  const std::vector<std::uint8_t> journalBytes = readBytes(journal);
  // An update of all 600 rows journals well over 10 pages.
  ASSERT_GT(journalBytes.size(), 10 * kPageSize);
  EXPECT_FALSE(KavoTest::containsBytes(journalBytes, "MARKER-"));

  // Copy the file and journal as a crash would leave them; opening the copy rolls back.
  KavoTest::ScratchFolder crash;
  const std::string copy = crash.file("data.kavo");
  KavoTest::writeBytes(copy, readBytes(path_));
  // The copy has spilled, uncommitted pages next to a journal of the old pages, which is what a
  // crash in mid-transaction leaves behind.
  KavoTest::writeBytes(copy + "-journal", journalBytes);
  {
    // Opening the copy finds a hot journal and rolls it back through the codec, so the journal's
    // images must decrypt to the old pages.
    Connection recovered(copy, &kAes128Key, SQLITE_OPEN_READWRITE);
    EXPECT_EQ(recovered.scalar("SELECT v FROM t WHERE id = 7").substr(0, 9), "MARKER-7-");
    EXPECT_EQ(recovered.scalar("PRAGMA integrity_check"), "ok");
  }
  // The original connection still sees its own uncommitted change until it rolls back.
  EXPECT_EQ(c.scalar("SELECT v FROM t WHERE id = 7"), "CHANGED-7");
  ASSERT_EQ(c.exec("ROLLBACK"), SQLITE_OK);
  EXPECT_EQ(c.scalar("SELECT v FROM t WHERE id = 7").substr(0, 9), "MARKER-7-");
  EXPECT_EQ(c.scalar("PRAGMA integrity_check"), "ok");
}

TEST_F(CodecVfsTest, KeyedDatabaseRefusesWriteAheadLog) {
  Connection c(path_, &kAes128Key);
  fillDatabase(c, 20);
  // The switch to WAL is tried under exclusive locking, and the shim must still refuse it.
  EXPECT_EQ(c.exec("PRAGMA locking_mode = EXCLUSIVE"), SQLITE_OK);
  EXPECT_EQ(c.exec("PRAGMA journal_mode = WAL"), SQLITE_ERROR);
  EXPECT_STREQ(sqlite3_errmsg(c.db), "an encrypted database cannot use a write-ahead log");
  // After the refusal the connection keeps its earlier journal mode, still writes, and never
  // creates a -wal file.
  EXPECT_EQ(c.exec("INSERT INTO t VALUES (1000, 'MARKER-WAL')"), SQLITE_OK);
  EXPECT_FALSE(std::filesystem::exists(path_ + "-wal"));
  EXPECT_EQ(c.scalar("SELECT count(*) FROM t"), "21");
}

// A fault plan armed for the life of the object.
class ArmedPlan {
 public:
  // Disarming in the destructor also runs when a failed ASSERT leaves the test early, so later
  // tests run with no plan armed.
  explicit ArmedPlan(const Kavo::FaultPlan& plan) { Kavo::FaultInjection::arm(plan); }
  ~ArmedPlan() { Kavo::FaultInjection::disarm(); }
  ArmedPlan(const ArmedPlan&) = delete;
  ArmedPlan& operator=(const ArmedPlan&) = delete;
};

// Every call of the shim into the default VFS can be made to fail. The call is then not made and
// the shim returns what the unix VFS returns for that error; the database is unharmed.
TEST_F(CodecVfsTest, InjectedFaultsGiveTheResultsOfTheUnixVfs) {
  using Kavo::FaultErrors;
  Connection c(path_, &kAes128Key);
  fillDatabase(c, 50);
  const std::string expected = c.scalar(kContentQuery);
  sqlite3_file* file = c.file();
  ASSERT_NE(file, nullptr);
  sqlite3_vfs* vfs = sqlite3_vfs_find(Kavo::codecVfsName());
  ASSERT_NE(vfs, nullptr);

  std::vector<std::uint8_t> page(kPageSize);
  sqlite3_int64 size = 0;
  int flag = -1;
  const std::string bystander = folder_.file("bystander");
  // The bystander file is the target of the open, delete, path and access faults; its three bytes
  // are checked at the end to show none of those calls took effect.
  KavoTest::writeBytes(bystander, {1, 2, 3});
  std::vector<char> other(static_cast<std::size_t>(vfs->szOsFile));
  auto* otherFile = reinterpret_cast<sqlite3_file*>(other.data());
  // One byte more than mxPathname leaves room for a terminating NUL.
  std::vector<char> fullPath(static_cast<std::size_t>(vfs->mxPathname) + 1);
  // A temporary file of SQLite's (not a database or its journal) goes through the fault points too.
  std::vector<char> temporary(static_cast<std::size_t>(vfs->szOsFile));
  auto* tempFile = reinterpret_cast<sqlite3_file*>(temporary.data());
  const int tempFlags = SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                        SQLITE_OPEN_DELETEONCLOSE;
  // Opened with no name and deleted on close, like a temporary journal of SQLite's.
  ASSERT_EQ(vfs->xOpen(vfs, nullptr, tempFile, tempFlags, nullptr), SQLITE_OK);

  struct Case {
    const char* name;
    FaultErrors errors;
    int result;
    std::function<int()> call;
  } cases[] = {
      {"read", FaultErrors::Io, SQLITE_IOERR_READ,
       [&] { return file->pMethods->xRead(file, page.data(), kPageSize, kPageSize); }},
      {"write on a full disk", FaultErrors::NoSpace, SQLITE_FULL,
       [&] { return file->pMethods->xWrite(file, page.data(), kPageSize, kPageSize); }},
      {"write on a failing device", FaultErrors::Io, SQLITE_IOERR_WRITE,
       [&] { return file->pMethods->xWrite(file, page.data(), kPageSize, kPageSize); }},
      {"truncate", FaultErrors::Io, SQLITE_IOERR_TRUNCATE, [&] { return file->pMethods->xTruncate(file, kPageSize); }},
      {"sync", FaultErrors::NoSpace, SQLITE_IOERR_FSYNC,
       [&] { return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL); }},
      {"size", FaultErrors::Io, SQLITE_IOERR_FSTAT, [&] { return file->pMethods->xFileSize(file, &size); }},
      {"lock without locks left", FaultErrors::NoSpace, SQLITE_BUSY,
       [&] { return file->pMethods->xLock(file, SQLITE_LOCK_SHARED); }},
      {"lock on a failing device", FaultErrors::Io, SQLITE_IOERR_LOCK,
       [&] { return file->pMethods->xLock(file, SQLITE_LOCK_SHARED); }},
      {"unlock", FaultErrors::Io, SQLITE_IOERR_UNLOCK,
       [&] { return file->pMethods->xUnlock(file, SQLITE_LOCK_NONE); }},
      {"reserved lock test", FaultErrors::Io, SQLITE_IOERR_CHECKRESERVEDLOCK,
       [&] { return file->pMethods->xCheckReservedLock(file, &flag); }},
      {"open", FaultErrors::NoSpace, SQLITE_CANTOPEN,
       [&] {
         // Filling the handle with 0xAB shows that a failed open sets pMethods to null rather than
         // leaving old bytes there; SQLite calls xClose on a file with non-null pMethods.
         std::memset(other.data(), 0xAB, other.size());
         int rc = vfs->xOpen(vfs, bystander.c_str(), otherFile, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE, nullptr);
         EXPECT_EQ(otherFile->pMethods, nullptr);
         return rc;
       }},
      {"delete", FaultErrors::Io, SQLITE_IOERR_DELETE, [&] { return vfs->xDelete(vfs, bystander.c_str(), 0); }},
      {"full path name", FaultErrors::Io, SQLITE_CANTOPEN,
       [&] { return vfs->xFullPathname(vfs, bystander.c_str(), static_cast<int>(fullPath.size()), fullPath.data()); }},
      // A failing stat() reads as "no such file" in the unix VFS.
      {"existence test", FaultErrors::Io, SQLITE_OK,
       [&] {
         int rc = vfs->xAccess(vfs, bystander.c_str(), SQLITE_ACCESS_EXISTS, &flag);
         EXPECT_EQ(flag, 0);
         return rc;
       }},
      {"write to a temporary file", FaultErrors::NoSpace, SQLITE_FULL,
       [&] { return tempFile->pMethods->xWrite(tempFile, page.data(), 512, 0); }},
  };
  for (const Case& fault : cases) {
    SCOPED_TRACE(fault.name);
    int result;
    {
      // Operation 1 is the first call made under the plan, so each case fails exactly the call it
      // makes.
      ArmedPlan plan({1, fault.errors, Kavo::FaultMode::Once});
      result = fault.call();
      EXPECT_EQ(Kavo::FaultInjection::report().failures, 1u);
    }
    EXPECT_EQ(result, fault.result);
  }
  sqlite3_int64 tempSize = -1;
  EXPECT_EQ(tempFile->pMethods->xFileSize(tempFile, &tempSize), SQLITE_OK);
  // The failed temporary write left the file empty, so the write was never passed on.
  EXPECT_EQ(tempSize, 0);
  tempFile->pMethods->xClose(tempFile);

  EXPECT_EQ(readBytes(bystander), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(c.scalar(kContentQuery), expected);
  EXPECT_EQ(c.scalar("PRAGMA integrity_check"), "ok");
}

// A commit with the rollback journal on disk, failing at each of its file operations in turn:
// the database opened afterwards (rolling back a hot journal through the codec) holds either the
// old or the new content, never a mixture.
TEST_F(CodecVfsTest, CommitFailingAtAnyOperationLeavesTheOldOrTheNewContent) {
  {
    // Sixty rows keep the file small, since the commit below is repeated once for each file
    // operation it performs.
    Connection writer(path_, &kAes128Key);
    fillDatabase(writer, 60);
  }
  const std::vector<std::uint8_t> original = readBytes(path_);
  const std::string journal = path_ + "-journal";
  std::string before, after;
  {
    Connection c(path_, &kAes128Key, SQLITE_OPEN_READONLY);
    before = c.scalar(kContentQuery);
  }
  struct Case {
    const char* journalMode;
    Kavo::FaultErrors errors;
    Kavo::FaultMode mode;
  } cases[] = {
      {"DELETE", Kavo::FaultErrors::Io, Kavo::FaultMode::FromThenOn},
      {"DELETE", Kavo::FaultErrors::NoSpace, Kavo::FaultMode::Once},
      {"TRUNCATE", Kavo::FaultErrors::NoSpace, Kavo::FaultMode::FromThenOn},
      {"TRUNCATE", Kavo::FaultErrors::Io, Kavo::FaultMode::Once},
  };
  for (const Case& fault : cases) {
    // Opening, the update and the commit; the connection is closed within the plan.
    auto update = [&] {
      Connection c(path_, &kAes128Key, SQLITE_OPEN_READWRITE);
      c.exec(std::string("PRAGMA journal_mode = ") + fault.journalMode +
             "; PRAGMA synchronous = FULL; BEGIN; "
             "UPDATE t SET v = 'CHANGED-' || id || '-' || hex(zeroblob(120)); COMMIT");
    };
    std::uint64_t operations = 0;
    {
      // Plan number 0 makes this a counting run: the update succeeds, and the report gives how
      // many operations it took.
      ArmedPlan counting({0, fault.errors, fault.mode});
      update();
      operations = Kavo::FaultInjection::report().operations;
    }
    {
      Connection c(path_, &kAes128Key, SQLITE_OPEN_READONLY);
      after = c.scalar(kContentQuery);
    }
    // The counting run committed, so this is the new content each faulted run may end with.
    ASSERT_NE(after, before);
    ASSERT_GT(operations, 20u);
    for (std::uint64_t n = 1; n <= operations; ++n) {
      SCOPED_TRACE(std::string(fault.journalMode) + " journal, operation " + std::to_string(n));
      // Each run starts from the original file with no journal left over from the last one.
      std::filesystem::remove(journal);
      KavoTest::writeBytes(path_, original);
      {
        ArmedPlan plan({n, fault.errors, fault.mode});
        update();
        ASSERT_GE(Kavo::FaultInjection::report().failures, 1u);
      }
      // Opened read-write so that a hot journal left by the failed commit can be rolled back.
      Connection c(path_, &kAes128Key, SQLITE_OPEN_READWRITE);
      const std::string content = c.scalar(kContentQuery);
      EXPECT_TRUE(content == before || content == after) << content;
      EXPECT_EQ(c.scalar("PRAGMA integrity_check"), "ok");
    }
    // Restores the original file so that the next case's counting run starts from the old content.
    std::filesystem::remove(journal);
    KavoTest::writeBytes(path_, original);
  }
}

}  // namespace
