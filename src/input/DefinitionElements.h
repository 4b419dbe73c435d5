// Small helpers the data-file loaders share for walking the directory definition's elements.
#pragma once

#include <string>
#include <string_view>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace Kavo {

class DirectoryDefinition;

// The root element of the definition's document; std::runtime_error "Null XML document" when the
// definition holds none.
const xercesc::DOMElement* definitionRoot(const DirectoryDefinition& definition);

// The element's tag name as written.
std::u16string_view tagName(const xercesc::DOMElement* element);

// The path of the element's fileName attribute, resolved against the definition folder.
std::u16string dataFilePathOf(const DirectoryDefinition& definition, const xercesc::DOMElement* element);

// The attribute as its single-byte form widened (empty when absent): commentLinePrefix, nullKeyword.
std::u16string singleByteAttribute(const xercesc::DOMElement* element, const std::u16string& name);

// An 8-bit character attribute widened to a code unit.
char16_t charAttribute(const xercesc::DOMElement* element, const std::u16string& name);

}  // namespace Kavo
