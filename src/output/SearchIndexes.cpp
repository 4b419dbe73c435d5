/*
 * Plans the search indexes for a set of address patterns. Each pattern's non-word-list components
 * are ordered by searchOrder. Then either consecutive query fields form pair indexes, or the first
 * field gets a single-field index. Names are deduplicated across patterns, and the first entry for
 * a name wins.
 */
#include "output/SearchIndexes.h"

#include <algorithm>
#include <unordered_set>

namespace Kavo {

std::string pairIndexName(const std::string& a, const std::string& b) {
  // std::string compares as unsigned bytes; a prefix counts as smaller.
  return a < b ? "Index_" + a + b : "Index_" + b + a;
}

std::vector<SearchIndex> planSearchIndexes(const std::vector<AddressPattern>& patterns) {
  std::vector<SearchIndex> plan;
  std::unordered_set<std::string> names;
  auto add = [&](std::string name, const FieldPtr& first, const FieldPtr& second) {
    if (names.insert(name).second) plan.push_back({std::move(name), first, second});
  };

  std::vector<ComponentPtr> searched;
  for (const AddressPattern& pattern : patterns) {
    searched.clear();
    for (const ComponentLine& line : pattern.lines) {
      for (const ComponentPtr& component : line) {
        if (!component->field->isWordListField()) searched.push_back(component);
      }
    }
    if (searched.empty()) continue;
    // stable_sort keeps line order among components with equal searchOrder.
    std::stable_sort(searched.begin(), searched.end(),
                     [](const ComponentPtr& a, const ComponentPtr& b) { return a->searchOrder < b->searchOrder; });

    if (searched.size() >= 2 && searched[1]->field->isQueryField()) {
      // Only searched[k] is tested. With positions 1 and 2 query fields and 3 not, the pairs (0,1)
      // and (1,2) are added.
      for (std::size_t k = 1; k < searched.size() && searched[k]->field->isQueryField(); ++k) {
        const FieldPtr& a = searched[k - 1]->field;
        const FieldPtr& b = searched[k]->field;
        add(pairIndexName(a->name(), b->name()), a, b);
      }
    } else {
      const FieldPtr& a = searched[0]->field;
      add("Index_" + a->name(), a, nullptr);
    }
  }
  return plan;
}

}  // namespace Kavo
