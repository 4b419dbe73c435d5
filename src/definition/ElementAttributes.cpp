#include "definition/ElementAttributes.h"

#include <exception>

#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

BoolAttribute boolAttribute(const AttributeText& text) {
  BoolAttribute attribute{text, std::nullopt};
  if (text) attribute.value = Vessik::convertToBool(*text);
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

bool requireBool(const BoolAttribute& attribute, std::string_view name) {
  if (!attribute.text) Vessik::throwMissingAttribute(name);
  if (!attribute.value) Vessik::throwInvalidBoolean(name);
  return *attribute.value;
}

std::uint32_t requireNumber(const NumberAttribute& attribute, std::string_view name) {
  if (!attribute.text) Vessik::throwMissingAttribute(name);
  if (!attribute.value) Vessik::throwInvalidUnsigned(name);
  return *attribute.value;
}

char charAttribute(const AttributeText& text, std::string_view name) {
  return Vessik::convertToChar(text ? toNarrow(*text) : std::string(), name);
}

}  // namespace Kavo
