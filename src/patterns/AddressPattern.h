// One address pattern: the lines of components the matching engine reads, the fields it returns,
// fixed output values and filter values. Copying a pattern shares its components; deepCopy gives
// the copy components of its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "definition/Field.h"
#include "patterns/Component.h"

namespace Kavo {

// Orders fields by their narrow names, byte-wise.
struct FieldNameLess {
  bool operator()(const FieldPtr& a, const FieldPtr& b) const { return a->name() < b->name(); }
};

class AddressPattern {
 public:
  std::string name;
  std::int32_t variant = 0;
  std::string type;
  std::uint32_t levelOfSort = 0;
  bool isFinal = false;
  std::uint32_t maxNumRecords = 0;
  bool isTopToBottom = false;
  bool allowMultipleResponse = false;
  bool removeWordsInParentheses = false;
  std::vector<ComponentLine> lines;
  // The transport field, when there is one, is first.
  std::vector<FieldPtr> outputFields;
  bool hasTransportField = false;
  // Field name to the fixed value returned for it.
  std::map<std::string, std::u16string> staticValues;
  std::map<FieldPtr, std::u16string, FieldNameLess> filters;

  // Puts field in front of the output fields. Throws std::logic_error "Transport field is already
  // set" when the pattern has one.
  void setTransportField(const FieldPtr& field);
  void addOutputField(const FieldPtr& field) { outputFields.push_back(field); }
  // Stores value under the field's name, replacing an earlier one.
  void setStaticValue(const FieldPtr& field, const std::u16string& value) { staticValues[field->name()] = value; }

  // Every component of every line, in line and document order.
  std::vector<ComponentPtr> components() const;
  std::size_t componentCount() const;

  // A copy whose components are copies too, linked to their new neighbours on each line.
  AddressPattern deepCopy() const;
};

}  // namespace Kavo
