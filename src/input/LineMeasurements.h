// What one address line adds to its fields' statistics and to the run's non-OCR characters, held
// back until the line is accepted. The loader stages each value as it reads it; an accepted line
// is committed, a rejected one (a later field fails) is discarded and leaves the statistics and
// the set exactly as they were. Built once per file; its buffers are reused for every line, so
// staging allocates only while they grow to the needs of the longest values. A refused value is a
// returned reason (see ReasonText.h), never an exception.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "definition/Field.h"
#include "input/CharRules.h"
#include "input/ReasonText.h"
#include "platform/Text.h"

namespace Kavo {

class LineMeasurements {
 public:
  // One staging slot per field reader of the file: fields[i] is the field of slot i.
  explicit LineMeasurements(const std::vector<Field*>& fields);

  // Checks the characters of a value of slot i (as checkValueCharacters) and stages what it adds
  // to the statistics. Null, or the reason "Field contains unprintable character 0x...." for an
  // unprintable unit (valid until the next stage call). A value equal to the slot's last
  // committed value adds nothing new and is not looked at again: streets, cities and ZIP codes
  // repeat over many lines in a row.
  [[nodiscard]] const char* stageValue(std::size_t i, std::u16string_view value) {
    Slot& slot = slots_[i];
    if (sameText(value, slot.values[slot.committed])) return nullptr;
    return stageNewValue(slot, value);
  }

  // The same for a ranged value of slot i: both bounds are checked, the lower bound goes into the
  // statistics and the upper bound's length only raises maxLength.
  [[nodiscard]] const char* stageRange(std::size_t i, std::u16string_view lower, std::u16string_view upper);

  // The line was accepted: folds everything staged since the last commit or discard into the
  // fields and into nonOcr.
  void commit(std::set<char32_t>& nonOcr);

  // The line was rejected: drops everything staged.
  void discard();

 private:
  struct Slot {
    explicit Slot(Field* f) : field(f), ranged(f->isRanged()) {}
    Field* field;
    bool ranged;              // a ranged slot; a value slot remembers its last committed value
    bool staged = false;
    ValueMeasure measure;     // staged statistics (the lower bound of a ranged value)
    ValueMeasure upper;       // ranged: the staged upper bound's measure
    // Value slots: the last committed value and the staged one take turns in the two buffers,
    // so a commit copies nothing.
    std::u16string values[2];
    unsigned committed = 0;  // index of the last committed value
  };

  // Measures a value into measure and checks its characters, staging its non-OCR units; null or
  // the reason. The character check and the statistics both look at every unit: the value is
  // measured once and the check runs only when some unit is not an OCR character. Inline: it
  // runs for every new value.
  const char* measureAndCheck(std::u16string_view value, ValueMeasure& measure) {
    measure = Field::measureValue(value);
    if (measure.allFlags & CharTables::kOcr) return nullptr;
    if (!(measure.allFlags & CharTables::kPrint)) return unprintableValueReason(value, reason_);
    checkValueCharacters(value, nonOcr_);  // every unit is printable: only collects
    return nullptr;
  }
  const char* stageNewValue(Slot& slot, std::u16string_view value);

  std::vector<Slot> slots_;
  std::u32string nonOcr_;  // the staged values' non-OCR code points, repeats included
  ReasonText reason_;
};

}  // namespace Kavo
