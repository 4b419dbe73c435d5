/*
 * The registry's callback sends each new field to addField; the index and alias hooks do nothing
 * unless overridden.
 */
#include "sinks/DbCreator.h"

namespace Kavo {

DbCreator::DbCreator(DbInfo info)
    : info_(std::move(info)), registry_([this](const FieldPtr& field) { addField(field); }) {}

void DbCreator::createIndexes(const std::vector<AddressPattern>&) {}
void DbCreator::beginAliases(FieldPtr) {}
void DbCreator::endAliases(FieldPtr) {}

}  // namespace Kavo
