// The sink of compile mode: writes the encrypted directory database.
//
// The database is built in one transaction under a temporary name beside the target that only
// this writer uses (DbInfo.fileName + "." + 16 hex digits + ".partial", created exclusively; a
// data file name too long for that keeps only its first 230 bytes in the temporary name).
// finish() commits, closes and renames it to DbInfo.fileName; a writer destroyed without a
// successful finish() closes the connection, which rolls the transaction back, and deletes the
// temporary file. So no incomplete file ever carries the target's name.
//
// The caller makes sure that no other writer of the same DbInfo.fileName is alive (the compile
// run holds a lock on it): the constructor removes the temporary files that writers of that name
// killed earlier left behind. A temporary file that cannot be removed is logged as Warning
// "Cannot remove temporary file <name>".
//
// Tables: Password, DbInfo, FieldProps, AddressRecords1 (one row per distinct key made of the
// query and normalize values, Key1To2 its id), AddressRecords2 (the other values of each record
// and its Key1To2), Alias_<field> per field with aliases, WordList_<field> per word-list field;
// indexes from createIndexes (patterns/SearchIndexes.h). Field names enter SQL as quoted
// identifiers, texts as bound parameters or literals with their quotes doubled.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "log/KavoLog.h"
#include "sinks/DbCreator.h"
#include "sinks/RecordKeyIds.h"
#include "sqlite/EncryptedDatabase.h"
#include "sqlite/SqliteCommand.h"

namespace Kavo {

class SqliteCreator : public DbCreator {
 public:
  // Creates the database with its key, pragmas and fixed tables, and fills in
  // DbInfo.compilerVersion; DbInfo.compileDateTime is the caller's. Throws std::invalid_argument
  // "Empty DbInfo fileName parameter", std::logic_error "Cannot create database, <path> already
  // exists", and Kavo::SqliteError ("Cannot create database", "Cannot set encryption key", statement errors).
  // A failed construction leaves no file behind. The password is stored, never logged.
  SqliteCreator(DbInfo info, const std::string& password, Log& log);
  ~SqliteCreator() override;

  // FieldProps row and the field's columns (or its WordList_ table). Throws std::logic_error
  // "Cannot add field after address records have been added" for a field other than a word-list
  // field once records have started.
  void addField(FieldPtr field) override;
  // The first call prepares the two inserts over the fields known then ("records started").
  // Throws std::invalid_argument "Unknown range type value", Kavo::SqliteError.
  void addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) override;
  // False (nothing stored) when the field is a query or normalize field and no AddressRecords1
  // row holds the canonical value exactly.
  bool addAlias(FieldPtr field, const std::u16string& canonical, const std::vector<std::u16string>& aliases) override;
  void addWordList(FieldPtr field, const std::set<std::u16string>& words) override;
  // Writes every field's statistics into its FieldProps row.
  void updateFieldStatistics() override;
  // The pattern indexes on AddressRecords1, Index_Key1To2 on AddressRecords2, then ANALYZE; logs
  // each step. Throws std::logic_error "Cannot create indexes unless address records are added".
  void createIndexes(const std::vector<AddressPattern>& patterns) override;
  // A temporary index on a query or normalize field's column while its aliases are loaded.
  // Throws std::logic_error "Cannot create index unless address records are added" /
  // "Cannot remove index unless address records are added".
  void beginAliases(FieldPtr field) override;
  void endAliases(FieldPtr field) override;
  // Commits, closes and renames the temporary file to DbInfo.fileName. On failure throws
  // Kavo::SqliteError "Cannot commit database" / "Cannot close database" or std::runtime_error
  // "Cannot rename ...", and leaves neither the temporary file nor a file under the final name.
  // Throws std::logic_error when called a second time.
  void finish() override;

  // The file the database is written to until finish() renames it.
  const std::string& temporaryFileName() const { return tempName_; }

  // Whether `candidate` (a file name without folder) is a temporary file of a writer of the data
  // file named `dataFileName` (without folder).
  static bool isTemporaryFileName(const std::string& dataFileName, const std::string& candidate);

 private:
  // Where a value of AddressRecords2 comes from.
  struct RecordColumn {
    enum class Kind { Value, Ranged, OutputOnly } kind;
    std::size_t slot;         // Value, Ranged: slot in the record
    std::string outputName;   // OutputOnly: key in the output-only values
  };

  bool recordsStarted() const { return insert1_ != nullptr; }
  void execute(const std::string& sql);
  void createFixedTables(const std::string& password);
  void startRecords();
  // Closes the connection (rolling back what is not committed) and deletes the temporary file.
  void discard() noexcept;
  // Removes a temporary file; a failure is logged.
  void removeTemporaryFile(const std::string& name) noexcept;
  void removeLeftoverTemporaryFiles();

  Log& log_;
  std::string tempName_;
  SqliteHandle db_;
  bool finished_ = false;

  // The two record inserts and what feeds them, fixed when records start.
  std::unique_ptr<SqliteCommand> insert1_;
  std::unique_ptr<SqliteCommand> insert2_;
  std::vector<std::size_t> keySlots_;
  std::vector<RecordColumn> columns2_;
  std::size_t valueSlotsNeeded_ = 0;
  std::size_t rangedSlotsNeeded_ = 0;
  std::vector<std::u16string_view> params1_;
  std::vector<std::u16string_view> params2_;

  // Key1To2 of every distinct record key; lookup only, its order is never used.
  RecordKeyIds keyIds_;
  std::u16string key_;      // the key being built, reused per record
  std::u16string lastKey_;  // the previous record's key
  bool haveLastKey_ = false;
  std::int32_t lastId_ = 0;

  std::set<std::string> aliasTables_;
};

}  // namespace Kavo
