// The fields that the alias files of a directory definition belong to, read from the definition
// alone, before any data file is loaded. The validating sink keeps the values of these fields so
// that it can reject an alias whose canonical value no record holds, as the database writer does.
#pragma once

#include <set>
#include <string>

namespace Kavo {

class DirectoryDefinition;

// The narrow names in the field elements (the first child element) of the definition's alias
// file elements (the root's children whose tag name contains "AliasFile"). An alias file element
// without a field element names none. Throws std::runtime_error "Null XML document" when the
// definition holds no document.
std::set<std::string> aliasedFieldNames(const DirectoryDefinition& definition);

}  // namespace Kavo
