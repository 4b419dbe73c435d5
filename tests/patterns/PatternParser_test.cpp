/*
 * Checks how address pattern XML becomes an AddressPattern, along with the standalone helpers for
 * fuzzy match levels and field lookup, and AddressPattern's transport field rule. The fixture
 * fills a FieldRegistry with the test fields, wraps a Pattern element in a patterns document and
 * parses its first Pattern child against that registry. Error cases compare only the exception
 * message, and an empty expected message means the pattern must parse. Errors from the address
 * block, filter and output sections carry a section prefix naming the pattern, while errors in the
 * Pattern element's own attributes come through unwrapped.
 */
#include "patterns/PatternParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "patterns/AddressPatterns.h"
#include "platform/Text.h"
#include "support/ExceptionMessage.h"
#include "support/PatternDocument.h"
#include "xml/XmlElements.h"
#include "xml/XmlParser.h"

using namespace Kavo;
using namespace KavoTest;

namespace {

// The section prefixes embed the pattern name, so every error case names its pattern "P" to match
// them.
const std::string kBlockPrefix = "Invalid address block specification for pattern P - ";
const std::string kFilterPrefix = "Invalid filter specification for address pattern P - ";
const std::string kOutputPrefix = "Invalid output specification for address pattern P - ";
// Both consecutive-noise messages are shared by the chars and lines rule tables below.
const std::string kConsecutiveChars = "May not have multiple consecutive NoiseChars elements where one element is named";
const std::string kConsecutiveLines = "May not have multiple consecutive NoiseLines elements where one element is named";

class PatternParserTest : public ::testing::Test {
 protected:
  // Filling the registry in the constructor gives every TEST_F the same CITY…ZIP fields before any
  // parse call.
  PatternParserTest() { addPatternTestFields(registry); }

  // Parses the first "Pattern" element of a document made of patternXml.
  AddressPattern parse(const std::string& patternXml) {
    // Each call replaces the previously held document, so one test may parse many patterns in
    // turn.
    doc = std::make_unique<AddressPatterns>(toWide(patternsDocument(patternXml)));
    // Only the first Pattern child of the root is parsed, so each document built here holds a
    // single pattern.
    return parsePattern(Vessik::findChildElement(doc->parser->getRootElement(), u"Pattern"), registry);
  }
  // Returns the message of whatever parse throws; a pattern that parses yields an empty string,
  // which the tables use as "accepted".
  std::string errorOf(const std::string& patternXml) {
    return exceptionMessageOf([&] { parse(patternXml); });
  }
  // The pattern made of one address block content.
  AddressPattern parseBlock(const std::string& block) { return parse(pattern("P", block)); }
  // Same as errorOf, but the block text goes into a pattern named P with the helper's default
  // output and attributes.
  std::string blockError(const std::string& block) { return errorOf(pattern("P", block)); }

  FieldRegistry registry;
  std::unique_ptr<AddressPatterns> doc;
};

}  // namespace

// Only the five exact, case-sensitive names map to levels, VeryLow 160 up to VeryHigh 220; lower
// case, upper case, empty text and a trailing space all throw invalid_argument quoting the input.
TEST(PatternParserFunctions, FuzzyMatchLevels) {
  struct Case {
    std::string text;
    std::int32_t value;
  } cases[] = {{"VeryLow", 160}, {"Low", 170}, {"Default", 180}, {"High", 200}, {"VeryHigh", 220}};
  // Streaming the text names the failing level in the test output.
  for (const Case& c : cases) EXPECT_EQ(parseFuzzyMatchLevel(c.text), c.value) << c.text;
  for (std::string bad : {"default", "", "VeryHigh ", "HIGH"}) {
    try {
      parseFuzzyMatchLevel(bad);
      // Reached only if parseFuzzyMatchLevel accepted a value it should reject.
      ADD_FAILURE() << bad;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid fuzzyMatchLevel value \"" + bad + "\"");
    }
  }
}

