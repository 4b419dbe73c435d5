// kavo-inspect: looks inside a directory data file (".kavo") through the page codec, with the
// database key of the build's settings. It only reads.
//
//   kavo-inspect FILE.kavo                  tables and their row counts, one "name<TAB>count" line each
//   kavo-inspect FILE.kavo --sql "SELECT…"  runs one read-only query; rows tab-separated, UTF-8
//   kavo-inspect FILE.kavo --dump TABLE     the rows of a table, tab-separated
//
// NULL prints as an empty field. Exit code 0 on success, 1 with a message on standard error
// when the file cannot be opened or decrypted or the query fails.
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "output/EncryptedDatabase.h"
#include "output/SqliteError.h"

namespace {

const char* kUsage =
    "Usage: kavo-inspect FILE.kavo [--sql \"SELECT ...\" | --dump TABLE]\n";

struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

std::string quoteIdentifier(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

void prepare(sqlite3* db, const std::string& sql, Statement& statement) {
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement.handle,
                              &tail);
  if (rc != SQLITE_OK) {
    throw std::runtime_error(std::string("Cannot prepare query - ") + sqlite3_errmsg(db));
  }
  if (statement.handle == nullptr) throw std::runtime_error("Empty query");
  for (; tail != nullptr && *tail != '\0'; ++tail) {
    if (*tail != ' ' && *tail != '\t' && *tail != '\n' && *tail != '\r' && *tail != ';') {
      throw std::runtime_error("Only one statement may be given");
    }
  }
  if (!sqlite3_stmt_readonly(statement.handle)) {
    throw std::runtime_error("Only read-only queries are allowed");
  }
}

// Runs a prepared query and prints its rows; a failing step throws.
void printRows(sqlite3* db, Statement& statement) {
  const int columns = sqlite3_column_count(statement.handle);
  std::string line;
  int rc;
  while ((rc = sqlite3_step(statement.handle)) == SQLITE_ROW) {
    line.clear();
    for (int i = 0; i < columns; ++i) {
      if (i > 0) line += '\t';
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, i));
      if (text != nullptr) line.append(text, static_cast<std::size_t>(sqlite3_column_bytes(statement.handle, i)));
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (rc != SQLITE_DONE) {
    throw std::runtime_error(std::string("Query failed - ") + sqlite3_errmsg(db));
  }
}

std::vector<std::string> tableNames(sqlite3* db) {
  Statement statement;
  prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", statement);
  std::vector<std::string> names;
  int rc;
  while ((rc = sqlite3_step(statement.handle)) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement.handle, 0)));
  }
  if (rc != SQLITE_DONE) {
    throw std::runtime_error(std::string("Cannot read the file - ") + sqlite3_errmsg(db) +
                             " (wrong key or not a directory data file)");
  }
  return names;
}

void listTables(sqlite3* db) {
  for (const std::string& name : tableNames(db)) {
    Statement statement;
    prepare(db, "SELECT count(*) FROM " + quoteIdentifier(name), statement);
    if (sqlite3_step(statement.handle) != SQLITE_ROW) {
      throw std::runtime_error("Cannot count the rows of " + name + " - " + sqlite3_errmsg(db));
    }
    std::printf("%s\t%lld\n", name.c_str(),
                static_cast<long long>(sqlite3_column_int64(statement.handle, 0)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string sql;
  if (args.size() == 3 && args[1] == "--sql") {
    sql = args[2];
  } else if (args.size() == 3 && args[1] == "--dump") {
    sql = "SELECT * FROM " + quoteIdentifier(args[2]);
  } else if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fputs(kUsage, stderr);
    return 1;
  }
  const std::string& path = args[0];
  try {
    Kavo::SqliteHandle db = Kavo::openEncryptedDatabase(path, Kavo::DatabaseAccess::ReadOnly);
    // Reading the schema first tells a file that does not decrypt from a bad query.
    tableNames(db.get());
    if (sql.empty()) {
      listTables(db.get());
    } else {
      Statement statement;
      prepare(db.get(), sql, statement);
      printRows(db.get(), statement);
    }
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "kavo-inspect: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
  return 0;
}
