// The search indexes that the address patterns need on AddressRecords1.
//
// Each pattern searches its components in ascending search order. Word-list components are left
// out, and so are the components before the first one whose field is a column of
// AddressRecords1 (a word-list component at search order 1 may be followed by a value or ranged
// field, which lives in AddressRecords2). What remains is S0, S1, ... When S1 is a query field,
// the pattern gets one two-column index per neighbouring pair (S0,S1), (S1,S2), ... for as long
// as the later one is a query field; otherwise it gets one index on S0 alone. Every indexed
// column is thus S0 or a query field, both columns of AddressRecords1. An index is named
// "Index_" followed by its field names in byte-wise order without separator; a name that an
// earlier pattern already produced is skipped.
#pragma once

#include <string>
#include <vector>

#include "definition/Field.h"
#include "patterns/AddressPattern.h"

namespace Kavo {

struct SearchIndex {
  std::string name;  // "Index_" + field names
  FieldPtr first;    // the first column (earlier in search order)
  FieldPtr second;   // the second column; null for a single-column index
};

// True when the field has a column of its own name in AddressRecords1: a query or normalize
// field (never a ranged or word-list field).
bool isAddressRecords1Column(const Field& field);

// "Index_" + the byte-wise smaller of a and b, then the other one.
std::string pairIndexName(const std::string& a, const std::string& b);

// The indexes of the patterns, in the order they are to be created, each name once.
std::vector<SearchIndex> planSearchIndexes(const std::vector<AddressPattern>& patterns);

}  // namespace Kavo
