#include "input/LineMeasurements.h"

#include "input/CharRules.h"
#include "platform/CharClassesTables.h"

namespace Kavo {

LineMeasurements::LineMeasurements(const std::vector<Field*>& fields) {
  slots_.reserve(fields.size());
  for (Field* field : fields) slots_.emplace_back(field);
}

void LineMeasurements::stageNewValue(Slot& slot, std::u16string_view value) {
  slot.measure = measureAndCheck(value);
  slot.values[slot.committed ^ 1].assign(value);
  slot.staged = true;
}

void LineMeasurements::stageRange(std::size_t i, std::u16string_view lower, std::u16string_view upper) {
  Slot& slot = slots_[i];
  slot.measure = measureAndCheck(lower);
  slot.upper = measureAndCheck(upper);
  slot.staged = true;
}

void LineMeasurements::commit(std::set<char16_t>& nonOcr) {
  for (Slot& slot : slots_) {
    if (!slot.staged) continue;
    slot.staged = false;
    slot.field->updateStatistics(slot.measure);
    if (slot.ranged)
      slot.field->updateMaxLength(slot.upper);
    else
      slot.committed ^= 1;
  }
  for (char16_t c : nonOcr_) nonOcr.insert(c);
  nonOcr_.clear();
}

void LineMeasurements::discard() {
  for (Slot& slot : slots_) slot.staged = false;
  nonOcr_.clear();
}

}  // namespace Kavo