// The fields of addPatternTestFields as the unknown-field message lists them.
const std::string kKnownFields = " (known fields: CITY, HOUSENUM, NAME, PHONE, STATE, STREET, UNIT, ZIP)";

// Lookup is by exact name: "city" does not find CITY, and the error lists the registry's fields in
// sorted order.
TEST(PatternParserFunctions, FindFieldMatchesExactNameOnly) {
  FieldRegistry registry;
  addPatternTestFields(registry);
  EXPECT_EQ(findField(registry, "CITY"), registry.getField("CITY"));
  try {
    findField(registry, "city");
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(e.what(), "Unknown field name \"city\"" + kKnownFields);
  }
}

// With an empty registry the message has no known-fields list; with twenty fields A…T all twenty
// are listed, and beyond twenty the list is cut with ", ...".
TEST(PatternParserFunctions, UnknownFieldListsTheFirstTwentyKnownFields) {
  FieldRegistry registry;
  EXPECT_EQ(KavoTest::exceptionMessageOf<std::invalid_argument>([&] { findField(registry, "X"); }),
            "Unknown field name \"X\"");
  std::string twenty;
  for (char c = 'A'; c < 'A' + 20; ++c) {
    registry.createField(std::string(1, c), {});
    twenty += (c == 'A' ? "" : ", ") + std::string(1, c);
  }
  EXPECT_EQ(KavoTest::exceptionMessageOf<std::invalid_argument>([&] { findField(registry, "x"); }),
            "Unknown field name \"x\" (known fields: " + twenty + ")");
  // After these two additions the registry holds 22 fields, two more than the list shows.
  registry.createField("STRA\u00DFE", {});  // sorts after the single letters
  registry.createField("B2", {});           // pushes T out of the first twenty
  // Worked trace: twenty is "A, B, C, …, T" (58 chars); substr(6, 49) starts at C and drops the
  // trailing ", T", so the list reads A, B, B2, then C through S, twenty names, followed by ",
  // ...".
  EXPECT_EQ(KavoTest::exceptionMessageOf<std::invalid_argument>([&] { findField(registry, "x"); }),
            "Unknown field name \"x\" (known fields: A, B, B2, " + twenty.substr(6, twenty.size() - 9) + ", ...)");
}

// All required attributes are given here; variant is not an attribute and stays 0.
TEST_F(PatternParserTest, PatternAttributes) {
  AddressPattern p = parse(pattern("Street level", line(comp("CITY", 1)), kDefaultOutput,
                                   R"(type="Street" levelOfSort="3" isFinal="TRUE" maxNumRecords="40" direction="TopToBottom")"));
  EXPECT_EQ(p.name, "Street level");
  EXPECT_EQ(p.type, "Street");
  EXPECT_EQ(p.variant, 0);
  EXPECT_EQ(p.levelOfSort, 3u);
  EXPECT_TRUE(p.isFinal);
  EXPECT_EQ(p.maxNumRecords, 40u);
  EXPECT_TRUE(p.isTopToBottom);

  // Only the exact text TopToBottom sets isTopToBottom: the wrong case, BottomToTop and a missing
  // attribute all leave it false, and a missing type gives an empty string.
  struct Case {
    std::string direction;
    bool topToBottom;
  } directions[] = {{R"(direction="toptobottom")", false}, {R"(direction="BottomToTop")", false}, {"", false}};
  for (const Case& c : directions) {
    p = parse(pattern("P", line(comp("CITY", 1)), kDefaultOutput,
                      R"(levelOfSort="1" isFinal="false" maxNumRecords="5" )" + c.direction));
    EXPECT_EQ(p.isTopToBottom, c.topToBottom) << c.direction;
    EXPECT_EQ(p.type, "");
  }
}

