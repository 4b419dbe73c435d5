// The sink of preview mode: prints every address record, alias definition and word list it
// receives to the run's log, one block of lines per item.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "log/KavoLog.h"
#include "output/DbCreator.h"

namespace Kavo {

class LoggingDbCreator : public DbCreator {
 public:
  explicit LoggingDbCreator(Log& log) : log_(log) {}

  void addField(FieldPtr field) override;
  // Throws std::logic_error "Output-only value undefined for record" when an output-only field
  // has no value (after printing the lines before it).
  void addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) override;
  bool addAlias(FieldPtr field, const std::u16string& canonical, const std::vector<std::u16string>& aliases) override;
  void addWordList(FieldPtr field, const std::set<std::u16string>& words) override;

 private:
  void printField(const Field& field, const std::u16string& value);

  Log& log_;
  std::uint32_t nameWidth_ = 0;
  std::int32_t recordCount_ = 0;
  std::map<std::string, std::int32_t> aliasCounts_;
};

}  // namespace Kavo
