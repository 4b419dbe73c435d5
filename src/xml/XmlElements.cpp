/*
 * Reads a configuration DOM: the finders walk element children or following siblings and stop at
 * the first matching tag, and the typed attribute readers test presence, convert with
 * convertToUnsigned or convertToBool, and report failure through the throw helpers. The converters
 * and helpers are also declared for attribute text read earlier, so both routes produce the same
 * messages.
 */
#include "xml/XmlElements.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMText.hpp>

#include <limits>
#include <stdexcept>

#include "platform/CharClasses.h"
#include "platform/Text.h"
#include "xml/XmlParseError.h"

namespace Vessik {

namespace {

// An empty name matches every element, so the finders then return the first element whatever its
// tag.
bool nameMatches(const xercesc::DOMElement* element, const std::u16string& name) {
  return name.empty() || name == element->getTagName();
}

}  // namespace

xercesc::DOMElement* findChildElement(const xercesc::DOMElement* parent, const std::u16string& name) {
  for (xercesc::DOMElement* child = parent->getFirstElementChild(); child != nullptr;
       child = child->getNextElementSibling()) {
    if (nameMatches(child, name)) return child;
  }
  return nullptr;
}

xercesc::DOMElement* findNextSiblingElement(const xercesc::DOMElement* element, const std::u16string& name) {
  for (xercesc::DOMElement* sibling = element->getNextElementSibling(); sibling != nullptr;
       sibling = sibling->getNextElementSibling()) {
    if (nameMatches(sibling, name)) return sibling;
  }
  return nullptr;
}

std::u16string getElementText(const xercesc::DOMElement* element) {
  for (const xercesc::DOMNode* node = element->getFirstChild(); node != nullptr; node = node->getNextSibling()) {
    if (node->getNodeType() != xercesc::DOMNode::TEXT_NODE) continue;
    const auto* text = static_cast<const xercesc::DOMText*>(node);
    const XMLCh* value = text->getNodeValue();
    // Only the first text node decides: if it is ignorable white space the result is empty, even
    // when a later text node has content.
    if (text->isIgnorableWhitespace() || value == nullptr) return {};
    return value;
  }
  return {};
}

bool hasAttribute(const xercesc::DOMElement* element, const std::u16string& name) {
  return element->hasAttribute(name.c_str());
}

std::string getAttributeString(const xercesc::DOMElement* element, const std::u16string& name) {
  return Kavo::toNarrow(element->getAttribute(name.c_str()));
}

std::u16string getAttributeWString(const xercesc::DOMElement* element, const std::u16string& name) {
  return element->getAttribute(name.c_str());
}

bool getBoolAttribute(const xercesc::DOMElement* element, const std::u16string& name) {
  if (!element->hasAttribute(name.c_str())) throwMissingAttribute(Kavo::toNarrow(name));
  const std::optional<bool> value = convertToBool(element->getAttribute(name.c_str()));
  if (!value) throwInvalidBoolean(Kavo::toNarrow(name));
  return *value;
}

std::uint32_t getUnsignedAttribute(const xercesc::DOMElement* element, const std::u16string& name) {
  if (!element->hasAttribute(name.c_str())) throwMissingAttribute(Kavo::toNarrow(name));
  // Both invalid_argument and out_of_range from the conversion become one XmlParseError naming the
  // attribute. throwInvalidUnsigned never returns, so control cannot fall off the end.
  try {
    return convertToUnsigned(element->getAttribute(name.c_str()));
  } catch (const std::exception&) {
    throwInvalidUnsigned(Kavo::toNarrow(name));
  }
}

std::uint32_t convertToUnsigned(const std::u16string& text) {
  std::size_t i = 0;
  while (i < text.size() && Kavo::isSpaceChar(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const std::size_t firstDigit = i;
  // Accumulate the magnitude as a 64-bit signed number would hold it.
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  std::uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const auto digit = static_cast<std::uint64_t>(text[i] - u'0');
    // Checking before multiplying keeps magnitude at most kLimit: at 922337203685477580 with digit
    // 8, (kLimit-8)/10 equals magnitude and the step gives exactly kLimit, while digit 9
    // overflows. Later digits are still consumed, so the end-of-text test sees past them.
    if (overflow || magnitude > (kLimit - digit) / 10)
      overflow = true;
    else
      magnitude = magnitude * 10 + digit;
  }
  // The order of checks picks the exception: a sign alone is invalid_argument, and overflow wins
  // over trailing text, so "99999999999999999999x" is out_of_range while "12x" is
  // invalid_argument.
  if (i == firstDigit) throw std::invalid_argument("No digits in \"" + Kavo::toNarrow(text) + "\"");
  if (overflow || (!negative && magnitude == kLimit))
    throw std::out_of_range("Number \"" + Kavo::toNarrow(text) + "\" is out of range");
  if (i != text.size())
    throw std::invalid_argument("Extra characters after number in \"" + Kavo::toNarrow(text) + "\"");
  // "-0" passes and returns 0. "-1" and "4294967296" are both out_of_range.
  if ((negative && magnitude != 0) || magnitude > std::numeric_limits<std::uint32_t>::max())
    throw std::out_of_range("Number \"" + Kavo::toNarrow(text) + "\" is not an unsigned 32-bit value");
  return static_cast<std::uint32_t>(magnitude);
}

char getCharAttribute(const xercesc::DOMElement* element, const std::u16string& name) {
  // The size counts UTF-8 bytes, so a single non-ASCII character, which takes two or more bytes,
  // also fails.
  const std::string value = getAttributeString(element, name);
  if (value.size() != 1) throwInvalidCharSize(Kavo::toNarrow(name));
  return value[0];
}

std::optional<bool> convertToBool(std::u16string_view text) {
  std::u16string upper(text);
  // Only ASCII letters are upper-cased, so the match ignores case without any locale. Surrounding
  // white space is kept, so " true" is rejected.
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (upper == u"TRUE") return true;
  if (upper == u"FALSE") return false;
  return std::nullopt;
}

void throwMissingAttribute(std::string_view name, std::string_view detail) {
  throw std::invalid_argument("Attribute " + std::string(name) + " does not exist" + std::string(detail));
}

void throwInvalidBoolean(std::string_view name, std::string_view detail) {
  throw XmlParseError("Invalid Boolean value for attribute " + std::string(name) + std::string(detail));
}

void throwInvalidUnsigned(std::string_view name, std::string_view detail) {
  throw XmlParseError("Invalid unsigned integer value for attribute " + std::string(name) + std::string(detail));
}

void throwInvalidCharSize(std::string_view name, std::string_view detail) {
  throw std::invalid_argument("Invalid size for char attribute " + std::string(name) + std::string(detail));
}

}  // namespace Vessik
