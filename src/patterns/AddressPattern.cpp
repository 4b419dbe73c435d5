/*
 * Copies and flattens an address pattern's component lines, and records the transport field as the
 * first output field.
 */
#include "patterns/AddressPattern.h"

#include <stdexcept>

namespace Kavo {

void AddressPattern::setTransportField(const FieldPtr& field) {
  if (hasTransportField) throw std::logic_error("Transport field is already set");
  // The transport field goes to the front, so it is output first; a second call throws instead of
  // adding another.
  outputFields.insert(outputFields.begin(), field);
  hasTransportField = true;
}

std::vector<ComponentPtr> AddressPattern::components() const {
  std::vector<ComponentPtr> all;
  // componentCount makes one extra pass so the flattened vector allocates only once.
  all.reserve(componentCount());
  for (const ComponentLine& line : lines) all.insert(all.end(), line.begin(), line.end());
  return all;
}

std::size_t AddressPattern::componentCount() const {
  std::size_t count = 0;
  for (const ComponentLine& line : lines) count += line.size();
  return count;
}

AddressPattern AddressPattern::deepCopy() const {
  AddressPattern copy = *this;
  for (ComponentLine& line : copy.lines) {
    for (ComponentPtr& component : line) {
      // The member-wise copy shares Component objects with the original; cloning each one keeps
      // edits to the copy separate.
      component = std::make_shared<Component>(*component);
    }
    // Neighbours are relinked by position: a line's links always follow its order.
    for (std::size_t i = 0; i < line.size(); ++i) {
      line[i]->previous = i > 0 ? std::weak_ptr<Component>(line[i - 1]) : std::weak_ptr<Component>();
      line[i]->next = i + 1 < line.size() ? std::weak_ptr<Component>(line[i + 1]) : std::weak_ptr<Component>();
    }
  }
  return copy;
}

}  // namespace Kavo
