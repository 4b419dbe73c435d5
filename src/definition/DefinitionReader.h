// Reads the elements of a directory definition document into the definition model.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

#include "definition/DefinitionModel.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace Kavo {

// Every attribute of the root and of every data-file and field element below it. Throws only the
// expiration date errors of DirectoryDefinition::parseDate, followed by the bad text:
// "Invalid date format, expecting yyyy-mm-dd ("2024/01/05" in attribute expirationDate)";
// everything else the loaders check when they reach the element. The root's tag name is not
// looked at.
DefinitionModel readDefinitionModel(const xercesc::DOMElement* root, const std::u16string& definitionPath);

}  // namespace Kavo