// levelOfSort and maxNumRecords are required, and levelOfSort must be an unsigned integer while
// isFinal must be a Boolean; these messages carry no address-block prefix.
TEST_F(PatternParserTest, PatternAttributeErrorsAreNotWrapped) {
  struct Case {
    std::string attributes;
    std::string error;
  } cases[] = {
      {R"(isFinal="false" maxNumRecords="5")", "Attribute levelOfSort does not exist"},
      {R"(levelOfSort="x" isFinal="false" maxNumRecords="5")", "Invalid unsigned integer value for attribute levelOfSort"},
      {R"(levelOfSort="1" isFinal="no" maxNumRecords="5")", "Invalid Boolean value for attribute isFinal"},
      {R"(levelOfSort="1" isFinal="false")", "Attribute maxNumRecords does not exist"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(pattern("P", line(comp("CITY", 1)), kDefaultOutput, c.attributes)), c.error) << c.attributes;
}

// Boolean attributes accept "true" and "True"; minFuzzyMatchLevel goes through
// parseFuzzyMatchLevel, so VeryHigh becomes 220 and Low becomes 170.
TEST_F(PatternParserTest, ComponentValues) {
  AddressPattern p = parseBlock(line(
      comp("CITY", 1, R"(requireExactMatch="true" minFuzzyMatchLevel="VeryHigh" allowTruncation="true")"
                      R"( allowCountryPostcodePrefixMatch="True" allowLeadingAttachedNoiseMatch="true")") +
      comp("STREET", 2, R"(isOptional="true" readRightToLeft="true" minFuzzyMatchLevel="Low")") +
      // A word-list component reads only the attached-noise options: the others are not looked at.
      comp("STATE", 3, R"(allowTruncation="bogus" allowTrailingAttachedNoiseMatch="true")")));
  // One line element yields one ComponentLine holding the three components in document order.
  ASSERT_EQ(p.lines.size(), 1u);
  ASSERT_EQ(p.lines[0].size(), 3u);
  const Component& city = *p.lines[0][0];
  EXPECT_EQ(city.field, registry.getField("CITY"));
  EXPECT_EQ(city.searchOrder, 1u);
  EXPECT_TRUE(city.requireExactMatch);
  EXPECT_EQ(city.minFuzzyMatchLevel, 220);
  EXPECT_FALSE(city.isOptional);
  // Only the three options set to true on CITY differ from a default MatchOptions.
  MatchOptions expected;
  expected.allowTruncation = expected.allowCountryPostcodePrefixMatch = expected.allowLeadingAttachedNoiseMatch = true;
  EXPECT_EQ(city.matchOptions, expected);

  const Component& street = *p.lines[0][1];
  EXPECT_TRUE(street.isOptional);
  EXPECT_TRUE(street.readRightToLeft);
  EXPECT_FALSE(street.requireExactMatch);
  EXPECT_EQ(street.minFuzzyMatchLevel, 170);
  EXPECT_EQ(street.matchOptions, MatchOptions{});

  // STATE's allowTruncation="bogus" raised no error, and only its trailing-noise option shows up
  // in its matchOptions.
  MatchOptions wordList;
  wordList.allowTrailingAttachedNoiseMatch = true;
  EXPECT_EQ(p.lines[0][2]->matchOptions, wordList);

  // Components on a line are chained through weak previous/next links, and both ends of the chain
  // are empty.
  EXPECT_EQ(city.previous.lock(), nullptr);
  EXPECT_EQ(city.next.lock(), p.lines[0][1]);
  EXPECT_EQ(street.previous.lock(), p.lines[0][0]);
  EXPECT_EQ(p.lines[0][2]->next.lock(), nullptr);
}

// Names are unique across components and noise spans, output-only fields cannot appear in a block,
// exact match needs a non-ranged query field, minFuzzyMatchLevel must be present and valid, and
// the search-order-1 component has its own limits.
TEST_F(PatternParserTest, ComponentRules) {
  struct Case {
    std::string block;
    std::string error;  // after the address block prefix; empty when accepted
  } cases[] = {
      {line(comp("CITY", 1) + comp("CITY", 2)), "Component/Noise CITY used more than once"},
      {line(comp("CITY", 1) + chars("STREET", 0, 1) + comp("STREET", 2)), "Component/Noise STREET used more than once"},
      {line(comp("CITY", 1) + comp("NOPE", 2)), "Unknown field name \"NOPE\"" + kKnownFields},
      {line(comp("CITY", 1) + comp("PHONE", 2)),
       "Field PHONE cannot be used in an address block because it is an output only field"},
      {line(comp("CITY", 1) + comp("HOUSENUM", 2, R"(requireExactMatch="true")")),
       "Exact match cannot be required for ranged field HOUSENUM"},
      {line(comp("CITY", 1) + comp("UNIT", 2, R"(requireExactMatch="true")")),
       "Exact match cannot be required for field UNIT since it is not a query field"},
      {line(comp("CITY", 1) + comp("STREET", 2, R"(minFuzzyMatchLevel="default")")),
       "Invalid fuzzyMatchLevel value \"default\""},
      {line(comp("CITY", 1) + "<Component searchOrder=\"2\">STREET</Component>"), "Invalid fuzzyMatchLevel value \"\""},
      {line(comp("CITY", 1) + comp("HOUSENUM", 2, R"(readRightToLeft="true")")),
       "Ranged field HOUSENUM cannot be read right-to-left"},
      {line(comp("HOUSENUM", 1) + comp("CITY", 2)), "Component with lowest search order cannot be ranged"},
      {line(comp("CITY", 1, R"(isOptional="true")")), "Component with lowest search order cannot be optional"},
      {line(comp("UNIT", 1) + comp("CITY", 2)),
       "Component with lowest search order must be a query or word list field"},
      {line(comp("STATE", 1, R"(isOptional="true")") + comp("CITY", 2)), ""},
      {line(comp("CITY", 1) + comp("STREET", 2, R"(isOptional="yes")")),
       "Invalid Boolean value for attribute isOptional"},
      {line("<Component minFuzzyMatchLevel=\"Low\">CITY</Component>"), "Attribute searchOrder does not exist"},
      {line(comp("CITY", 1) + comp("STREET", 2, R"(allowAcronymMatch="1")")),
       "Invalid Boolean value for attribute allowAcronymMatch"},
  };
  // Each case expects either the prefixed error or no exception at all.
  for (const Case& c : cases)
    EXPECT_EQ(blockError(c.block), c.error.empty() ? "" : kBlockPrefix + c.error) << c.block;
}

// Search orders are counted over the whole block: they must start at 1, run without gaps and never
// repeat, and the block needs at least one query-field component with every line holding a
// component.
TEST_F(PatternParserTest, BlockRules) {
  struct Case {
    std::string block;
    std::string error;
  } cases[] = {
      {line(comp("CITY", 1) + comp("STREET", 2) + comp("ZIP", 4)),
       "Component search order values must be consecutive within pattern"},
      {line(comp("CITY", 1) + comp("STREET", 2)) + line(comp("ZIP", 2)),
       "Duplicate search order specified for components STREET and ZIP"},
      {line(comp("CITY", 2) + comp("STREET", 3)), "Lowest search order value for all components in pattern must be 1"},
      {line(comp("STATE", 1) + comp("UNIT", 2)), "Pattern must have at least one component that is a query field"},
      {line(comp("CITY", 1)) + line(chars("", 0, 2)), "Every line must have at least one component"},
      {"", "Pattern must have at least one component"},
      {lines("", 0, 1), "Pattern must have at least one component"},
      {line(comp("CITY", 1) + chars("", 3, 2)), "Noise chars minQuantity must not be greater than maxQuantity"},
      {line(comp("CITY", 1)) + lines("", 3, 2), "Noise lines minQuantity must not be greater than maxQuantity"},
      {line(comp("CITY", 1) + "<NoiseChars>X</NoiseChars>"), "Attribute maxQuantity does not exist"},
      {line(comp("CITY", 1) + R"(<NoiseChars maxQuantity="-1"/>)"),
       "Invalid unsigned integer value for attribute maxQuantity"},
      // Search orders count over all lines, in any order of the document.
      {line(comp("STREET", 3)) + line(comp("CITY", 1) + comp("ZIP", 2)), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(blockError(c.block), c.error.empty() ? "" : kBlockPrefix + c.error) << c.block;

  // A Pattern with output but no AddressBlock child fails with the block prefix.
  EXPECT_EQ(errorOf(R"(<Pattern name="P" levelOfSort="1" isFinal="false" maxNumRecords="5">)" + kDefaultOutput +
                    "</Pattern>"),
            kBlockPrefix + "AddressBlock element missing");
}

// Two adjacent NoiseChars spans are rejected when either one is named, while adjacent unnamed
// spans are accepted. An optional component between two named spans also counts as adjacent, since
// it may be absent; a required component separates them.
TEST_F(PatternParserTest, NoiseCharsRules) {
  struct Case {
    std::string line;
    std::string error;
  } cases[] = {
      {comp("CITY", 1) + chars("A", 0, 1) + chars("B", 0, 1) + comp("STREET", 2), kConsecutiveChars},
      {comp("CITY", 1) + chars("", 0, 1) + chars("B", 0, 1) + comp("STREET", 2), kConsecutiveChars},
      {comp("CITY", 1) + chars("A", 0, 1) + chars("", 0, 1) + comp("STREET", 2), kConsecutiveChars},
      {chars("", 0, 1) + chars("B", 0, 1) + comp("CITY", 1), kConsecutiveChars},
      {chars("", 0, 0) + chars("B", 0, 1) + comp("CITY", 1), ""},  // nothing counted before the name
      {comp("CITY", 1) + chars("", 0, 1) + chars("", 2, 3) + comp("STREET", 2), ""},
      // An optional component with a named span on each side.
      {comp("CITY", 1) + chars("A", 0, 1) + comp("STREET", 2, R"(isOptional="true")") + chars("B", 0, 1) +
           comp("ZIP", 3),
       kConsecutiveChars},
      {comp("CITY", 1) + chars("A", 0, 1) + comp("STREET", 2) + chars("B", 0, 1) + comp("ZIP", 3), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(blockError(line(c.line)), c.error.empty() ? "" : kBlockPrefix + c.error) << c.line;
}

// Noise before the first component goes on CITY's before-fields. The named span between CITY and
// STREET is copied to both sides, and the unnamed spans between STREET and ZIP are merged.
TEST_F(PatternParserTest, NoiseCharsBookkeeping) {
  AddressPattern p = parseBlock(line(chars("", 1, 2) + comp("CITY", 1) + chars("GAP", 3, 4) + comp("STREET", 2) +
                                     chars("", 10, 200) + chars("", 20, 200) + comp("ZIP", 3) + chars("", 0, 1000)));
  const ComponentLine& l = p.lines.at(0);
  const Component &city = *l[0], &street = *l[1], &zip = *l[2];
  EXPECT_EQ(city.noiseCharsBeforeMin, 1);
  EXPECT_EQ(city.noiseCharsBeforeMax, 2);
  EXPECT_EQ(city.noiseCharsAfterName, "GAP");
  EXPECT_EQ(city.noiseCharsAfterMin, 3);
  EXPECT_EQ(city.noiseCharsAfterMax, 4);
  EXPECT_EQ(street.noiseCharsBeforeName, "GAP");
  EXPECT_EQ(street.noiseCharsBeforeMin, 3);
  EXPECT_EQ(street.noiseCharsBeforeMax, 4);
  // Two unnamed spans of at most 200 each allow 255, not 400.
  EXPECT_EQ(street.noiseCharsAfterMin, 30);
  EXPECT_EQ(street.noiseCharsAfterMax, 255);
  EXPECT_EQ(street.noiseCharsAfterName, "");
  // ZIP's before-values mirror STREET's after-values because the same merged span lies between
  // them.
  EXPECT_EQ(zip.noiseCharsBeforeMin, 30);
  EXPECT_EQ(zip.noiseCharsBeforeMax, 255);
  // A quantity above 255 counts as 255.
  EXPECT_EQ(zip.noiseCharsAfterMax, 255);
}

TEST_F(PatternParserTest, NoiseLinesBeforeTheFirstLine) {
  struct Case {
    std::string block;
    std::string direction;
    std::uint8_t min, max;
    std::string name;
  } cases[] = {
      {line(comp("CITY", 1)), "", 0, 255, ""},  // read bottom to top: anything may stand above
      {line(comp("CITY", 1)), R"(direction="TopToBottom")", 0, 0, ""},
      {lines("", 2, 5) + line(comp("CITY", 1)), "", 2, 5, ""},
      {lines("", 0, 0) + line(comp("CITY", 1)), "", 0, 0, ""},
      {lines("HEAD", 1, 3) + line(comp("CITY", 1)), "", 1, 3, "HEAD"},
      {lines("", 1, 200) + lines("", 1, 200) + line(comp("CITY", 1)), R"(direction="TopToBottom")", 2, 255, ""},
  };
  // Every case adds the required Pattern attributes, plus the direction when one is given.
  for (const Case& c : cases) {
    AddressPattern p = parse(pattern("P", c.block, kDefaultOutput,
                                     R"(levelOfSort="1" isFinal="false" maxNumRecords="5" )" + c.direction));
    const Component& first = *p.lines.at(0).at(0);
    EXPECT_EQ(first.noiseLinesBeforeMin, c.min) << c.block << c.direction;
    EXPECT_EQ(first.noiseLinesBeforeMax, c.max) << c.block << c.direction;
    EXPECT_EQ(first.noiseLinesBeforeName, c.name) << c.block << c.direction;
  }
}

// A named NoiseLines span between two lines sets the after-values of every component on the
// earlier line and the before-values of the next line's components.
TEST_F(PatternParserTest, NoiseLinesBetweenAndAfterLines) {
  AddressPattern p = parseBlock(line(comp("CITY", 1) + comp("ZIP", 2)) + lines("GAP", 1, 2) + line(comp("STREET", 3)) +
                                lines("", 1, 200) + lines("", 2, 100) + line(comp("UNIT", 4)) + lines("", 0, 7));
  ASSERT_EQ(p.lines.size(), 3u);
  for (const ComponentPtr& c : p.lines[0]) {
    EXPECT_EQ(c->noiseLinesAfterName, "GAP");
    EXPECT_EQ(c->noiseLinesAfterMin, 1);
    EXPECT_EQ(c->noiseLinesAfterMax, 2);
  }
  const Component& street = *p.lines[1][0];
  EXPECT_EQ(street.noiseLinesBeforeName, "GAP");
  EXPECT_EQ(street.noiseLinesBeforeMin, 1);
  EXPECT_EQ(street.noiseLinesBeforeMax, 2);
  // Worked numbers: the unnamed spans 1..200 and 2..100 merge to min 1 + 2 = 3 and max 300, held
  // at 255.
  EXPECT_EQ(street.noiseLinesAfterMin, 3);
  EXPECT_EQ(street.noiseLinesAfterMax, 255);
  const Component& unit = *p.lines[2][0];
  EXPECT_EQ(unit.noiseLinesBeforeMin, 3);
  EXPECT_EQ(unit.noiseLinesBeforeMax, 255);
  EXPECT_EQ(unit.noiseLinesBeforeName, "");
  // Noise lines after the last line stay on its components.
  EXPECT_EQ(unit.noiseLinesAfterMax, 7);
}

// Adjacent NoiseLines spans follow the NoiseChars rule, and noise-line names share one namespace
// with components and NoiseChars names, so CITY or a chars span named X cannot reappear.
TEST_F(PatternParserTest, NoiseLinesRules) {
  struct Case {
    std::string block;
    std::string error;
  } cases[] = {
      {line(comp("CITY", 1)) + lines("A", 0, 1) + lines("B", 0, 1) + line(comp("STREET", 2)), kConsecutiveLines},
      {line(comp("CITY", 1)) + lines("", 0, 1) + lines("B", 0, 1) + line(comp("STREET", 2)), kConsecutiveLines},
      {line(comp("CITY", 1)) + lines("A", 0, 1) + lines("", 0, 1) + line(comp("STREET", 2)), kConsecutiveLines},
      {line(comp("CITY", 1)) + lines("", 0, 1) + lines("", 0, 1) + line(comp("STREET", 2)), ""},
      {line(comp("CITY", 1)) + lines("A", 0, 1) + line(comp("STREET", 2)) + lines("B", 0, 1), ""},
      {line(comp("CITY", 1)) + lines("CITY", 0, 1), "Component/Noise CITY used more than once"},
      {line(comp("CITY", 1) + chars("X", 0, 1)) + lines("X", 0, 1), "Component/Noise X used more than once"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(blockError(c.block), c.error.empty() ? "" : kBlockPrefix + c.error) << c.block;
}

// Filters map each field to its value. STREET and ZIP come back upper-cased while NAME keeps
// "abc", and the two ZIP entries share one key, leaving three filters.
TEST_F(PatternParserTest, FilterValuesAndRules) {
  const std::string block = line(comp("CITY", 1) + chars("GAP", 0, 1) + comp("HOUSENUM", 2));
  const std::string output = "<Output><Field>UNIT</Field></Output>";
  AddressPattern p = parse(pattern("P", block,
                                   R"(<AddressFilter><Field value="abc">STREET</Field><Field value="abc">NAME</Field>)"
                                   R"(<Field value="x">ZIP</Field><Field value="zz">ZIP</Field></AddressFilter>)" +
                                       output));
  ASSERT_EQ(p.filters.size(), 3u);
  EXPECT_EQ(p.filters.at(registry.getField("STREET")), u"ABC");  // not case-sensitive: upper-cased
  EXPECT_EQ(p.filters.at(registry.getField("NAME")), u"abc");
  EXPECT_EQ(p.filters.at(registry.getField("ZIP")), u"ZZ");  // the later filter replaces the earlier

  struct Case {
    std::string filter;
    std::string error;
  } cases[] = {
      {R"(<Field value="a">CITY</Field>)",
       "Field CITY cannot be used as a filter because it is contained in the address block"},
      {R"(<Field>GAP</Field>)", "Unknown field name \"GAP\"" + kKnownFields},
      {R"(<Field value="1">HOUSENUM</Field>)",
       "Field HOUSENUM cannot be used as a filter because it is contained in the address block"},
      {R"(<Field value="x">NOPE</Field>)", "Unknown field name \"NOPE\"" + kKnownFields},
      {R"(<Field value="WA">STATE</Field>)", "Field STATE cannot be used as a filter because it is a word list field"},
      {R"(<Field value="1">PHONE</Field>)",
       "Field PHONE cannot be used as a filter because it is an output only field"},
      {R"(<Field value="x">ZIP</Field>)", ""},
  };
  // UNIT is the output here, a non-query field that is neither static nor filtered, so the
  // accepted ZIP case meets the output rule below.
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf(pattern("P", block, "<AddressFilter>" + c.filter + "</AddressFilter>" + output)),
              c.error.empty() ? "" : kFilterPrefix + c.error)
        << c.filter;
  }

  // A ranged field filters only with an empty value.
  const std::string other = line(comp("CITY", 1));
  // HOUSENUM is not in this block, so the in-block check passes and the ranged-value rule is the
  // one that fires.
  EXPECT_EQ(errorOf(pattern("P", other, R"(<AddressFilter><Field value="12">HOUSENUM</Field></AddressFilter>)" + output)),
            kFilterPrefix +
                "Field HOUSENUM can only be used as a filter if the value is empty because it is a ranged field");
  p = parse(pattern("P", other, R"(<AddressFilter><Field>HOUSENUM</Field></AddressFilter>)" + output));
  EXPECT_EQ(p.filters.at(registry.getField("HOUSENUM")), u"");
}

// With a filter present, the output must list at least one field that is not a query field, has no
// static value and is not filtered. A transport field meets this, and an empty Output element does
// not.
TEST_F(PatternParserTest, FilterNeedsAnOutputFieldToLookUp) {
  const std::string message =
      "To use an address filter there must be at least one non-query, non-static field in the set of output fields";
  const std::string filter = R"(<AddressFilter><Field value="a">ZIP</Field><Field value="b">UNIT</Field></AddressFilter>)";
  struct Case {
    std::string output;
    std::string error;
  } cases[] = {
      {"<Output><Field>STREET</Field></Output>", message},               // query field
      {R"(<Output><Field value="x">NAME</Field></Output>)", message},    // static value
      {"<Output><Field>UNIT</Field></Output>", message},                 // filtered field
      {"<Output><Field>STREET</Field><Field>NAME</Field></Output>", ""},  // NAME is looked up
      {"<Output><TransportField>PHONE</TransportField></Output>", ""},
      {"<Output/>", message},
  };
  // The filter sets ZIP and UNIT, so an output of UNIT alone is counted as filtered.
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(pattern("P", line(comp("CITY", 1)), filter + c.output)),
              c.error.empty() ? "" : kOutputPrefix + c.error)
        << c.output;
  // Without a filter nothing needs looking up.
  EXPECT_EQ(errorOf(pattern("P", line(comp("CITY", 1)), "<Output><Field>STREET</Field></Output>")), "");
}

// Every Field element adds to outputFields, the repeated STREET included, while the transport
// field is placed first: 1 + 4 = 5 entries.
TEST_F(PatternParserTest, OutputFields) {
  AddressPattern p = parse(pattern("P", line(comp("CITY", 1)),
                                   R"(<Output><Field>UNIT</Field><Field value="abc">NAME</Field>)"
                                   R"(<Field value="first">STREET</Field><Field value="second">STREET</Field>)"
                                   R"(<TransportField value="x1">PHONE</TransportField></Output>)"));
  ASSERT_EQ(p.outputFields.size(), 5u);
  EXPECT_TRUE(p.hasTransportField);
  EXPECT_EQ(p.outputFields[0], registry.getField("PHONE"));  // the transport field comes first
  EXPECT_EQ(p.outputFields[1], registry.getField("UNIT"));
  EXPECT_EQ(p.outputFields[2], registry.getField("NAME"));
  // Static values are keyed by field name, so the second STREET value replaces the first: three
  // entries.
  EXPECT_EQ(p.staticValues.size(), 3u);
  EXPECT_EQ(p.staticValues.at("PHONE"), u"x1");  // stored as written
  EXPECT_EQ(p.staticValues.at("NAME"), u"abc");
  EXPECT_EQ(p.staticValues.at("STREET"), u"second");

  // The default output has neither a transport field nor static values.
  p = parse(pattern("P", line(comp("CITY", 1))));
  EXPECT_FALSE(p.hasTransportField);
  EXPECT_TRUE(p.staticValues.empty());

  // Output is required, and a word-list field is rejected as either a transport or an output
  // field.
  struct Case {
    std::string rest;
    std::string error;
  } cases[] = {
      {"", "Output element missing"},
      {"<Output><TransportField>STATE</TransportField></Output>", "Word list field STATE cannot be a transport field"},
      {"<Output><Field>UNIT</Field><Field>STATE</Field></Output>", "Word list field STATE cannot be an output field"},
      {"<Output><Field>NOPE</Field></Output>", "Unknown field name \"NOPE\"" + kKnownFields},
  };
  for (const Case& c : cases)
    EXPECT_EQ(errorOf(pattern("P", line(comp("CITY", 1)), c.rest)), kOutputPrefix + c.error) << c.rest;
}

// setTransportField puts the field ahead of fields already added. A second call throws logic_error
// and adds nothing, leaving two fields.
TEST(AddressPatternModel, TransportFieldIsSetOnce) {
  FieldRegistry registry;
  addPatternTestFields(registry);
  AddressPattern p;
  p.addOutputField(registry.getField("UNIT"));
  p.setTransportField(registry.getField("PHONE"));
  EXPECT_EQ(p.outputFields.front(), registry.getField("PHONE"));
  try {
    p.setTransportField(registry.getField("NAME"));
    ADD_FAILURE();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Transport field is already set");
  }
  EXPECT_EQ(p.outputFields.size(), 2u);
}
