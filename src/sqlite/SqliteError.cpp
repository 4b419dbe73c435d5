/*
 * Builds the message once: the context, then SQLite's description and the number for a non-zero
 * code.
 */
#include "sqlite/SqliteError.h"

#include <sqlite3.h>

namespace Kavo {

SqliteError::SqliteError(const std::string& context, int code) : code_(code), message_(context) {
  if (code != 0) {
    message_ += " - ";
    message_ += sqlite3_errstr(code);
    message_ += " (";
    message_ += std::to_string(code);
    message_ += ")";
  }
}

}  // namespace Kavo
