/*
 * Tests the XML element helpers by parsing small documents with a parser that does not validate,
 * then reading attributes, children and text from the root. Most tests walk a case table. For
 * accepted input they compare the converted value. For refused input they check both the exception
 * type and the exact message. A missing attribute raises std::invalid_argument, while a present
 * but malformed value raises XmlParseError.
 */
#include "xml/XmlElements.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Text.h"
#include "support/ExceptionMessage.h"
#include "xml/XmlParseError.h"
#include "xml/XmlParser.h"

using namespace Vessik;
using KavoTest::exceptionMessageOf;

namespace {

// A parser without schema; the tests read the attributes and children of its root.
class XmlElementsTest : public ::testing::Test {
 protected:
  // The loops below use each returned root before calling parse again.
  xercesc::DOMElement* parse(const std::u16string& text) {
    parser_.parseText(text);
    return parser_.getRootElement();
  }
  // Root element <e/> with the attribute a set to value (absent when value is empty optional).
  xercesc::DOMElement* withAttribute(const std::optional<std::u16string>& value) {
    // The value is spliced in raw, so entity text such as "&#9;" reaches the helper already
    // decoded by the parser.
    return parse(value ? u"<e a=\"" + *value + u"\"/>" : u"<e/>");
  }

  // An empty schema path turns validation off, so any element or attribute name parses.
  XmlParser parser_{"urn:x", u""};
};

}  // namespace

TEST_F(XmlElementsTest, BoolAttribute) {
  // Only "true" and "false" are accepted, in any letter case; digits, "yes" and any surrounding
  // space are refused.
  struct Case {
    std::u16string value;
    std::optional<bool> result;  // none: refused
  } cases[] = {
      {u"true", true},   {u"True", true},    {u"TRUE", true},  {u"tRuE", true},   {u"false", false},
      {u"FALSE", false}, {u"fAlSe", false},  {u"1", {}},       {u"yes", {}},      {u" true", {}},
      {u"true ", {}},    {u"", {}},          {u"t", {}},
  };
  for (const Case& c : cases) {
    xercesc::DOMElement* e = withAttribute(c.value);
    if (c.result) {
      EXPECT_EQ(getBoolAttribute(e, u"a"), *c.result) << Kavo::toNarrow(c.value);
    } else {
      // The message names the attribute but not the offending value.
      EXPECT_THROW(getBoolAttribute(e, u"a"), XmlParseError) << Kavo::toNarrow(c.value);
      EXPECT_EQ(exceptionMessageOf([&] { getBoolAttribute(e, u"a"); }), "Invalid Boolean value for attribute a");
    }
  }
  // With no attribute at all the exception type differs from a bad value, and the message names
  // the attribute that was asked for.
  xercesc::DOMElement* e = withAttribute({});
  EXPECT_THROW(getBoolAttribute(e, u"isQueryField"), std::invalid_argument);
  EXPECT_EQ(exceptionMessageOf([&] { getBoolAttribute(e, u"isQueryField"); }), "Attribute isQueryField does not exist");
}

TEST_F(XmlElementsTest, UnsignedAttribute) {
  // Leading whitespace and one '+' are allowed and "-0" gives 0, but trailing space, hex,
  // exponents, "-1" and anything past 4294967295 are refused, including values too big for 64-bit
  // types.
  struct Case {
    std::u16string value;
    std::optional<std::uint32_t> result;
  } cases[] = {
      {u"0", 0u},         {u"+7", 7u},          {u"  7", 7u},      {u"\t7", 7u},
      {u"-0", 0u},        {u"4294967295", 4294967295u},            {u"000012", 12u},
      {u"", {}},          {u"7 ", {}},          {u"0x10", {}},     {u"-1", {}},
      {u"4294967296", {}}, {u"12345678901234567890", {}},          {u"99999999999999999999", {}},
      {u"9223372036854775808", {}},             {u"+", {}},        {u"+-1", {}},
      {u"1e3", {}},       {u"\uFF11", {}},  // a full-width digit is not a digit here
  };
  for (const Case& c : cases) {
    xercesc::DOMElement* e = withAttribute(c.value);
    if (c.result) {
      EXPECT_EQ(getUnsignedAttribute(e, u"a"), *c.result) << Kavo::toNarrow(c.value);
    } else {
      EXPECT_THROW(getUnsignedAttribute(e, u"a"), XmlParseError) << Kavo::toNarrow(c.value);
      EXPECT_EQ(exceptionMessageOf([&] { getUnsignedAttribute(e, u"a"); }),
                "Invalid unsigned integer value for attribute a")
          << Kavo::toNarrow(c.value);
    }
  }
  xercesc::DOMElement* e = withAttribute({});
  EXPECT_THROW(getUnsignedAttribute(e, u"beginCol"), std::invalid_argument);
  EXPECT_EQ(exceptionMessageOf([&] { getUnsignedAttribute(e, u"beginCol"); }), "Attribute beginCol does not exist");
}

