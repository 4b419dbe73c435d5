#include "definition/ElementAttributes.h"

#include <stdexcept>

#include "platform/Text.h"
#include "xml/XmlElements.h"
#include "xml/XmlParseError.h"

namespace Kavo {

BoolAttribute boolAttribute(const AttributeText& text) {
  BoolAttribute attribute{text, std::nullopt};
  if (!text) return attribute;
  std::u16string upper = *text;
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  if (upper == u"TRUE") attribute.value = true;
  if (upper == u"FALSE") attribute.value = false;
  return attribute;
}

NumberAttribute numberAttribute(const AttributeText& text) {
  NumberAttribute attribute{text, std::nullopt};
  if (!text) return attribute;
  try {
    attribute.value = Vessik::convertToUnsigned(*text);
  } catch (const std::exception&) {
  }
  return attribute;
}

namespace {

template <class T>
T require(const TypedAttribute<T>& attribute, std::string_view name, const char* malformed) {
  if (!attribute.text) throw std::invalid_argument("Attribute " + std::string(name) + " does not exist");
  if (!attribute.value) throw Vessik::XmlParseError(malformed + std::string(name));
  return *attribute.value;
}

}  // namespace

bool requireBool(const BoolAttribute& attribute, std::string_view name) {
  return require(attribute, name, "Invalid Boolean value for attribute ");
}

std::uint32_t requireNumber(const NumberAttribute& attribute, std::string_view name) {
  return require(attribute, name, "Invalid unsigned integer value for attribute ");
}

char charAttribute(const AttributeText& text, std::string_view name) {
  const std::string narrow = text ? toNarrow(*text) : std::string();
  if (narrow.size() != 1) throw std::invalid_argument("Invalid size for char attribute " + std::string(name));
  return narrow[0];
}

}  // namespace Kavo
