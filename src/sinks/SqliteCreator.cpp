/*
 * Builds the encrypted SQLite data file under a temporary name beside the target, inside one
 * transaction opened by the constructor. finish commits, closes and renames the file to its final
 * name; destruction or any failure before that removes the temporary file instead. Each field
 * becomes a FieldProps row plus columns of AddressRecords1 (key columns, one row per distinct key)
 * or AddressRecords2 (other values and the Key1To2 link), or a WordList table of its own. The
 * first record makes startRecords fix the column lists and prepared inserts; after that only
 * word-list fields may be added, and aliases go to per-field Alias tables.
 */
#include "sinks/SqliteCreator.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "patterns/SearchIndexes.h"
#include "platform/FaultInjection.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"
#include "sqlite/SqlText.h"
#include "sqlite/SqliteError.h"

namespace Kavo {

namespace {

const char kCreateDbInfo[] =
    "CREATE TABLE DbInfo "
    "(DataName TEXT NOT NULL,DataVersion TEXT NOT NULL,CompilerVersion TEXT NOT NULL,"
    "CompileDate TEXT NOT NULL,CompileTime TEXT NOT NULL,ExpireDate TEXT,"
    "IsForMobile INT NOT NULL)";

// The statistic columns, from MinLength onward, may be NULL: a row gets them only from
// updateFieldStatistics.
const char kCreateFieldProps[] =
    "CREATE TABLE FieldProps "
    "(Name TEXT NOT NULL,IsRanged INT NOT NULL,RangeDelimiter INT NOT NULL,IsQueryField INT NOT NULL,"
    "IsNormalizeField INT NOT NULL,IsOutputOnlyField INT NOT NULL,"
    "IsCaseSensitive INT NOT NULL,AllowLeadingAlphaNoise INT NOT NULL,AllowMissingTrailingAlpha INT NOT NULL,"
    "AllowTrailingAlphaNoise INT NOT NULL,"
    "AllowTrailingDashNoise INT NOT NULL,AllowTrailingSlashNoise INT NOT NULL,AllowTransposedAlpha INT NOT NULL,"
    "MinLength INT, MaxLength INT, MinWords INT, MaxWords INT, HasDigit INT, HasAlpha INT, HasPunct INT)";

// Names the 13 columns that addField fills, leaving the statistics NULL.
const char kInsertFieldProps[] =
    "INSERT INTO FieldProps "
    "(Name,IsRanged,RangeDelimiter,IsQueryField,IsNormalizeField,IsOutputOnlyField,IsCaseSensitive,"
    "AllowLeadingAlphaNoise,AllowMissingTrailingAlpha,"
    "AllowTrailingAlphaNoise,AllowTrailingDashNoise,AllowTrailingSlashNoise,AllowTransposedAlpha)"
    " VALUES ";

// A ranged field is stored as three text columns, its name with each suffix in this order. The
// parameter binding in addAddressRecord follows the same order.
const char* const kRangedSuffixes[] = {"_LowerBound", "_UpperBound", "_RangeType"};

std::string formatDate(const DateTime& t) {
  char text[40];
  // A zero DateTime, such as an expire date of none, formats as "0000-00-00" and is stored as
  // text, not NULL.
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.year, t.month, t.day);
  return text;
}

std::string formatTime(const DateTime& t) {
  char text[24];
  std::snprintf(text, sizeof text, "%02u:%02u", t.hour, t.minute);
  return text;
}

// Flags enter the SQL text as the literals 1 and 0.
const char* flag(bool value) { return value ? "1" : "0"; }

// 1 upper and lower, 2 upper only, 3 lower only, 0 neither.
int alphaClass(const Field& field) {
  if (field.hasUpper()) return field.hasLower() ? 1 : 2;
  return field.hasLower() ? 3 : 0;
}

constexpr char kTemporarySuffix[] = ".partial";
constexpr std::size_t kRunIdDigits = 16;
constexpr std::size_t kMaxNameBytes = 255;  // longest file name (one path component) on Linux

// The part of the data file's name that starts its temporary names: the whole name, or as much of
// it as leaves room for the run id and the suffix within one file name.
std::string temporaryPrefix(const std::string& dataFileName) {
  // 255 - 1 for the dot - 16 - 8 for ".partial" leaves 230 bytes, so a longer name is cut there
  // and the whole temporary name stays within 255 bytes.
  const std::size_t room = kMaxNameBytes - 1 - kRunIdDigits - (sizeof kTemporarySuffix - 1);
  return dataFileName.substr(0, room);
}

// "<data file>.<16 hex digits>.partial": a name that only the run that created it uses.
// Creates the file exclusively (empty, which SQLite takes as a new database) and returns its name.
// When the folder does not let it be created, the name is returned anyway: opening the database
// there fails with SQLite's own "Cannot create database" reason.
std::string createTemporaryFile(const std::string& fileName) {
  static const char kHex[] = "0123456789abcdef";
  const std::filesystem::path target(fileName);
  const std::string start = (target.parent_path() / temporaryPrefix(target.filename().native())).native();
  std::random_device random;
  std::string name;
  for (int attempt = 0; attempt < 16; ++attempt) {
    // Two draws fill the high and low halves, and the process id is mixed in so that concurrent
    // runs also differ by process.
    std::uint64_t id = (static_cast<std::uint64_t>(random()) << 32) ^ random() ^ static_cast<std::uint64_t>(::getpid());
    name = start + ".";
    // Writes exactly 16 lower-case hex digits, lowest nibble first, the shape that
    // isTemporaryFileName accepts.
    for (std::size_t i = 0; i < kRunIdDigits; ++i) name += kHex[(id >> (4 * i)) & 0xF];
    name += kTemporarySuffix;
    // A simulated open failure ends the attempts as a real one would, leaving its error in errno.
    if (int fault = FaultInjection::check(FileOp::Open)) {
      errno = fault;
      break;
    }
    // O_EXCL fails with EEXIST when the name is taken, so no two runs share a file. Only that
    // error retries, with a new id, up to 16 times.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd != -1) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  return name;
}

}  // namespace

bool SqliteCreator::isTemporaryFileName(const std::string& dataFileName, const std::string& candidate) {
  const std::string suffix = kTemporarySuffix;
  // "<data file>.partial", the fixed name of earlier versions.
  if (candidate == dataFileName + suffix) return true;
  const std::string prefix = temporaryPrefix(dataFileName);
  const std::size_t size = prefix.size() + 1 + kRunIdDigits + suffix.size();
  // Otherwise the name must be exactly the prefix, a dot, 16 hex digits and the suffix. isxdigit
  // also accepts upper-case digits, which createTemporaryFile never writes.
  if (candidate.size() != size || candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate[prefix.size()] != '.' || candidate.compare(size - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  for (std::size_t i = prefix.size() + 1; i < size - suffix.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(candidate[i]))) return false;
  return true;
}

SqliteCreator::SqliteCreator(DbInfo info, const std::string& password, Log& log)
    : DbCreator(std::move(info)), log_(log) {
  const std::string& fileName = info_.fileName;
  if (fileName.empty()) throw std::invalid_argument("Empty DbInfo fileName parameter");
  // An existing data file is an error before any temporary file is made.
  if (fileExists(fromNativePath(fileName))) {
    throw std::logic_error("Cannot create database, " + displayPath(fileName) + " already exists");
  }
  // Runs before this run's own temporary file exists, so the scan cannot remove it.
  removeLeftoverTemporaryFiles();
  tempName_ = createTemporaryFile(fileName);

  // Set before createFixedTables writes it into DbInfo.
  info_.compilerVersion = GetProgramVersion().text();

  try {
    // Opens through the page codec, switches to extended result codes and sets the key.
    db_ = openEncryptedDatabase(tempName_, DatabaseAccess::Create);
    // A double-quoted name is an identifier only: a name that is no column must fail, not turn
    // into a string literal (which would, for example, index a constant).
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // The key is already set, so the codec's reserved bytes count when the page size is fixed.
    // Journal and temporary files stay in memory: the codec encrypts only the main file.
    execute("PRAGMA page_size = 8192");
    // Durability is traded for speed: the whole build is one transaction in a file that any
    // failure discards, and only the renamed file is the result.
    execute("PRAGMA synchronous = OFF");
    execute("PRAGMA journal_mode = MEMORY");
    execute("PRAGMA temp_store = MEMORY");
    // A negative cache size is in KiB: 65536 KiB, which is 64 MiB of page cache.
    execute("PRAGMA cache_size = -65536");
    // Every write belongs to this one transaction until the END TRANSACTION in finish.
    execute("BEGIN TRANSACTION");
    createFixedTables(password);
  } catch (...) {
    // No destructor runs for a throwing constructor, so the connection and the temporary file are
    // cleaned up here.
    discard();
    throw;
  }
}

SqliteCreator::~SqliteCreator() {
  // A sink destroyed without a successful finish keeps no output. discard sets finished_, so this
  // cleanup runs only once.
  if (!finished_) discard();
}

void SqliteCreator::discard() noexcept {
  // Prepared statements are released before the connection they belong to.
  insert1_.reset();
  insert2_.reset();
  db_.reset();  // closing with the transaction open rolls it back
  removeTemporaryFile(tempName_);
  // Marks the sink done: the destructor then does nothing, and a later finish throws.
  finished_ = true;
}

void SqliteCreator::removeTemporaryFile(const std::string& name) noexcept {
  // A successful removal is silent, and an empty name has nothing to remove.
  if (name.empty() || removeFile(fromNativePath(name))) return;
  // The method is noexcept, so a warning that cannot be logged is dropped rather than thrown.
  try {
    log_.CreateLogLine(LogLevel::Warning) << u"Cannot remove temporary file " << fromNativePath(name);
  } catch (...) {
    // Logging is best effort here: the run is already ending through its own error.
  }
}

void SqliteCreator::removeLeftoverTemporaryFiles() {
  namespace fs = std::filesystem;
  const fs::path target(info_.fileName);
  const std::string base = target.filename().native();
  fs::path folder = target.parent_path();
  // A bare file name means the current folder.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // The error_code overloads make an unreadable folder or entry end the scan instead of throwing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& entry = it->path();
    // Compared by bare file names against the data file's own name.
    if (isTemporaryFileName(base, entry.filename().native())) removeTemporaryFile(entry.native());
  }
}

// Each call prepares, runs and drops one statement.
void SqliteCreator::execute(const std::string& sql) { SqliteCommand(db_.get(), sql).execute(); }

void SqliteCreator::createFixedTables(const std::string& password) {
  execute("CREATE TABLE Password (Decompiler TEXT NOT NULL)");
  // The password is stored as text in a one-row table of its own.
  execute("INSERT INTO Password (Decompiler) VALUES (" + quoteLiteral(password) + ")");

  execute(kCreateDbInfo);
  std::string insert =
      "INSERT INTO DbInfo (DataName,DataVersion,CompilerVersion,CompileDate,CompileTime,ExpireDate,"
      "IsForMobile) VALUES (";
  // Six text values in column order; the expire date is formatted even when it is zero.
  for (const std::string& text :
       {info_.dataName, info_.dataVersion, info_.compilerVersion, formatDate(info_.compileDateTime),
        formatTime(info_.compileDateTime), formatDate(info_.expireDateTime)}) {
    insert += quoteLiteral(text) + ",";
  }
  // IsForMobile is always 0 here.
  insert += "0)";
  execute(insert);

  execute(kCreateFieldProps);
  // As an INTEGER PRIMARY KEY, Key1To2 is the rowid, which sqlite3_last_insert_rowid reports after
  // each insert into this table.
  execute("CREATE TABLE AddressRecords1 (Key1To2 INTEGER PRIMARY KEY AUTOINCREMENT)");
  // Each row links to its key row in AddressRecords1 through Key1To2; addField adds the value
  // columns of both tables.
  execute("CREATE TABLE AddressRecords2 (Key1To2 INTEGER)");
}

void SqliteCreator::addField(FieldPtr field) {
  // Once startRecords has built its inserts, the record columns are fixed. Word-list fields have
  // no record column and may still arrive later.
  if (!field->isWordListField() && recordsStarted()) {
    throw std::logic_error("Cannot add field after address records have been added");
  }
  const Field& f = *field;
  const AllowFlags& a = f.allowFlags();
  std::string insert = kInsertFieldProps;
  insert += '(';
  insert += quoteLiteral(f.name());
  insert += ',';
  insert += flag(f.isRanged());
  insert += ',';
  // Example: a '-' delimiter is written as 45.
  insert += std::to_string(static_cast<int>(f.rangeDelimiter()));  // the code unit value, 0 for none
  // The same order as the column list of kInsertFieldProps after RangeDelimiter.
  for (bool value : {f.isQueryField(), f.isNormalizeField(), f.isOutputOnlyField(), f.isCaseSensitive(),
                     a.allowLeadingAlphaNoise, a.allowMissingTrailingAlpha, a.allowTrailingAlphaNoise,
                     a.allowTrailingDashNoise, a.allowTrailingSlashNoise, a.allowTransposedAlpha}) {
    insert += ",";
    insert += flag(value);
  }
  insert += ")";
  execute(insert);

  if (f.isWordListField()) {
    // A word-list field gets only its own table, named after it, and no record column.
    execute("CREATE TABLE " + quoteIdentifier("WordList_" + f.name()) + " (Value TEXT NOT NULL)");
    return;
  }
  // DEFAULT '' fills the new column for rows that already exist and for inserts that leave it out.
  const std::string alter = std::string("ALTER TABLE AddressRecords") + (isAddressRecords1Column(f) ? "1" : "2") + " ADD ";
  if (f.isRanged()) {
    for (const char* suffix : kRangedSuffixes) {
      execute(alter + quoteIdentifier(f.name() + suffix) + " TEXT DEFAULT ''");
    }
  } else {
    execute(alter + quoteIdentifier(f.name()) + " TEXT DEFAULT ''");
  }
}

void SqliteCreator::startRecords() {
  std::string columns1, columns2;
  auto append = [](std::string& list, const std::string& name) {
    if (!list.empty()) list += ",";
    list += quoteIdentifier(name);
  };
  std::vector<std::size_t> keySlots;
  std::vector<RecordColumn> columns;
  std::size_t valueSlots = 0, rangedSlots = 0;
  // One pass over the registry fixes the column order of both inserts and the parameter layout
  // that addAddressRecord follows. Example: one key field and one ranged field give
  // AddressRecords1 one placeholder and AddressRecords2 three, plus one for Key1To2.
  for (const auto& [name, field] : registry().fields()) {
    if (field->isWordListField()) continue;
    const auto slot = static_cast<std::size_t>(field->id());
    if (field->isRanged()) {
      for (const char* suffix : kRangedSuffixes) append(columns2, name + suffix);
      columns.push_back({RecordColumn::Kind::Ranged, slot, {}});
      // Highest slot + 1 is the shortest record.rangedValues that addAddressRecord accepts before
      // it indexes the vector.
      rangedSlots = std::max(rangedSlots, slot + 1);
    } else if (field->isOutputOnlyField()) {
      append(columns2, name);
      // Output-only values come from the caller's map by name, so their slot is unused.
      columns.push_back({RecordColumn::Kind::OutputOnly, 0, name});
    } else if (isAddressRecords1Column(*field)) {
      append(columns1, name);
      keySlots.push_back(slot);
      valueSlots = std::max(valueSlots, slot + 1);
    } else {
      append(columns2, name);
      columns.push_back({RecordColumn::Kind::Value, slot, {}});
      valueSlots = std::max(valueSlots, slot + 1);
    }
  }
  // Example: placeholders(3) gives "?,?,?".
  auto placeholders = [](std::size_t count) {
    std::string marks;
    for (std::size_t i = 0; i < count; ++i) marks += i == 0 ? "?" : ",?";
    return marks;
  };
  std::size_t params2 = 0;
  for (const RecordColumn& c : columns) params2 += c.kind == RecordColumn::Kind::Ranged ? 3 : 1;

  // Both statements are prepared before any member changes, so a failure here leaves records not
  // started.
  auto insert1 = std::make_unique<SqliteCommand>(
      db_.get(), "INSERT INTO AddressRecords1 (" + columns1 + ") VALUES (" + placeholders(keySlots.size()) + ")");
  auto insert2 = std::make_unique<SqliteCommand>(
      db_.get(), "INSERT INTO AddressRecords2 (" + columns2 + ",Key1To2) VALUES (" + placeholders(params2) + ",?)");

  keySlots_ = std::move(keySlots);
  columns2_ = std::move(columns);
  valueSlotsNeeded_ = valueSlots;
  rangedSlotsNeeded_ = rangedSlots;
  params1_.assign(keySlots_.size(), {});
  params2_.assign(params2, {});
  insert2_ = std::move(insert2);
  insert1_ = std::move(insert1);  // records have started from here on
}

void SqliteCreator::addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) {
  if (!recordsStarted()) startRecords();
  // One check against the highest slots lets the loops below index both vectors directly.
  if (record.values.size() < valueSlotsNeeded_ || record.rangedValues.size() < rangedSlotsNeeded_) {
    throw std::out_of_range("Address record has fewer values than fields");
  }

  // The key: the query and normalize values in field order, a newline before each value once the
  // key is no longer empty.
  key_.clear();
  for (std::size_t i = 0; i < keySlots_.size(); ++i) {
    const std::u16string& value = record.values[keySlots_[i]];
    if (!key_.empty()) key_.push_back(u'\n');
    key_ += value;
    // params1_ and params2_ hold views into record and outputOnly, which are used only before this
    // call returns.
    params1_[i] = value;
  }

  // p walks params2_ in the order that startRecords laid out the placeholders, three for each
  // ranged column.
  std::size_t p = 0;
  for (const RecordColumn& column : columns2_) {
    switch (column.kind) {
      case RecordColumn::Kind::Value:
        params2_[p++] = record.values[column.slot];
        break;
      case RecordColumn::Kind::Ranged: {
        const RangedValue& ranged = record.rangedValues[column.slot];
        params2_[p++] = ranged.lowerBound;
        params2_[p++] = ranged.upperBound;
        params2_[p++] = rangeTypeLetter(ranged.rangeType);
        break;
      }
      case RecordColumn::Kind::OutputOnly: {
        auto it = outputOnly.find(column.outputName);
        // A missing output-only value is bound as empty text.
        params2_[p++] = it == outputOnly.end() ? std::u16string_view() : std::u16string_view(it->second);
        break;
      }
    }
  }

  std::int32_t id;
  // The previous record's key is tried first, which skips the hash lookup for a run of records
  // with the same key.
  if (haveLastKey_ && lastKey_ == key_) {
    id = lastId_;
  } else {
    if (const std::int32_t* known = keyIds_.find(key_)) {
      id = *known;
    } else {
      // A new key adds one AddressRecords1 row; its rowid becomes the Key1To2 of every later
      // record with that key.
      insert1_->execute(std::span<const std::u16string_view>(params1_));
      id = static_cast<std::int32_t>(sqlite3_last_insert_rowid(db_.get()));
      keyIds_.insert(key_, id);
    }
    // lastKey_ holds a copy, because key_ is rebuilt by the next call.
    lastKey_.assign(key_);
    haveLastKey_ = true;
    lastId_ = id;
  }
  // The id binds the trailing placeholder, the Key1To2 column.
  insert2_->execute(std::span<const std::u16string_view>(params2_), std::span<const std::int32_t>(&id, 1));
}

