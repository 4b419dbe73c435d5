// The sink of validate mode: accepts everything and stores nothing; the loaders' checks are the
// whole validation. It never throws.
#pragma once

#include "output/DbCreator.h"

namespace Kavo {

class ValidatingDbCreator : public DbCreator {
 public:
  void addField(FieldPtr) override {}
  bool addAlias(FieldPtr, const std::u16string&, const std::vector<std::u16string>&) override { return true; }
  void addAddressRecord(const DbRecord&, const OutputOnlyValues&) override {}
  void addWordList(FieldPtr, const std::set<std::u16string>&) override {}
};

}  // namespace Kavo
