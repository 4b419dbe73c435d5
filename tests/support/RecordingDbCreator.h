// A sink for loader tests that keeps, as readable text, everything it receives: each address
// record as "NAME=value;..." over the registry's fields, each alias line, each word list and the
// order of the calls. It can reject canonical values and fail after a number of records.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "sinks/DbCreator.h"

namespace KavoTest {

class RecordingDbCreator : public Kavo::DbCreator {
 public:
  void addField(Kavo::FieldPtr field) override { calls.push_back("field " + field->name()); }

  bool addAlias(Kavo::FieldPtr field, const std::u16string& canonical,
                const std::vector<std::u16string>& list) override {
    std::string text = field->name() + ":" + Kavo::toNarrow(canonical) + "=";
    for (size_t i = 0; i < list.size(); ++i) text += (i ? "|" : "") + Kavo::toNarrow(list[i]);
    aliases.push_back(text);
    return knownCanonicals.empty() || knownCanonicals.count(canonical) > 0;
  }

  void addAddressRecord(const Kavo::DbRecord& record, const Kavo::OutputOnlyValues& outputOnly) override {
    if (failAfterRecords >= 0 && records.size() >= static_cast<size_t>(failAfterRecords))
      throw std::runtime_error("Sink is full");
    std::string text;
    for (const auto& [name, field] : registry().fields()) {
      if (field->isWordListField()) continue;
      std::u16string value;
      if (field->isOutputOnlyField()) {
        auto found = outputOnly.find(name);
        if (found != outputOnly.end()) value = found->second;
      } else {
        value = record.getValueText(*field);
      }
      text += name + "=" + Kavo::toNarrow(value) + ";";
    }
    records.push_back(text);
  }

  void addWordList(Kavo::FieldPtr field, const std::set<std::u16string>& words) override {
    std::vector<std::string>& list = wordLists[field->name()];
    for (const auto& w : words) list.push_back(Kavo::toNarrow(w));
  }

  void updateFieldStatistics() override { calls.push_back("statistics"); }
  void beginAliases(Kavo::FieldPtr field) override { calls.push_back("begin " + field->name()); }
  void endAliases(Kavo::FieldPtr field) override { calls.push_back("end " + field->name()); }

  std::set<std::u16string> knownCanonicals;  // empty: every canonical value is accepted
  int failAfterRecords = -1;                  // addAddressRecord throws once this many are stored
  std::vector<std::string> records, aliases, calls;
  std::map<std::string, std::vector<std::string>> wordLists;
};

}  // namespace KavoTest
