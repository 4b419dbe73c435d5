/*
 * Prints each item the loaders send as a header line followed by its own lines. Field names are
 * padded to the widest name that addField has seen, so the colons line up. The sink keeps only
 * that width and its counters, and it accepts every alias.
 */
#include "sinks/LoggingDbCreator.h"

#include <algorithm>
#include <string_view>

#include "platform/Text.h"

namespace Kavo {

namespace {

const char16_t kDashRule[] = u" ----------------------------------------";

// The width of a field's name in the column: its number of characters.
std::uint32_t widthOf(const Field& field) { return static_cast<std::uint32_t>(codePointCount(field.wideName())); }

}  // namespace

// The registry calls this for each new field before the field joins it, so the width covers every
// address field by the first record.
void LoggingDbCreator::addField(FieldPtr field) { nameWidth_ = std::max(nameWidth_, widthOf(*field)); }

void LoggingDbCreator::printField(const Field& field, std::u16string_view value) {
  auto line = log_.CreateLogLine(LogLevel::Info);
  // The column is measured in characters; pad so that the colons line up.
  const std::uint32_t width = widthOf(field);
  // Example: with nameWidth_ at 6, the four-character name City gets two spaces, so its colon
  // falls under the colon of Street.
  if (width < nameWidth_) line << std::u16string(nameWidth_ - width, u' ');
  line << field.wideName() << u": " << value;
}

void LoggingDbCreator::addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) {
  ++recordCount_;
  log_.CreateLogLine(LogLevel::Info) << u"Address Record " << recordCount_ << kDashRule;
  for (const auto& [name, field] : registry().fields()) {
    if (field->isWordListField()) continue;
    if (field->isOutputOnlyField()) {
      auto it = outputOnly.find(name);
      // Output-only values are looked up by the field's narrow name, which is the key of
      // outputOnly.
      printField(*field, it == outputOnly.end() ? std::u16string_view() : std::u16string_view(it->second));
    } else {
      printField(*field, record.getValueText(*field));
    }
  }
}

bool LoggingDbCreator::addAlias(FieldPtr field, const std::u16string& canonical,
                                const std::vector<std::u16string>& aliases) {
  // Counted per narrow field name, so the first alias of each field prints as 1.
  std::int32_t count = ++aliasCounts_[field->name()];
  log_.CreateLogLine(LogLevel::Info) << u"Alias Record " << count << u" for Field " << field->wideName() << kDashRule;
  auto line = log_.CreateLogLine(LogLevel::Info);
  line << u"\"" << canonical << u"\" -> ";
  for (size_t i = 0; i < aliases.size(); ++i) {
    if (i) line << u", ";
    line << u"\"" << aliases[i] << u"\"";
  }
  // Preview never rejects a canonical value.
  return true;
}

void LoggingDbCreator::addWordList(FieldPtr field, const std::set<std::u16string>& words) {
  log_.CreateLogLine(LogLevel::Info) << u"Word List for " << field->wideName() << kDashRule;
  // One log line per word, in the set's ascending order.
  for (const std::u16string& word : words) log_.CreateLogLine(LogLevel::Info) << word;
}

}  // namespace Kavo
