// Safe placement of names and texts into SQL statements.
#pragma once

#include <string>
#include <string_view>

namespace Kavo {

// `name` as a quoted SQL identifier: between double quotes, each double quote inside doubled.
// The identifier SQLite sees is exactly `name`.
std::string quoteIdentifier(std::string_view name);

// `text` as an SQL string literal: between single quotes, each single quote inside doubled.
std::string quoteLiteral(std::string_view text);

}  // namespace Kavo
