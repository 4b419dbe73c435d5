// Reading a directory data file in tests: rows of a query, opened read-only through the codec.
#pragma once

#include <string>
#include <vector>

namespace KavoTest {

using Row = std::vector<std::string>;

// Every row of `sql` on the data file at `path`; each value as UTF-8 text, "NULL" for NULL.
std::vector<Row> queryRows(const std::string& path, const std::string& sql);

}  // namespace KavoTest
