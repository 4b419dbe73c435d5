// Small address patterns documents for tests, and a field registry with one field of every kind.
#pragma once

#include <string>

#include "definition/FieldRegistry.h"
#include "patterns/AddressPattern.h"

namespace KavoTest {

// CITY, STREET, ZIP: query fields; HOUSENUM: ranged ("-"); UNIT: value field; NAME: case-sensitive
// value field; PHONE: output-only; STATE: word-list field.
inline void addPatternTestFields(Kavo::FieldRegistry& r) {
  for (const char* name : {"CITY", "STREET", "ZIP"}) r.createField(name, {.isQueryField = true});
  r.createField("HOUSENUM", {.isRanged = true, .rangeDelimiter = '-'});
  r.createField("UNIT", {});
  r.createField("NAME", {.isCaseSensitive = true});
  r.createField("PHONE", {.isOutputOnlyField = true});
  r.createField("STATE", {.isWordListField = true});
}

inline const std::string kPatternsRoot =
    R"(<AddressPatterns xmlns="urn:tamsic:kavo:config:1" name="Test patterns" version="2.1")"
    R"( allowMultipleResponseDefault="true" removeWordsInParentheses="false">)";

// A whole document around the given "Pattern" elements.
inline std::string patternsDocument(const std::string& patterns) {
  return "<?xml version=\"1.0\"?>\n" + kPatternsRoot + patterns + "</AddressPatterns>";
}

// A "Component" element with the required attributes (minFuzzyMatchLevel "Default" unless extra
// gives one) and any extra ones.
inline std::string comp(const std::string& field, unsigned searchOrder, const std::string& extra = "") {
  const bool ownLevel = extra.find("minFuzzyMatchLevel=") != std::string::npos;
  return "<Component searchOrder=\"" + std::to_string(searchOrder) + "\"" +
         (ownLevel ? "" : " minFuzzyMatchLevel=\"Default\"") + (extra.empty() ? "" : " " + extra) + ">" + field +
         "</Component>";
}

// A "NoiseChars" or "NoiseLines" element.
inline std::string noise(const std::string& element, const std::string& name, unsigned min, unsigned max) {
  return "<" + element + " minQuantity=\"" + std::to_string(min) + "\" maxQuantity=\"" + std::to_string(max) +
         "\">" + name + "</" + element + ">";
}
inline std::string chars(const std::string& name, unsigned min, unsigned max) { return noise("NoiseChars", name, min, max); }
inline std::string lines(const std::string& name, unsigned min, unsigned max) { return noise("NoiseLines", name, min, max); }

inline std::string line(const std::string& content) { return "<Line>" + content + "</Line>"; }

inline const std::string kDefaultOutput = "<Output><Field>UNIT</Field></Output>";

// A "Pattern" element named name with the given address block content and the other children.
inline std::string pattern(const std::string& name, const std::string& block, const std::string& rest = kDefaultOutput,
                           const std::string& attributes = R"(levelOfSort="1" isFinal="false" maxNumRecords="5")") {
  return "<Pattern name=\"" + name + "\" " + attributes + "><AddressBlock>" + block + "</AddressBlock>" + rest +
         "</Pattern>";
}

// A pattern's components line by line, as "CITY1 STREET2 | ZIP3": each component's field name
// followed by its search order, lines separated by " |".
inline std::string layout(const Kavo::AddressPattern& p) {
  std::string text;
  for (const Kavo::ComponentLine& line : p.lines) {
    if (!text.empty()) text += " |";
    for (const Kavo::ComponentPtr& c : line)
      text += (text.empty() ? "" : " ") + c->name() + std::to_string(c->searchOrder);
  }
  return text;
}

}  // namespace KavoTest
