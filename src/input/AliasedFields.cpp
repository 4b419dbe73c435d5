/*
 * Collects the names of the fields that alias files are tied to by scanning the child elements of
 * the definition's root, before any data file is read.
 */
#include "input/AliasedFields.h"

#include <xercesc/dom/DOMElement.hpp>

#include "input/DefinitionElements.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

std::set<std::string> aliasedFieldNames(const DirectoryDefinition& definition) {
  std::set<std::string> names;
  for (const xercesc::DOMElement* element = Vessik::findChildElement(definitionRoot(definition), u""); element;
       element = Vessik::findNextSiblingElement(element, u"")) {
    // The names go into a set, so two alias files of the same field give one name.
    if (tagName(element).find(u"AliasFile") == std::u16string_view::npos) continue;
    // The alias loader looks its field up by this same text.
    if (const xercesc::DOMElement* field = Vessik::findChildElement(element, u""))
      names.insert(toNarrow(Vessik::getElementText(field)));
  }
  return names;
}

}  // namespace Kavo
