#include "sinks/ValidatingDbCreator.h"

#include "patterns/SearchIndexes.h"

namespace Kavo {

void ValidatingDbCreator::addField(FieldPtr field) {
  // The database writer checks canonical values only for the fields of AddressRecords1.
  if (!isAddressRecords1Column(*field) || field->id() < 0) return;
  if (aliasedFields_.count(field->name()) == 0) return;
  kept_[field->name()] = FieldValues{static_cast<std::size_t>(field->id()), {}, nullptr};
}

void ValidatingDbCreator::addAddressRecord(const DbRecord& record, const OutputOnlyValues&) {
  for (auto& [name, kept] : kept_) {
    if (kept.slot >= record.values.size()) continue;
    const std::u16string& value = record.values[kept.slot];
    // Sorted data repeats the previous record's value; elements keep their address in the set.
    if (kept.last && sameText(*kept.last, value)) continue;
    auto it = kept.values.find(value);  // a lookup allocates nothing; only a new value is copied
    if (it == kept.values.end()) it = kept.values.insert(value).first;
    kept.last = &*it;
  }
}

bool ValidatingDbCreator::addAlias(FieldPtr field, const std::u16string& canonical,
                                   const std::vector<std::u16string>&) {
  auto it = kept_.find(field->name());
  if (it == kept_.end()) return true;
  // The writer reads the matching value back and takes an empty text for "no such value".
  return !canonical.empty() && it->second.values.count(canonical) != 0;
}

}  // namespace Kavo