bool SqliteCreator::addAlias(FieldPtr field, const std::u16string& canonical,
                             const std::vector<std::u16string>& aliases) {
  const std::string& name = field->name();
  // Only AddressRecords1 columns are checked: the canonical value must occur there, and the index
  // that beginAliases creates serves the lookup. Other fields accept any canonical value.
  if (isAddressRecords1Column(*field)) {
    const std::string column = quoteIdentifier(name);
    SqliteCommand select(db_.get(),
                         "SELECT " + column + " FROM AddressRecords1 WHERE (" + column + "=?) LIMIT 1");
    select.execute({std::u16string_view(canonical)});
    // When no row matches, the column text is empty, so the alias is rejected and no table is
    // created.
    if (select.columnText().empty()) return false;
  }
  const std::string table = quoteIdentifier("Alias_" + name);
  // The table is created on a field's first accepted alias; aliasTables_ remembers which tables
  // exist.
  if (aliasTables_.count(name) == 0) {
    execute("CREATE TABLE " + table + " (CanonicalValue TEXT NOT NULL,AliasValue TEXT NOT NULL)");
    aliasTables_.insert(name);
  }
  // One statement serves every alias of this call, and each execution binds the canonical value
  // and one alias.
  SqliteCommand insert(db_.get(), "INSERT INTO " + table + " (CanonicalValue,AliasValue) VALUES (?,?)");
  for (const std::u16string& alias : aliases) insert.execute({std::u16string_view(canonical), alias});
  return true;
}

