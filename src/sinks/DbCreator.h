// The directory data sink: receives the fields, address records, aliases and word lists that the
// loaders read, and in compile mode builds the search indexes. It owns the run's field registry.
//
// Calls come in this order: addField for every address field; addAddressRecord per record;
// updateFieldStatistics; per alias file beginAliases, addAlias per line, endAliases;
// updateFieldStatistics; per word-list file addField then addWordList; updateFieldStatistics;
// createIndexes (compile mode); finish; destruction. On a failure the run destroys the sink
// without calling finish.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "definition/DbRecord.h"
#include "definition/Field.h"
#include "definition/FieldRegistry.h"
#include "sinks/DbInfo.h"

namespace Kavo {

class AddressPattern;

// Output-only values of one record: narrow field name to value.
using OutputOnlyValues = std::map<std::string, std::u16string>;

class DbCreator {
 public:
  explicit DbCreator(DbInfo info = {});
  virtual ~DbCreator() = default;
  DbCreator(const DbCreator&) = delete;
  DbCreator& operator=(const DbCreator&) = delete;

  // A new field, after it received its slot and before it joins the registry.
  virtual void addField(FieldPtr field) = 0;
  // False when the canonical value is not a value of the field.
  virtual bool addAlias(FieldPtr field, const std::u16string& canonical, const std::vector<std::u16string>& aliases) = 0;
  virtual void addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) = 0;
  // The words of a word-list field, unique and in ascending order of code units.
  virtual void addWordList(FieldPtr field, const std::set<std::u16string>& words) = 0;
  virtual void updateFieldStatistics() {}
  virtual void createIndexes(const std::vector<AddressPattern>& patterns);
  virtual void beginAliases(FieldPtr field);
  virtual void endAliases(FieldPtr field);
  // Completes the output; called by the run once, after every other operation succeeded and
  // before destruction; throws on failure. A sink destroyed without it discards its output.
  virtual void finish() {}

  // The field registry (rules and messages of FieldRegistry).
  FieldPtr createField(const std::string& name, const FieldProperties& properties) {
    return registry_.createField(name, properties);
  }
  FieldPtr getField(const std::string& name) const { return registry_.getField(name); }
  FieldRegistry& registry() { return registry_; }
  const FieldRegistry& registry() const { return registry_; }

  const DbInfo& dbInfo() const { return info_; }

 protected:
  DbInfo info_;

 private:
  FieldRegistry registry_;
};

}  // namespace Kavo
