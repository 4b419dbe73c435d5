/*
 * Stage calls measure and check a value into its slot; commit or discard then ends the line by
 * folding in or dropping the staged measures and non-OCR units.
 */
#include "input/LineMeasurements.h"

namespace Kavo {

LineMeasurements::LineMeasurements(const std::vector<Field*>& fields) {
  slots_.reserve(fields.size());
  for (Field* field : fields) slots_.emplace_back(field);
}

const char* LineMeasurements::stageNewValue(Slot& slot, std::u16string_view value) {
  if (const char* reason = measureAndCheck(value, slot.measure)) return reason;
  // The spare buffer takes the value, and committed moves to it only in commit, so a discard keeps
  // the last committed value for the next comparison.
  slot.values[slot.committed ^ 1].assign(value);
  slot.staged = true;
  return nullptr;
}

const char* LineMeasurements::stageRange(std::size_t i, std::u16string_view lower, std::u16string_view upper) {
  Slot& slot = slots_[i];
  if (const char* reason = measureAndCheck(lower, slot.measure)) return reason;
  if (const char* reason = measureAndCheck(upper, slot.upper)) return reason;
  slot.staged = true;
  return nullptr;
}

void LineMeasurements::commit(std::set<char32_t>& nonOcr) {
  for (Slot& slot : slots_) {
    if (!slot.staged) continue;
    slot.staged = false;
    slot.field->updateStatistics(slot.measure);
    if (slot.ranged)
      slot.field->updateMaxLength(slot.upper);
    else
      slot.committed ^= 1;
  }
  // nonOcr_ keeps repeats, and the set removes them as they are inserted.
  for (char32_t c : nonOcr_) nonOcr.insert(c);
  nonOcr_.clear();
}

void LineMeasurements::discard() {
  for (Slot& slot : slots_) slot.staged = false;
  nonOcr_.clear();
}

}  // namespace Kavo