void SqliteCreator::addWordList(FieldPtr field, const std::set<std::u16string>& words) {
  // addField created this table when the word-list field arrived.
  SqliteCommand insert(db_.get(), "INSERT INTO " + quoteIdentifier("WordList_" + field->name()) + " (Value) VALUES (?)");
  for (const std::u16string& word : words) insert.execute({std::u16string_view(word)});
}

void SqliteCreator::updateFieldStatistics() {
  for (const auto& [name, field] : registry().fields()) {
    const Field& f = *field;
    // A zero MaxLength is taken to mean no value was seen, and then every statistic is written as
    // 0. Each call overwrites the numbers of the one before.
    const bool seen = f.maxLength() != 0;
    auto number = [seen](std::uint64_t value) { return std::to_string(seen ? value : 0); };
    execute("UPDATE FieldProps SET MinLength = " + number(f.minLength()) + ", MaxLength = " + number(f.maxLength()) +
            ", MinWords = " + number(f.minWords()) + ", MaxWords = " + number(f.maxWords()) +
            ", HasDigit = " + number(f.hasDigit()) + ", HasAlpha = " + number(alphaClass(f)) +
            ", HasPunct = " + number(f.hasPunct()) + " WHERE Name = " + quoteLiteral(name));
  }
}

void SqliteCreator::createIndexes(const std::vector<AddressPattern>& patterns) {
  // Indexes cover record columns, which exist only once records have started.
  if (!recordsStarted()) throw std::logic_error("Cannot create indexes unless address records are added");
  // Each planned index covers one or two AddressRecords1 columns.
  for (const SearchIndex& index : planSearchIndexes(patterns)) {
    std::string sql = "CREATE INDEX " + quoteIdentifier(index.name) + " ON AddressRecords1 (" +
                      quoteIdentifier(index.first->name());
    if (index.second) {
      sql += ',';
      sql += quoteIdentifier(index.second->name());
    }
    execute(sql + ")");
    auto line = log_.CreateLogLine(LogLevel::Info);
    line << u"Created index for " << index.first->wideName();
    if (index.second) line << u" and " << index.second->wideName();
  }
  // Lets queries go from a key row to its AddressRecords2 rows without scanning that table.
  execute("CREATE INDEX Index_Key1To2 ON AddressRecords2 (Key1To2)");
  log_.CreateLogLine(LogLevel::Info) << u"Created index for table linking";
  execute("ANALYZE");
  log_.CreateLogLine(LogLevel::Info) << u"Analyzed indexes for query planner";
}

