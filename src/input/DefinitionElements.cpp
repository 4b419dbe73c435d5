/*
 * Reads the definition's XML through the Vessik helpers: the root element, tag names, the resolved
 * data-file path, and attributes widened to UTF-16 code units.
 */
#include "input/DefinitionElements.h"

#include <stdexcept>

#include <xercesc/dom/DOMElement.hpp>

#include "definition/DirectoryDefinition.h"
#include "input/DataFile.h"
#include "xml/XmlElements.h"
#include "xml/XmlParser.h"

namespace Kavo {

const xercesc::DOMElement* definitionRoot(const DirectoryDefinition& definition) {
  // getRootElement is reached only once a parser is known to exist.
  if (!definition.parser()) throw std::runtime_error("Null XML document");
  return definition.parser()->getRootElement();
}

std::u16string_view tagName(const xercesc::DOMElement* element) { return element->getTagName(); }

std::u16string dataFilePathOf(const DirectoryDefinition& definition, const xercesc::DOMElement* element) {
  return dataFilePath(definition.definitionFolder(), Vessik::getAttributeString(element, u"fileName"));
}

std::u16string singleByteAttribute(const xercesc::DOMElement* element, const std::u16string& name) {
  if (!Vessik::hasAttribute(element, name)) return std::u16string();
  return widenSingleByte(Vessik::getAttributeWString(element, name));
}

char16_t charAttribute(const xercesc::DOMElement* element, const std::u16string& name) {
  // Where char is signed, the cast through unsigned char stops a byte above 0x7F from
  // sign-extending: byte 0xE9 becomes U+00E9, not U+FFE9.
  return static_cast<unsigned char>(Vessik::getCharAttribute(element, name));
}

}  // namespace Kavo
