/*
 * Checks validatePatterns, which reads a parsed patterns document and returns a flat list of
 * address patterns. Each complete pattern is followed by the variants made by leaving out its
 * optional components. Every test writes pattern text with the support helpers, wraps it into a
 * document through AddressPatterns, and validates it against the fixture's registry. The cases
 * cover the order and layout of the expansion, duplicate names, parser errors passed through, the
 * noise rules around left-out components, and the cap on expansion size.
 */
#include "patterns/PatternValidation.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "patterns/PatternExpansion.h"
#include "platform/Text.h"
#include "support/ExceptionMessage.h"
#include "support/PatternDocument.h"

using namespace Kavo;
using namespace KavoTest;

namespace {

const std::string kOptional = R"(isOptional="true")";

class PatternValidationTest : public ::testing::Test {
 protected:
  PatternValidationTest() { addPatternTestFields(registry); }

  // The document text is converted to UTF-16 before parsing, and any exception from parsing or
  // validation reaches the caller unchanged.
  std::vector<AddressPattern> validate(const std::string& patterns) {
    AddressPatterns doc(toWide(patternsDocument(patterns)));
    return validatePatterns(doc, registry);
  }
  std::string errorOf(const std::string& patterns) {
    return exceptionMessageOf([&] { validate(patterns); });
  }

  FieldRegistry registry;
};

}  // namespace

TEST_F(PatternValidationTest, ResultHoldsEachPatternThenItsVariants) {
  // First has two optional components and gives four entries: complete, without ZIP, without
  // STREET, and without both. Later search orders close up, so ZIP3 becomes ZIP2 once STREET2 is
  // gone. In each layout, spaces separate the components of one line, a bar separates lines, and
  // variant 0 is the complete pattern.
  std::vector<AddressPattern> result =
      validate(pattern("First", line(comp("CITY", 1) + comp("STREET", 2, kOptional) + comp("ZIP", 3, kOptional))) +
               pattern("Second", line(comp("ZIP", 1)) + line(comp("UNIT", 2, kOptional))) +
               pattern("Third", line(comp("STREET", 1))));
  struct Expected {
    std::string name;
    std::int32_t variant;
    std::string layout;
  } expected[] = {
      {"First", 0, "CITY1 STREET2 ZIP3"}, {"First", 1, "CITY1 STREET2"}, {"First", 2, "CITY1 ZIP2"},
      {"First", 3, "CITY1"},              {"Second", 0, "ZIP1 | UNIT2"},  {"Second", 1, "ZIP1"},
      {"Third", 0, "STREET1"},
  };
  ASSERT_EQ(result.size(), std::size(expected));
  for (std::size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(result[i].name, expected[i].name) << i;
    EXPECT_EQ(result[i].variant, expected[i].variant) << i;
    EXPECT_EQ(layout(result[i]), expected[i].layout) << i;
    // Taken from the root's defaults.
    EXPECT_TRUE(result[i].allowMultipleResponse);
    EXPECT_FALSE(result[i].removeWordsInParentheses);
    for (const ComponentPtr& c : result[i].components()) EXPECT_FALSE(c->isOptional) << i;
    // Variants keep the element's output.
    ASSERT_EQ(result[i].outputFields.size(), 1u);
    // UNIT is expected even for First and Third, which hold no UNIT component, so the output field
    // does not come from a pattern's own components.
    EXPECT_EQ(result[i].outputFields[0]->name(), "UNIT");
  }
}

