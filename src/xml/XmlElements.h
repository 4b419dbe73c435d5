// Finding elements and reading attributes of a configuration document, with the fixed messages
// the program reports. Names are compared with the tag name as written (prefix included,
// case-sensitive). Narrow results are UTF-8.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace Vessik {

// First child element of parent named name (any name when name is empty); null when none.
xercesc::DOMElement* findChildElement(const xercesc::DOMElement* parent, const std::u16string& name);

// First following sibling element of element named name (any name when empty); null when none.
xercesc::DOMElement* findNextSiblingElement(const xercesc::DOMElement* element, const std::u16string& name);

// The element's first text node, untrimmed; empty when there is none or it is element-content
// white space. Comments, processing instructions and CDATA sections are skipped.
std::u16string getElementText(const xercesc::DOMElement* element);

bool hasAttribute(const xercesc::DOMElement* element, const std::u16string& name);

// The attribute's value; empty when absent.
std::string getAttributeString(const xercesc::DOMElement* element, const std::u16string& name);
std::u16string getAttributeWString(const xercesc::DOMElement* element, const std::u16string& name);

// "true"/"false" in any case, nothing else. Absent: std::invalid_argument "Attribute <name> does
// not exist"; bad value: XmlParseError "Invalid Boolean value for attribute <name>".
bool getBoolAttribute(const xercesc::DOMElement* element, const std::u16string& name);

// Absent: std::invalid_argument "Attribute <name> does not exist"; bad value: XmlParseError
// "Invalid unsigned integer value for attribute <name>".
std::uint32_t getUnsignedAttribute(const xercesc::DOMElement* element, const std::u16string& name);

// A decimal number from 0 to 4294967295, read like wcstoll (leading white space and one sign
// allowed) and consuming the whole text. Throws std::invalid_argument or std::out_of_range.
std::uint32_t convertToUnsigned(const std::u16string& text);

// The value when it is exactly one (narrow) character; otherwise, also when absent,
// std::invalid_argument "Invalid size for char attribute <name>".
char getCharAttribute(const xercesc::DOMElement* element, const std::u16string& name);

// The rules of the typed attribute functions above, for attribute text read earlier (the
// definition model keeps the text and reads it when a loader reaches the element).
// "true"/"false" in any case; nullopt for any other text.
std::optional<bool> convertToBool(std::u16string_view text);
// The errors of a missing attribute (std::invalid_argument "Attribute <name> does not exist"), of
// a value that is not a Boolean or an unsigned integer (XmlParseError "Invalid Boolean value for
// attribute <name>", "Invalid unsigned integer value for attribute <name>") and of a one-character
// value of another size (std::invalid_argument "Invalid size for char attribute <name>"). A
// detail, when given, follows the fixed text (the value, the element, what to write instead).
[[noreturn]] void throwMissingAttribute(std::string_view name, std::string_view detail = {});
[[noreturn]] void throwInvalidBoolean(std::string_view name, std::string_view detail = {});
[[noreturn]] void throwInvalidUnsigned(std::string_view name, std::string_view detail = {});
[[noreturn]] void throwInvalidCharSize(std::string_view name, std::string_view detail = {});

}  // namespace Vessik
