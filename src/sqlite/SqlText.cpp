/*
 * Quotes SQL identifiers and literals by wrapping text in one quote character and doubling every
 * copy of it inside.
 */
#include "sqlite/SqlText.h"

namespace Kavo {

namespace {

std::string quoted(std::string_view text, char quote) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back(quote);
  for (char c : text) {
    out.push_back(c);
    // Doubling: a'b as a literal gives 'a''b'.
    if (c == quote) out.push_back(quote);
  }
  out.push_back(quote);
  return out;
}

}  // namespace

std::string quoteIdentifier(std::string_view name) { return quoted(name, '"'); }

std::string quoteLiteral(std::string_view text) { return quoted(text, '\''); }

}  // namespace Kavo
