// Attributes of the directory definition's elements as the definition model keeps them: whether
// an attribute is written, its text, and for Boolean and number attributes the value that text
// reads as. Reading a value that is missing or malformed is deferred to the require functions,
// so that the loaders report it, with its usual message, when they reach the element.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kavo {

// The attribute's text as written; nullopt when the element does not have it.
using AttributeText = std::optional<std::u16string>;

// A Boolean ("true"/"false" in any case) or unsigned 32-bit decimal attribute.
template <class T>
struct TypedAttribute {
  AttributeText text;
  std::optional<T> value;  // nullopt when absent or when the text does not read as a T

  bool isPresent() const { return text.has_value(); }
};
using BoolAttribute = TypedAttribute<bool>;
using NumberAttribute = TypedAttribute<std::uint32_t>;

// The typed attributes of a text (nullopt: absent).
BoolAttribute boolAttribute(const AttributeText& text);
NumberAttribute numberAttribute(const AttributeText& text);

// The value of a required attribute. Absent: std::invalid_argument "Attribute <name> does not
// exist"; malformed: Vessik::XmlParseError "Invalid Boolean value for attribute <name>" or
// "Invalid unsigned integer value for attribute <name>".
bool requireBool(const BoolAttribute& attribute, std::string_view name);
std::uint32_t requireNumber(const NumberAttribute& attribute, std::string_view name);

// A one-character attribute as an 8-bit character: the text's narrow (UTF-8) form must be exactly
// one byte, otherwise (also when absent) std::invalid_argument "Invalid size for char attribute
// <name>".
char charAttribute(const AttributeText& text, std::string_view name);
// The same character widened to a code unit (0x00-0xFF).
inline char16_t charAttributeUnit(const AttributeText& text, std::string_view name) {
  return static_cast<unsigned char>(charAttribute(text, name));
}

}  // namespace Kavo
