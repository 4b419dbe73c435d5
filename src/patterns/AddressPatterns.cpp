/*
 * Builds the patterns document from UTF-16 text: it parses the text against the configuration
 * schema, requires the root element AddressPatterns and copies four of the root's attributes into
 * members.
 */
#include "patterns/AddressPatterns.h"

#include <xercesc/dom/DOMElement.hpp>

#include <stdexcept>
#include <string_view>

#include "BuildConfig.h"
#include "platform/Text.h"
#include "xml/SchemaFile.h"
#include "xml/XmlElements.h"
#include "xml/XmlParser.h"

namespace Kavo {

AddressPatterns::AddressPatterns(const std::u16string& text) {
  // The parser is stored as a member, so the document it parsed outlives the constructor and its
  // Pattern elements can be read later.
  parser = std::make_shared<Vessik::XmlParser>(KAVO_CONFIG_NAMESPACE, Vessik::findSchemaFile());
  parser->parseText(text);
  const xercesc::DOMElement* root = parser->getRootElement();
  if (!root) throw std::runtime_error("Null XML document");
  const std::u16string_view tag(root->getTagName());
  if (tag != u"AddressPatterns")
    throw std::invalid_argument("Address patterns XML has invalid root node \"" + toNarrow(tag) + "\"");
  name = Vessik::getAttributeString(root, u"name");
  version = Vessik::getAttributeString(root, u"version");
  allowMultipleResponseDefault = Vessik::getBoolAttribute(root, u"allowMultipleResponseDefault");
  removeWordsInParentheses = Vessik::getBoolAttribute(root, u"removeWordsInParentheses");
}

}  // namespace Kavo
