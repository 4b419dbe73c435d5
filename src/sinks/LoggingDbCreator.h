// The sink of preview mode: prints every address record, alias definition and word list it
// receives to the run's log, one block of lines per item.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "log/KavoLog.h"
#include "sinks/DbCreator.h"

namespace Kavo {

class LoggingDbCreator : public DbCreator {
 public:
  explicit LoggingDbCreator(Log& log) : log_(log) {}

  void addField(FieldPtr field) override;
  // An output-only field without an entry in outputOnly (an address file that does not carry
  // it) is printed with an empty value, as the database writer stores it.
  void addAddressRecord(const DbRecord& record, const OutputOnlyValues& outputOnly) override;
  bool addAlias(FieldPtr field, const std::u16string& canonical, const std::vector<std::u16string>& aliases) override;
  void addWordList(FieldPtr field, const std::set<std::u16string>& words) override;

 private:
  void printField(const Field& field, std::u16string_view value);

  Log& log_;
  std::uint32_t nameWidth_ = 0;  // the longest field name, in characters (code points)
  std::int32_t recordCount_ = 0;
  std::map<std::string, std::int32_t> aliasCounts_;
};

}  // namespace Kavo