// Name uniqueness is checked over the whole expanded list, so a repeat anywhere fails. An empty
// name counts like any other, so two unnamed patterns also clash.
TEST_F(PatternValidationTest, DocumentLevelErrors) {
  struct Case {
    std::string patterns;
    std::string error;
  } cases[] = {
      {"", "No address patterns defined"},
      {pattern("A", line(comp("CITY", 1))) + pattern("B", line(comp("ZIP", 1))) + pattern("A", line(comp("ZIP", 1))),
       "Pattern name \"A\" was used more than once"},
      // Variants of the first element carry its name too.
      {pattern("A", line(comp("CITY", 1) + comp("STREET", 2, kOptional))) + pattern("A", line(comp("ZIP", 1))),
       "Pattern name \"A\" was used more than once"},
      {pattern("", line(comp("CITY", 1))) + pattern("", line(comp("ZIP", 1))), "Pattern name \"\" was used more than once"},
      // The parser's errors pass unchanged.
      {pattern("A", line(comp("CITY", 1))) + pattern("B", line(comp("CITY", 2))),
       "Invalid address block specification for pattern B - Lowest search order value for all components in pattern "
       "must be 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.patterns), c.error) << c.patterns;
}

TEST_F(PatternValidationTest, NullDocument) {
  AddressPatterns doc(toWide(patternsDocument(pattern("A", line(comp("CITY", 1))))));
  // Dropping the parser leaves doc with no document, which validatePatterns must refuse with a
  // runtime_error; ADD_FAILURE catches the case where it returns normally.
  doc.parser.reset();
  try {
    validatePatterns(doc, registry);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Null XML document");
  }
}

// Unnamed noise chars on both sides of an optional component are accepted. A named one on either
// side is refused, since leaving the component out would put the two noise elements side by side.
TEST_F(PatternValidationTest, NoiseCharsAroundOptionalComponent) {
  struct Case {
    std::string before, after;
    std::string error;
  } cases[] = {
      {chars("", 0, 200), chars("", 0, 100), ""},
      {chars("N", 0, 200), chars("", 0, 100),
       "Cannot have optional element between named NoiseChars element and other NoiseChars element"},
      {chars("", 0, 200), chars("N", 0, 100),
       "Cannot have optional element between named NoiseChars element and other NoiseChars element"},
  };
  for (const Case& c : cases) {
    const std::string doc =
        pattern("P", line(comp("CITY", 1) + c.before + comp("STREET", 2, kOptional) + c.after + comp("ZIP", 3)));
    EXPECT_EQ(errorOf(doc), c.error) << c.before << c.after;
    if (!c.error.empty()) continue;
    std::vector<AddressPattern> result = validate(doc);
    ASSERT_EQ(result.size(), 2u);
    ASSERT_EQ(layout(result[1]), "CITY1 ZIP2");
    // In the variant without STREET, the gap between CITY and ZIP gets a maximum of 255 on both
    // sides, rather than the 200 and 100 that flanked STREET.
    EXPECT_EQ(result[1].lines[0][0]->noiseCharsAfterMax, 255);
    EXPECT_EQ(result[1].lines[0][1]->noiseCharsBeforeMax, 255);
    EXPECT_EQ(result[0].lines[0][0]->noiseCharsAfterMax, 200);  // the complete pattern keeps its noise
  }
}

// A line whose components are all optional may hold unnamed noise chars, and its variant simply
// loses the line. A named noise element on such a line is refused.
TEST_F(PatternValidationTest, LineOfOptionalComponentWithNoiseChars) {
  EXPECT_EQ(errorOf(pattern("P", line(comp("CITY", 1)) + line(comp("STREET", 2, kOptional) + chars("TAIL", 0, 3)))),
            "May not have line with all components optional and a named NoiseChars elements");
  std::vector<AddressPattern> result =
      validate(pattern("P", line(comp("CITY", 1)) + line(comp("STREET", 2, kOptional) + chars("", 0, 3))));
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(layout(result[1]), "CITY1");
}

// Leaving out the STREET line joins the noise-line ranges on either side of it: minimums 1 + 3 = 4
// and maximums 2 + 4 = 6, recorded after CITY and before ZIP.
TEST_F(PatternValidationTest, LeftOutMiddleLineMovesItsNoiseLines) {
  std::vector<AddressPattern> result =
      validate(pattern("P", line(comp("CITY", 1)) + lines("", 1, 2) + line(comp("STREET", 2, kOptional)) +
                                lines("", 3, 4) + line(comp("ZIP", 3))));
  ASSERT_EQ(result.size(), 2u);
  const AddressPattern& v = result[1];
  ASSERT_EQ(layout(v), "CITY1 | ZIP2");
  EXPECT_EQ(v.lines[0][0]->noiseLinesAfterMin, 4);
  EXPECT_EQ(v.lines[0][0]->noiseLinesAfterMax, 6);
  EXPECT_EQ(v.lines[1][0]->noiseLinesBeforeMin, 4);
  EXPECT_EQ(v.lines[1][0]->noiseLinesBeforeMax, 6);
}

TEST_F(PatternValidationTest, ExpansionSizeIsLimited) {
  // 60 required and 12 optional components would expand to 4096 patterns holding 270336
  // components: refused before any variant is made.
  std::string block;
  for (unsigned i = 1; i <= 72; ++i) {
    const std::string name = "F" + std::to_string(i);
    registry.createField(name, {.isQueryField = true});
    block += comp(name, i, i > 60 ? kOptional : "");
  }
  // The message carries kMaxExpandedComponents itself, so the test follows whatever the limit is
  // set to, as long as it stays below 270336.
  EXPECT_EQ(errorOf(pattern("Big", line(block))),
            "Address patterns expand to more than " + std::to_string(kMaxExpandedComponents) + " components");
}
