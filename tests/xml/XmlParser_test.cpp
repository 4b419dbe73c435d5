/*
 * Tests XmlParser against the config schema built alongside the tests and files from the test data
 * folder. configParser makes a validating parser for the config namespace. parseFileError turns a
 * parse into the XmlParseError message, or "" when the parse succeeds. Warnings count as errors,
 * and messages carry line and column. A failed parse drops the document but leaves the parser
 * reusable. The schema path is checked when the parser is made. External entities, schemas named
 * by the document and unbounded entity expansion are refused. An empty schema disables validation.
 */
#include "xml/XmlParser.h"

#include <gtest/gtest.h>
#include <xercesc/dom/DOMElement.hpp>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "BuildConfig.h"
#include "platform/Text.h"
#include "support/CodecFiles.h"
#include "support/ExceptionMessage.h"
#include "support/ScratchFolder.h"
#include "xml/XmlElements.h"
#include "xml/XmlParseError.h"

using Vessik::XmlParseError;
using Vessik::XmlParser;

namespace {

// The parser takes UTF-16 paths, so the build path is converted.
const std::u16string kSchema = Kavo::toWide(std::string(TAMSIC_BUILD_DIR) + "/Kavo.xsd");

std::u16string dataFile(const std::string& name) { return Kavo::toWide(std::string(TAMSIC_TEST_DATA) + "/" + name); }

// Each test gets its own parser on the heap, so one can be destroyed while another stays alive.
std::unique_ptr<XmlParser> configParser() { return std::make_unique<XmlParser>(KAVO_CONFIG_NAMESPACE, kSchema); }

// The message of the XmlParseError that parsing the data file raises; "" when it parses.
std::string parseFileError(XmlParser& parser, const std::string& name) {
  return KavoTest::exceptionMessageOf<XmlParseError>([&] { parser.parseFile(dataFile(name)); });
}

// Reads the root's name attribute as UTF-8.
std::string rootName(XmlParser& parser) { return Vessik::getAttributeString(parser.getRootElement(), u"name"); }

// rfind from position 0 matches only at the start of the text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

TEST(XmlParser, ValidDocumentGivesItsRootElement) {
  auto parser = configParser();
  parser->parseFile(dataFile("minimal.xml"));
  EXPECT_EQ(std::u16string(parser->getRootElement()->getTagName()), u"DirectoryDefinition");
  EXPECT_EQ(rootName(*parser), "Minimal");
}

TEST(XmlParser, WarningEndsTheParse) {
  // The file is plain ASCII but declares UTF-16: the parser only warns, and that is refused.
  auto parser = configParser();
  // Warnings use the same "on line L, column C:" form as errors, with the parser's own text after
  // it.
  EXPECT_EQ(parseFileError(*parser, "warning.xml"),
            "XML parse warning on line 1, column 40: encoding 'UTF-16' from XML declaration or manually set "
            "contradicts the auto-sensed encoding; ignoring");
}

TEST(XmlParser, SchemaViolationNamesLineAndColumn) {
  auto parser = configParser();
  const std::string message = parseFileError(*parser, "undeclared-attribute.xml");
  // Only the line is pinned; the column depends on where the parser reports the attribute.
  EXPECT_TRUE(startsWith(message, "XML parse error on line 3, column ")) << message;
  EXPECT_NE(message.find("colour"), std::string::npos) << message;
}

TEST(XmlParser, FailedParseLeavesNoDocumentAndTheParserReusable) {
  auto parser = configParser();
  try {
    // Before any parse there is no document, and the root cannot be asked for.
    parser->getRootElement();
    FAIL() << "no exception before the first parse";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Null XML document");
  }
  parser->parseFile(dataFile("minimal.xml"));
  EXPECT_NE(parseFileError(*parser, "undeclared-attribute.xml"), "");
  // The failed parse also discarded the document of the earlier successful one.
  EXPECT_THROW(parser->getRootElement(), std::runtime_error);
  parser->parseFile(dataFile("minimal.xml"));
  EXPECT_EQ(rootName(*parser), "Minimal");
}

TEST(XmlParser, MissingDocumentIsAParseError) {
  auto parser = configParser();
  // A file that cannot be opened has no position, so line and column are both 0.
  EXPECT_TRUE(startsWith(parseFileError(*parser, "no-such-file.xml"), "XML parse error on line 0, column 0: "));
}

TEST(XmlParser, MissingSchemaIsRefusedWhenTheParserIsMade) {
  try {
    // The schema file must exist when the parser is constructed, and the message quotes the path
    // as given.
    XmlParser parser(KAVO_CONFIG_NAMESPACE, u"/nonexistent/Kavo.xsd");
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "XML schema file \"/nonexistent/Kavo.xsd\" does not exist");
  }
  // A parser made afterwards works: the failed one gave back its platform initialisation.
  auto parser = configParser();
  parser->parseFile(dataFile("minimal.xml"));
}

TEST(XmlParser, SchemaPathWithSpacesAndNonAsciiCharacters) {
  KavoTest::ScratchFolder dir;
  std::filesystem::create_directory(dir.file("schema f\xC3\xB6lder"));
  const std::string schema = dir.file("schema f\xC3\xB6lder/Kavo.xsd");
  std::filesystem::copy_file(std::string(TAMSIC_BUILD_DIR) + "/Kavo.xsd", schema);
  // The UTF-8 path is converted to UTF-16 before it reaches the parser.
  XmlParser parser(KAVO_CONFIG_NAMESPACE, Kavo::toWide(schema));
  parser.parseFile(dataFile("minimal.xml"));
  // A result of 0 means the message starts with that text. The schema at the unusual path was
  // really loaded and used to validate.
  EXPECT_EQ(parseFileError(parser, "undeclared-attribute.xml").find("XML parse error on line 3"), 0u);
}