TEST_F(XmlElementsTest, CharAttribute) {
  EXPECT_EQ(getCharAttribute(withAttribute(u","), u"a"), ',');
  EXPECT_EQ(getCharAttribute(withAttribute(u" "), u"a"), ' ');
  // The parser decodes the character reference into one tab before the helper sees it.
  EXPECT_EQ(getCharAttribute(withAttribute(u"&#9;"), u"a"), '\t');
  // Empty, two characters, absent, and a character that takes more than one narrow byte.
  for (const auto& value : {std::optional<std::u16string>(u""), std::optional<std::u16string>(u"ab"),
                            std::optional<std::u16string>(), std::optional<std::u16string>(u"\u00E9")}) {
    xercesc::DOMElement* e = withAttribute(value);
    // An absent attribute gets this same size message, unlike the bool and unsigned getters.
    EXPECT_THROW(getCharAttribute(e, u"a"), std::invalid_argument);
    EXPECT_EQ(exceptionMessageOf([&] { getCharAttribute(e, u"a"); }), "Invalid size for char attribute a");
  }
}

TEST_F(XmlElementsTest, StringAttributes) {
  xercesc::DOMElement* e = parse(u"<e a=\" M\u00FCnchen \" empty=\"\"/>");
  EXPECT_TRUE(hasAttribute(e, u"a"));
  EXPECT_TRUE(hasAttribute(e, u"empty"));
  EXPECT_FALSE(hasAttribute(e, u"b"));
  // Attribute names are matched case-sensitively.
  EXPECT_FALSE(hasAttribute(e, u"A"));
  EXPECT_EQ(getAttributeWString(e, u"a"), u" M\u00FCnchen ");
  // The narrow getter returns UTF-8, so ü becomes the two bytes C3 BC.
  EXPECT_EQ(getAttributeString(e, u"a"), " M\xC3\xBCnchen ");
  // A missing attribute reads as an empty string without throwing; only hasAttribute tells it
  // apart from the empty one.
  EXPECT_EQ(getAttributeString(e, u"b"), "");
  EXPECT_EQ(getAttributeWString(e, u"b"), u"");
}

TEST_F(XmlElementsTest, FindChildAndSiblingElements) {
  // The mixed content forces the searches to skip text and comment nodes and to compare full tag
  // names, prefix included.
  xercesc::DOMElement* root = parse(
      u"<Root xmlns:p=\"urn:p\">text<!-- c --><p:Field>prefixed</p:Field><Other/>"
      u"<Field>first</Field><field>lower</field><Field>second</Field></Root>");
  // Empty name: the first child element, whatever its name; text and comments are skipped.
  xercesc::DOMElement* any = findChildElement(root, u"");
  ASSERT_NE(any, nullptr);
  // The tag name keeps its prefix.
  EXPECT_EQ(std::u16string(any->getTagName()), u"p:Field");
  // A prefixed element does not match its unprefixed name; case matters.
  xercesc::DOMElement* field = findChildElement(root, u"Field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(getElementText(field), u"first");
  EXPECT_EQ(findChildElement(root, u"Missing"), nullptr);
  // The element holds only text, so no child element is found.
  EXPECT_EQ(findChildElement(field, u""), nullptr);
  // Names match whole, never by prefix.
  EXPECT_EQ(findChildElement(root, u"Fiel"), nullptr);

  // The search starts after the given element and skips "field", which differs only in case.
  xercesc::DOMElement* next = findNextSiblingElement(field, u"Field");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(getElementText(next), u"second");
  EXPECT_EQ(findNextSiblingElement(next, u"Field"), nullptr);
  // The second Field is the last child, so even the any-name search finds nothing.
  EXPECT_EQ(findNextSiblingElement(next, u""), nullptr);
  EXPECT_EQ(std::u16string(findNextSiblingElement(field, u"")->getTagName()), u"field");
}

// Only the first text child is returned, as is. Comments, CDATA sections, processing instructions
// and child elements are skipped, and with no text child the result is empty.
TEST_F(XmlElementsTest, ElementTextIsTheFirstTextNodeUntrimmed) {
  struct Case {
    std::u16string element;
    std::u16string text;
  } cases[] = {
      {u"<e>  MAIN ST  </e>", u"  MAIN ST  "},
      {u"<e><!-- note -->CITY</e>", u"CITY"},
      {u"<e><![CDATA[cdata]]>after</e>", u"after"},
      {u"<e><?pi x?>A &amp; B</e>", u"A & B"},
      {u"<e><c>inner</c>tail</e>", u"tail"},
      {u"<e>head<c/>tail</e>", u"head"},
      {u"<e/>", u""},
      {u"<e><c>inner</c></e>", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(getElementText(parse(c.element)), c.text) << Kavo::toNarrow(c.element);
}

TEST(ConvertToUnsigned, FailuresAreExceptions) {
  // Called on a bare string with no element. Failures are checked only as some std::exception.
  EXPECT_EQ(convertToUnsigned(u" +42"), 42u);
  EXPECT_THROW(convertToUnsigned(u""), std::exception);
  EXPECT_THROW(convertToUnsigned(u"4294967296"), std::exception);
  EXPECT_THROW(convertToUnsigned(u"-5"), std::exception);
  EXPECT_THROW(convertToUnsigned(u"5x"), std::exception);
}