void SqliteCreator::beginAliases(FieldPtr field) {
  if (!recordsStarted()) throw std::logic_error("Cannot create index unless address records are added");
  if (!isAddressRecords1Column(*field)) return;
  // A temporary index so that the canonical-value lookups in addAlias do not scan the table;
  // endAliases drops it.
  execute("CREATE INDEX " + quoteIdentifier("Index_" + field->name()) + " ON AddressRecords1 (" +
          quoteIdentifier(field->name()) + ")");
}

void SqliteCreator::endAliases(FieldPtr field) {
  if (!recordsStarted()) throw std::logic_error("Cannot remove index unless address records are added");
  if (!isAddressRecords1Column(*field)) return;
  // IF EXISTS keeps this from failing when no index of that name is present.
  execute("DROP INDEX IF EXISTS " + quoteIdentifier("Index_" + field->name()));
}

void SqliteCreator::finish() {
  // A second finish, or one after discard, is refused.
  if (finished_) throw std::logic_error("Database is already finished");
  try {
    try {
      execute("END TRANSACTION");
    } catch (const SqliteError& e) {
      // Rethrown with the commit context and the same SQLite code.
      throw SqliteError("Cannot commit database", e.code());
    }
    // sqlite3_close does not close a connection that still has prepared statements, so both are
    // released first.
    insert1_.reset();
    insert2_.reset();
    // Closed here rather than by the owner, so that a failing close is reported.
    int rc = sqlite3_close(db_.get());
    if (rc != SQLITE_OK) throw SqliteError("Cannot close database", rc);
    (void)db_.release();
    // The file gets its final name only after the commit and the close, so the final name never
    // holds a partial database.
    if (!renameReplacing(fromNativePath(tempName_), fromNativePath(info_.fileName))) {
      throw std::runtime_error("Cannot rename " + displayPath(tempName_) + " to " + displayPath(info_.fileName));
    }
  } catch (...) {
    // Cleans up after whichever step failed: the connection if it is still open, and the temporary
    // file.
    discard();
    throw;
  }
  finished_ = true;
}

}  // namespace Kavo
