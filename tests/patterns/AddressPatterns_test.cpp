/*
 * Tests reading the root element of an address patterns document into AddressPatterns: the name
 * and version attributes, the two required Boolean settings, and the parser kept for later
 * reading. A document with another root, a missing setting or a bad Boolean is refused with a
 * message, while text that fails at the XML level throws XmlParseError.
 */
#include "patterns/AddressPatterns.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Text.h"
#include "support/ExceptionMessage.h"
#include "support/PatternDocument.h"
#include "xml/XmlParseError.h"
#include "xml/XmlParser.h"

using namespace Kavo;

namespace {

std::string errorOf(const std::string& text) {
  // Construction alone runs the checks; the helper returns the message of whatever it throws.
  return KavoTest::exceptionMessageOf([&] { AddressPatterns patterns(toWide(text)); });
}

}  // namespace

TEST(AddressPatterns, ReadsRootSettings) {
  AddressPatterns patterns(toWide(KavoTest::patternsDocument("")));
  EXPECT_EQ(patterns.name, "Test patterns");
  EXPECT_EQ(patterns.version, "2.1");
  EXPECT_TRUE(patterns.allowMultipleResponseDefault);
  EXPECT_FALSE(patterns.removeWordsInParentheses);
  ASSERT_NE(patterns.parser, nullptr);
  EXPECT_NE(patterns.parser->getRootElement(), nullptr);

  // A missing name or version becomes an empty string, and Boolean values are read without regard
  // to case.
  AddressPatterns bare(toWide(R"(<AddressPatterns xmlns="urn:tamsic:kavo:config:1")"
                              R"( allowMultipleResponseDefault="False" removeWordsInParentheses="TRUE"/>)"));
  EXPECT_EQ(bare.name, "");
  EXPECT_EQ(bare.version, "");
  EXPECT_FALSE(bare.allowMultipleResponseDefault);
  EXPECT_TRUE(bare.removeWordsInParentheses);
}

TEST(AddressPatterns, RefusesOtherDocuments) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {R"(<DirectoryDefinition xmlns="urn:tamsic:kavo:config:1"/>)",
       "Address patterns XML has invalid root node \"DirectoryDefinition\""},
      {R"(<AddressPatterns xmlns="urn:tamsic:kavo:config:1" removeWordsInParentheses="true"/>)",
       "Attribute allowMultipleResponseDefault does not exist"},
      {R"(<AddressPatterns xmlns="urn:tamsic:kavo:config:1" allowMultipleResponseDefault="true"/>)",
       "Attribute removeWordsInParentheses does not exist"},
      {R"(<AddressPatterns xmlns="urn:tamsic:kavo:config:1" allowMultipleResponseDefault="1")"
       R"( removeWordsInParentheses="true"/>)",
       "Invalid Boolean value for attribute allowMultipleResponseDefault"},
  };
  // Each case is refused at its first problem; "1" is not accepted as a Boolean.
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;

  // Text that is not a valid patterns document is the XML layer's error.
  EXPECT_THROW(AddressPatterns(u"<AddressPatterns"), Vessik::XmlParseError);
  EXPECT_THROW(AddressPatterns(u"<Patterns xmlns=\"urn:tamsic:kavo:config:1\"/>"), Vessik::XmlParseError);
}
