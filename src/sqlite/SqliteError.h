// Kavo::SqliteError: a failed SQLite call. The message names the step that failed and, for a
// non-zero result code, SQLite's description of the code and the code itself:
// "Cannot prepare command - SQL logic error (1)".
#pragma once

#include <exception>
#include <string>

namespace Kavo {

class SqliteError : public std::exception {
 public:
  // `code` is the value SQLite returned (extended codes keep their full value). A code of 0
  // leaves the context text alone.
  SqliteError(const std::string& context, int code);

  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int code_;
  std::string message_;
};

}  // namespace Kavo
