// The fields of one run, unique by name and ordered by byte-wise comparison of their names, and
// the two slot counters that give each new field its place in a record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "definition/Field.h"

namespace Kavo {

class FieldRegistry {
 public:
  // Called with each new field after it has its slot and before it is entered; when it throws,
  // the field is not entered and the exception reaches the caller of createField.
  using FieldAdded = std::function<void(const FieldPtr&)>;

  explicit FieldRegistry(FieldAdded onFieldAdded = {}) : onFieldAdded_(std::move(onFieldAdded)) {}

  // Checks the delimiter, builds the field (its property rules apply), refuses a name that
  // exists, assigns the slot, tells the sink, enters the field. Throws std::invalid_argument,
  // std::logic_error or std::runtime_error with the user message.
  FieldPtr createField(const std::string& name, const FieldProperties& properties);

  // The field of that exact name; std::logic_error "Field \"name\" does not exist" otherwise.
  FieldPtr getField(const std::string& name) const;

  // Iteration in name order.
  const std::map<std::string, FieldPtr>& fields() const { return fields_; }

  std::uint32_t valueSlotCount() const { return nextValueSlot_; }
  std::uint32_t rangedSlotCount() const { return nextRangedSlot_; }

 private:
  FieldAdded onFieldAdded_;
  std::map<std::string, FieldPtr> fields_;
  std::uint32_t nextValueSlot_ = 0;
  std::uint32_t nextRangedSlot_ = 0;
};

}  // namespace Kavo
