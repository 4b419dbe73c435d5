/*
 * Derives the AddressRecords1 index plan from the expanded patterns. For each pattern,
 * planSearchIndexes collects the components that are not word-list components and orders them by
 * search order. It then drops those before the first AddressRecords1 column and emits either a
 * chain of pair indexes or one single-column index. A set of names skips any index already
 * planned.
 */
#include "patterns/SearchIndexes.h"

#include <algorithm>
#include <unordered_set>

namespace Kavo {

bool isAddressRecords1Column(const Field& field) {
  return !field.isWordListField() && !field.isRanged() && (field.isQueryField() || field.isNormalizeField());
}

std::string pairIndexName(const std::string& a, const std::string& b) {
  // std::string compares as unsigned bytes; a prefix counts as smaller.
  return a < b ? "Index_" + a + b : "Index_" + b + a;
}

namespace {
// A query field is always a column of AddressRecords1; testing both keeps every pair in that table.
bool isQueryColumn(const Field& field) { return field.isQueryField() && isAddressRecords1Column(field); }
}  // namespace

std::vector<SearchIndex> planSearchIndexes(const std::vector<AddressPattern>& patterns) {
  std::vector<SearchIndex> plan;
  std::unordered_set<std::string> names;
  auto add = [&](std::string name, const FieldPtr& first, const FieldPtr& second) {
    // The first pattern to produce a name wins; a later pair in reverse order yields the same name
    // and is skipped.
    if (names.insert(name).second) plan.push_back({std::move(name), first, second});
  };

  std::vector<ComponentPtr> searched;
  for (const AddressPattern& pattern : patterns) {
    // The buffer is reused across patterns and must start empty for each one.
    searched.clear();
    for (const ComponentLine& line : pattern.lines) {
      for (const ComponentPtr& component : line) {
        if (!component->field->isWordListField()) searched.push_back(component);
      }
    }
    // The sort is stable, so components with equal search order keep their line order.
    std::stable_sort(searched.begin(), searched.end(),
                     [](const ComponentPtr& a, const ComponentPtr& b) { return a->searchOrder < b->searchOrder; });
    // The chain starts at the first column of AddressRecords1.
    auto start = std::find_if(searched.begin(), searched.end(),
                              [](const ComponentPtr& c) { return isAddressRecords1Column(*c->field); });
    searched.erase(searched.begin(), start);
    if (searched.empty()) continue;

    if (searched.size() >= 2 && isQueryColumn(*searched[1]->field)) {
      // The chain stops at the first field that is not a query field. With S1 and S2 query fields
      // and S3 not, the pairs are (S0,S1) and (S1,S2). S0 itself need not be a query field.
      for (std::size_t k = 1; k < searched.size() && isQueryColumn(*searched[k]->field); ++k) {
        const FieldPtr& a = searched[k - 1]->field;
        const FieldPtr& b = searched[k]->field;
        add(pairIndexName(a->name(), b->name()), a, b);
      }
    } else {
      const FieldPtr& a = searched[0]->field;
      // The second column is null to mark a single-column index.
      add("Index_" + a->name(), a, nullptr);
    }
  }
  return plan;
}

}  // namespace Kavo
