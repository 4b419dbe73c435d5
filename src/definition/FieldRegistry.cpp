/*
 * Keeps the fields of one run by name and gives each new field a slot index. Ranged fields are
 * numbered from nextRangedSlot_ and plain value fields from nextValueSlot_. Word-list and
 * output-only fields get no id here.
 */
#include "definition/FieldRegistry.h"

#include <stdexcept>

namespace Kavo {

FieldPtr FieldRegistry::createField(const std::string& name, const FieldProperties& properties) {
  const char16_t rangeDelimiter = properties.rangeDelimiter;
  if (rangeDelimiter == u'|') throw std::invalid_argument("Cannot use pipe symbol '|' as range delimiter");
  if (rangeDelimiter == u',') throw std::invalid_argument("Cannot use a comma as a range delimiter");
  if (!properties.isRanged && rangeDelimiter != 0)
    throw std::invalid_argument("Non-ranged field cannot have a range delimiter");
  auto field = std::make_shared<Field>(name, properties);
  // The Field is already built at this point, so a property error from its constructor is reported
  // before a duplicate name.
  if (fields_.count(name)) throw std::runtime_error("Field \"" + name + "\" was already created");
  std::uint32_t* counter = nullptr;
  if (properties.isRanged)
    counter = &nextRangedSlot_;
  else if (!properties.isWordListField && !properties.isOutputOnlyField)
    counter = &nextValueSlot_;
  // Example: with two ranged fields already created, the third gets id 2, and nextRangedSlot_ then
  // becomes 3. The id is set before the callback sees the field.
  if (counter) field->setId(static_cast<std::int32_t>(*counter));
  if (onFieldAdded_) onFieldAdded_(field);
  // Incremented only after the callback returns. A throwing callback leaves the counter and the
  // map unchanged, so the next field reuses that slot.
  if (counter) ++*counter;
  fields_.emplace(name, field);
  return field;
}

FieldPtr FieldRegistry::getField(const std::string& name) const {
  auto it = fields_.find(name);
  if (it == fields_.end()) throw std::logic_error("Field \"" + name + "\" does not exist");
  return it->second;
}

}  // namespace Kavo
