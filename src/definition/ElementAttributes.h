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

// The errors below start with the fixed text of the attribute rules and go on with what to fix:
// the bad value in double quotes, " in " + where (the element, for example "Field STREET" or
// "DelimitedAddressFile us.csv"; left out when where is empty, because the caller names the
// element itself) and the choices in parentheses.

// The value of a required attribute. Absent: std::invalid_argument "Attribute <name> does not
// exist[ in <where>]"; malformed: Vessik::XmlParseError "Invalid Boolean value for attribute
// <name> "<text>"[ in <where>] (use true or false)" or "Invalid unsigned integer value for
// attribute <name> "<text>"[ in <where>] (use a whole number from 0 to 4294967295)".
bool requireBool(const BoolAttribute& attribute, std::string_view name, std::string_view where = {});
std::uint32_t requireNumber(const NumberAttribute& attribute, std::string_view name, std::string_view where = {});

// A one-character attribute: any one UTF-16 code unit, compared later with decoded data text.
// Empty, absent, longer, or one character above U+FFFF (two units): std::invalid_argument
// "Invalid size for char attribute <name>" followed by the value and what to write instead.
char16_t charAttribute(const AttributeText& text, std::string_view name, std::string_view where = {});

// A character for a message: itself in double quotes when it is printable, otherwise U+XXXX.
std::string describeChar(char16_t c);

}  // namespace Kavo
