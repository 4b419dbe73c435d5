/*
 * Builds typed attributes that keep their text and hold back any reading error, and turns them
 * into values or the Vessik attribute errors when a loader asks; also checks one-character
 * attributes and formats characters for messages.
 */
#include "definition/ElementAttributes.h"

#include <cstdio>
#include <exception>

#include "platform/CharClasses.h"
#include "platform/Text.h"
#include "xml/XmlElements.h"

namespace Kavo {

namespace {

// " in <where>", or nothing for an empty where.
std::string in(std::string_view where) { return where.empty() ? std::string() : " in " + std::string(where); }

std::string quoted(const std::u16string& text) { return "\"" + toNarrow(text) + "\""; }

}  // namespace

BoolAttribute boolAttribute(const AttributeText& text) {
  BoolAttribute attribute{text, std::nullopt};
  if (text) attribute.value = Vessik::convertToBool(*text);
  return attribute;
}

NumberAttribute numberAttribute(const AttributeText& text) {
  NumberAttribute attribute{text, std::nullopt};
  if (!text) return attribute;
  try {
    // Any exception from the conversion only leaves value nullopt; requireNumber reports the kept
    // text later.
    attribute.value = Vessik::convertToUnsigned(*text);
  } catch (const std::exception&) {
  }
  return attribute;
}

bool requireBool(const BoolAttribute& attribute, std::string_view name, std::string_view where) {
  // Absence is checked before the value, so a present but unreadable attribute gets the message
  // that quotes its text.
  if (!attribute.text) Vessik::throwMissingAttribute(name, in(where));
  if (!attribute.value)
    Vessik::throwInvalidBoolean(name, " " + quoted(*attribute.text) + in(where) + " (use true or false)");
  return *attribute.value;
}

std::uint32_t requireNumber(const NumberAttribute& attribute, std::string_view name, std::string_view where) {
  if (!attribute.text) Vessik::throwMissingAttribute(name, in(where));
  if (!attribute.value)
    Vessik::throwInvalidUnsigned(
        name, " " + quoted(*attribute.text) + in(where) + " (use a whole number from 0 to 4294967295)");
  return *attribute.value;
}

char16_t charAttribute(const AttributeText& text, std::string_view name, std::string_view where) {
  if (text && text->size() == 1) return (*text)[0];
  // Example: rangeDelimiter "--" with where "Field STREET" adds " "--" in Field STREET (use
  // exactly one character)" after the fixed text.
  std::string detail = (text ? " " + quoted(*text) : std::string()) + in(where);
  // A surrogate pair is one character that needs two code units; a value compares unit by unit.
  if (text && text->size() == 2 && isHighSurrogate((*text)[0]) && isLowSurrogate((*text)[1]))
    detail += " (use one character from U+0000 to U+FFFF; this one is above U+FFFF)";
  else
    detail += " (use exactly one character)";
  Vessik::throwInvalidCharSize(name, detail);
}

std::string describeChar(char16_t c) {
  if (isPrintChar(c) && !isSpaceChar(c)) return "\"" + toNarrow(std::u16string_view(&c, 1)) + "\"";
  char code[8];
  // Four hex digits always cover a char16_t, so "U+FFFF" and its terminator fit in the eight
  // bytes.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  return code;
}

}  // namespace Kavo