TEST(XmlParser, TwoParsersAliveAtOnce) {
  auto first = configParser();
  auto second = configParser();
  first->parseFile(dataFile("minimal.xml"));
  // The second parser takes in-memory text while the first holds a file's document.
  second->parseText(u"<DirectoryDefinition xmlns=\"urn:tamsic:kavo:config:1\" name=\"Second\"/>");
  EXPECT_EQ(rootName(*first), "Minimal");
  EXPECT_EQ(rootName(*second), "Second");
  first.reset();
  // Destroying the first parser leaves the second's document readable.
  EXPECT_EQ(rootName(*second), "Second");
  second->parseFile(dataFile("minimal.xml"));
  EXPECT_EQ(rootName(*second), "Minimal");
}

TEST(XmlParser, ParseTextTakesUtf16WhateverTheDeclarationSays) {
  auto parser = configParser();
  // The text arrives as UTF-16 even though the declaration says UTF-8. The non-ASCII name must
  // survive unchanged.
  parser->parseText(
      u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      u"<DirectoryDefinition xmlns=\"urn:tamsic:kavo:config:1\" name=\"M\u00FCnchen \u0141\u00F3d\u017A\"/>");
  EXPECT_EQ(Vessik::getAttributeWString(parser->getRootElement(), u"name"), u"M\u00FCnchen \u0141\u00F3d\u017A");

  try {
    parser->parseText(u"<DirectoryDefinition xmlns=\"urn:tamsic:kavo:config:1\">\n  <Unknown/>\n</DirectoryDefinition>");
    FAIL() << "no exception";
  } catch (const XmlParseError& e) {
    EXPECT_TRUE(startsWith(e.what(), "XML parse error on line 2, column ")) << e.what();
  }
  // A failed parseText drops the earlier document just as parseFile does.
  EXPECT_THROW(parser->getRootElement(), std::runtime_error);
}

TEST(XmlParser, NetworkPathsWithForwardSlashesBecomeFileUrls) {
  EXPECT_EQ(XmlParser::systemIdForPath(u"//server/share/def.xml"), u"file:////server/share/def.xml");
  EXPECT_EQ(XmlParser::systemIdForPath(u"\\\\server\\share\\def.xml"), u"\\\\server\\share\\def.xml");
  EXPECT_EQ(XmlParser::systemIdForPath(u"/data/def.xml"), u"/data/def.xml");
  EXPECT_EQ(XmlParser::systemIdForPath(u"//"), u"//");

  // A local file named that way is still read ("//tmp/x" is "/tmp/x").
  auto parser = configParser();
  // The extra "/" makes the absolute path start with "//", so it goes through the file URL form
  // and must still open.
  parser->parseFile(u"/" + dataFile("minimal.xml"));
  EXPECT_EQ(rootName(*parser), "Minimal");
}

TEST(XmlParser, ExternalEntityIsRefusedAndTheFileNeverRead) {
  // A fresh parser for each file keeps one failure from affecting the next.
  for (const char* name : {"external-entity.xml", "external-dtd.xml"}) {
    auto parser = configParser();
    const std::string message = parseFileError(*parser, name);
    EXPECT_TRUE(startsWith(message, "XML parse error on line ")) << name << ": " << message;
    // The marker text in the message would mean the referenced file's content had been read.
    EXPECT_EQ(message.find("TOP-SECRET"), std::string::npos) << message;
    EXPECT_THROW(parser->getRootElement(), std::runtime_error) << name;
  }
}

TEST(XmlParser, EntityExpansionIsLimited) {
  auto parser = configParser();
  const std::string message = parseFileError(*parser, "billion-laughs.xml");
  EXPECT_TRUE(startsWith(message, "XML parse error on line ")) << message;
  // The refusal must come from the expansion limit rather than some other error.
  EXPECT_NE(message.find("entity expansions"), std::string::npos) << message;

  // A few internal entities remain usable.
  parser->parseFile(dataFile("internal-entity.xml"));
  // The internal entity expands into the name, so the limit does not stop ordinary entity use.
  EXPECT_EQ(rootName(*parser), "Small & Fine");
}

TEST(XmlParser, SchemaNamedByTheDocumentIsNotLoaded) {
  // other.xsd exists beside the document and would declare its root; it must not be opened.
  auto parser = configParser();
  const std::string message = parseFileError(*parser, "schema-hint.xml");
  EXPECT_TRUE(startsWith(message, "XML parse error on line ")) << message;
  // Only the configured schema is used, so the root "Other" is reported as undeclared.
  EXPECT_NE(message.find("Other"), std::string::npos) << message;
}

TEST(XmlParser, WithoutSchemaNothingIsValidated) {
  // An empty namespace and schema path give a parser that accepts any well-formed document.
  XmlParser parser("", u"");
  parser.parseText(u"<anything><at all=\"1\"/></anything>");
  EXPECT_EQ(std::u16string(parser.getRootElement()->getTagName()), u"anything");
}
