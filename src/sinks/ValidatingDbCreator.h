// The sink of validate mode: stores nothing; the loaders' checks are the validation. So that an
// alias line is reported exactly as a compile would report it, the sink keeps the distinct values
// of the aliased fields whose canonical values the database writer looks up (the query and
// normalize fields, columns of AddressRecords1) and rejects an alias whose canonical value no
// accepted record holds. It never throws.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/Text.h"
#include "sinks/DbCreator.h"

namespace Kavo {

class ValidatingDbCreator : public DbCreator {
 public:
  // Accepts every alias (no field's values are kept).
  ValidatingDbCreator() = default;
  // Keeps the values of the named fields that are query or normalize fields.
  explicit ValidatingDbCreator(std::set<std::string> aliasedFields) : aliasedFields_(std::move(aliasedFields)) {}

  void addField(FieldPtr field) override;
  // False when the field's values are kept and none equals canonical (exact comparison); an
  // empty canonical value is never accepted there. True otherwise.
  bool addAlias(FieldPtr field, const std::u16string& canonical, const std::vector<std::u16string>& aliases) override;
  void addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) override;
  void addWordList(FieldPtr, const std::set<std::u16string>&) override {}

 private:
  struct SameText {
    bool operator()(const std::u16string& a, const std::u16string& b) const { return sameText(a, b); }
  };
  struct FieldValues {
    std::size_t slot;  // the field's slot in DbRecord::values
    std::unordered_set<std::u16string, std::hash<std::u16string>, SameText> values;
    const std::u16string* last = nullptr;  // the previous record's value, an element of values
  };

  std::set<std::string> aliasedFields_;
  std::map<std::string, FieldValues> kept_;  // by narrow field name
};

}  // namespace Kavo
