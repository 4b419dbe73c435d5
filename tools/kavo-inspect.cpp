// kavo-inspect: looks inside a directory data file (".kavo") through the page codec, with the
// database key of the build's settings. It never changes the file.
//
//   kavo-inspect FILE.kavo [--password X]                   DbInfo, FieldProps, row count per table
//   kavo-inspect FILE.kavo [--password X] --table NAME      the table as CSV with a header line
//   kavo-inspect FILE.kavo [--password X] --sql "SELECT…"   one read-only query, rows as CSV
//   kavo-inspect FILE.kavo [--password X] --export PLAIN.db a plain SQLite copy for other tools
//
// When the file stores a password (for Umbrin), --password must give it. Exit code 0 on
// success, 1 with a message on standard error otherwise.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "sqlite/EncryptedDatabase.h"
#include "sqlite/SqlText.h"

namespace {

const char* kUsage =
    "Usage: kavo-inspect FILE.kavo [--password X] [--table NAME | --sql \"SELECT ...\" | --export PLAIN.db]\n";

struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

void prepare(sqlite3* db, const std::string& sql, Statement& statement) {
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement.handle, &tail) != SQLITE_OK)
    throw std::runtime_error(std::string("Cannot prepare query - ") + sqlite3_errmsg(db));
  if (statement.handle == nullptr) throw std::runtime_error("Empty query");
  for (; tail != nullptr && *tail != '\0'; ++tail)
    if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';')
      throw std::runtime_error("Only one statement may be given");
  if (!sqlite3_stmt_readonly(statement.handle)) throw std::runtime_error("Only read-only queries are allowed");
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// One CSV field: quoted when it holds a comma, a quote or a line break (quotes doubled).
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

// Runs a query and prints a header line and its rows with the separator; a failing step throws.
void printRows(sqlite3* db, const std::string& sql, const char* separator, bool csv, const char* indent = "") {
  Statement statement;
  prepare(db, sql, statement);
  const int columns = sqlite3_column_count(statement.handle);
  auto field = [&](const std::string& text) { return csv ? csvField(text) : text; };
  std::string line = indent;
  for (int i = 0; i < columns; ++i) line += (i ? separator : "") + field(sqlite3_column_name(statement.handle, i));
  std::puts(line.c_str());
  int rc;
  while ((rc = sqlite3_step(statement.handle)) == SQLITE_ROW) {
    line = indent;
    for (int i = 0; i < columns; ++i) line += (i ? separator : "") + field(columnText(statement.handle, i));
    std::puts(line.c_str());
  }
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("Query failed - ") + sqlite3_errmsg(db));
}

std::vector<std::string> tableNames(sqlite3* db) {
  Statement statement;
  prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", statement);
  std::vector<std::string> names;
  int rc;
  while ((rc = sqlite3_step(statement.handle)) == SQLITE_ROW) names.push_back(columnText(statement.handle, 0));
  if (rc != SQLITE_DONE)
    throw std::runtime_error(std::string("Cannot read the file - ") + sqlite3_errmsg(db) +
                             " (wrong key or not a directory data file)");
  return names;
}

bool hasTable(const std::vector<std::string>& names, const char* name) {
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// Refuses to go on unless the password stored for Umbrin (if any) was given.
void checkPassword(sqlite3* db, const std::vector<std::string>& names, const std::string& given) {
  if (!hasTable(names, "Password")) return;
  Statement statement;
  prepare(db, "SELECT Decompiler FROM Password", statement);
  if (sqlite3_step(statement.handle) != SQLITE_ROW) return;
  std::string stored = columnText(statement.handle, 0);
  if (!stored.empty() && stored != given)
    throw std::runtime_error(given.empty() ? "The file is protected by a password: give it with --password"
                                           : "Wrong password");
}

void summary(sqlite3* db, const std::vector<std::string>& names) {
  if (hasTable(names, "DbInfo")) {
    std::puts("DbInfo:");
    printRows(db, "SELECT * FROM DbInfo", "\t", false, "  ");
  }
  if (hasTable(names, "FieldProps")) {
    std::puts("FieldProps:");
    printRows(db, "SELECT * FROM FieldProps", "\t", false, "  ");
  }
  std::puts("Tables:");
  for (const std::string& name : names) {
    Statement statement;
    prepare(db, "SELECT count(*) FROM " + Kavo::quoteIdentifier(name), statement);
    if (sqlite3_step(statement.handle) != SQLITE_ROW)
      throw std::runtime_error("Cannot count the rows of " + name + " - " + sqlite3_errmsg(db));
    std::printf("  %s\t%lld\n", name.c_str(), static_cast<long long>(sqlite3_column_int64(statement.handle, 0)));
  }
}

// Copies the decrypted database page by page into a new plain SQLite file.
void exportPlain(sqlite3* db, const std::string& target) {
  if (std::filesystem::exists(target)) throw std::runtime_error(target + " exists already");
  sqlite3* plain = nullptr;
  int rc = sqlite3_open_v2(Kavo::nonUriPath(target).c_str(), &plain, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::string error;
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(plain, "main", db, "main");
    if (!backup) {
      error = sqlite3_errmsg(plain);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (rc != SQLITE_DONE) error = sqlite3_errstr(rc);
    }
  } else {
    error = sqlite3_errstr(rc);
  }
  sqlite3_close(plain);
  if (!error.empty()) {
    std::filesystem::remove(target);
    throw std::runtime_error("Cannot export to " + target + " - " + error);
  }
  std::printf("Exported to %s\n", target.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0].empty() || args[0][0] == '-') {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string path = args[0];
  std::string password, action, value;
  for (size_t i = 1; i < args.size(); i += 2) {
    bool known = args[i] == "--password" || args[i] == "--table" || args[i] == "--sql" || args[i] == "--export";
    if (!known || i + 1 >= args.size() || (args[i] != "--password" && !action.empty())) {
      std::fputs(kUsage, stderr);
      return 1;
    }
    if (args[i] == "--password") {
      password = args[i + 1];
    } else {
      action = args[i];
      value = args[i + 1];
    }
  }
  try {
    Kavo::SqliteHandle db = Kavo::openEncryptedDatabase(path, Kavo::DatabaseAccess::ReadOnly);
    std::vector<std::string> names = tableNames(db.get());
    checkPassword(db.get(), names, password);
    if (action.empty()) {
      summary(db.get(), names);
    } else if (action == "--table") {
      printRows(db.get(), "SELECT * FROM " + Kavo::quoteIdentifier(value), ",", true);
    } else if (action == "--sql") {
      printRows(db.get(), value, ",", true);
    } else {
      exportPlain(db.get(), value);
    }
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "kavo-inspect: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
  return 0;
}
