/*
 * Tests expanding an address pattern with optional components into one pattern for each set of
 * left-out components. expandPattern appends the complete pattern first, sharing its components
 * with the input, then one variant per left-out set. Each variant has its own relinked components,
 * search orders renumbered from 1, and the noise counts of removed components moved to their
 * neighbours. Expansion clears the optional flags of the components it is given, so any test that
 * expands the same input twice works on a deepCopy. The limit on optional components and the limit
 * on the total component count both stop expansion before any result is appended.
 */
#include "patterns/PatternExpansion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "definition/FieldRegistry.h"
#include "support/ExceptionMessage.h"
#include "support/PatternDocument.h"

using namespace Kavo;

namespace {

using KavoTest::layout;

// Builds patterns in memory the way the parser leaves them: lines of components linked to their
// neighbours, noise set by the test.
class PatternBuilder {
 public:
  ComponentPtr add(const std::string& fieldName, std::uint32_t searchOrder, bool optional = false) {
    // An existing field is reused, so that two components can share one field; a new field is made
    // a query field.
    FieldPtr field = registry_.fields().count(fieldName)
                         ? registry_.getField(fieldName)
                         : registry_.createField(fieldName, {.isQueryField = true});
    // Every component gets fuzzy level 180; only the search order and the optional flag vary.
    auto c = std::make_shared<Component>(
        field, Kavo::ComponentSettings{.searchOrder = searchOrder, .minFuzzyMatchLevel = 180, .isOptional = optional});
    // The first add starts a line of its own.
    if (pattern.lines.empty()) newLine();
    ComponentLine& line = pattern.lines.back();
    // Each new component is linked both ways to the one before it on the same line; components on
    // different lines are not linked.
    if (!line.empty()) {
      line.back()->next = c;
      c->previous = line.back();
    }
    line.push_back(c);
    return c;
  }
  void newLine() { pattern.lines.emplace_back(); }

  AddressPattern pattern;

 private:
  FieldRegistry registry_;
};

// Expands a deep copy, so that p keeps its optional flags.
std::string errorOf(const AddressPattern& p) {
  std::vector<AddressPattern> result;
  // An expansion that throws nothing gives an empty string.
  return KavoTest::exceptionMessageOf([&] { expandPattern(p.deepCopy(), result); });
}

// The first variant of an expansion whose only left-out component is the optional one.
AddressPattern withoutOptional(const AddressPattern& p) {
  std::vector<AddressPattern> result;
  expandPattern(p, result);
  // With one optional component there are exactly two results: the complete pattern and the one
  // without it.
  EXPECT_EQ(result.size(), 2u);
  return result.at(1);
}

// Checks that every line's links follow its order and stay within the pattern.
void expectLinked(const AddressPattern& p) {
  for (const ComponentLine& line : p.lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      // previous and next are weak references, locked for the compare; the first component has no
      // previous and the last no next.
      EXPECT_EQ(line[i]->previous.lock(), i > 0 ? line[i - 1] : nullptr) << layout(p);
      EXPECT_EQ(line[i]->next.lock(), i + 1 < line.size() ? line[i + 1] : nullptr) << layout(p);
    }
  }
}

}  // namespace

TEST(PatternExpansion, TwoOptionalComponentsGiveFourPatternsInOrder) {
  PatternBuilder b;
  b.pattern.name = "P";
  b.add("K", 1);
  b.add("L", 2, true);
  b.add("M", 3, true);
  std::vector<AddressPattern> result;
  expandPattern(b.pattern, result);

  // The left-out sets are {M}, {L} and {L, M}; in "K1 M2", M takes search order 2 once L is gone.
  const std::vector<std::string> expected = {"K1 L2 M3", "K1 L2", "K1 M2", "K1"};
  ASSERT_EQ(result.size(), expected.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(layout(result[i]), expected[i]) << i;
    // variant equals the position in the result.
    EXPECT_EQ(result[i].variant, static_cast<std::int32_t>(i));
    EXPECT_EQ(result[i].name, "P");
    // No result keeps an optional flag, not even the complete one.
    for (const ComponentPtr& c : result[i].components()) EXPECT_FALSE(c->isOptional);
    expectLinked(result[i]);
  }
}

TEST(PatternExpansion, LeftOutSetsFollowSizeThenLexicographicOrder) {
  // Optional B, C, D are collected highest search order first: D (0), C (1), B (2).
  PatternBuilder b;
  b.add("A", 1);
  b.add("B", 2, true);
  b.newLine();
  b.add("C", 3, true);
  b.add("D", 4, true);
  std::vector<AddressPattern> result;
  expandPattern(b.pattern, result);

  // Sets of one come first, then pairs, then all three; within a size, sets follow the collected
  // order. When C and D both go, their line goes with them.
  const std::vector<std::string> expected = {
      "A1 B2 | C3 D4",  // complete
      "A1 B2 | C3",     // {D}
      "A1 B2 | D3",     // {C}
      "A1 | C2 D3",     // {B}
      "A1 B2",          // {D, C}: the second line goes
      "A1 | C2",        // {D, B}
      "A1 | D2",        // {C, B}
      "A1",             // {D, C, B}
  };
  ASSERT_EQ(result.size(), expected.size());
  for (std::size_t i = 0; i < result.size(); ++i) {
    EXPECT_EQ(layout(result[i]), expected[i]) << i;
    EXPECT_EQ(result[i].variant, static_cast<std::int32_t>(i));
    expectLinked(result[i]);
  }
}

TEST(PatternExpansion, CollectReturnsNamesHighestSearchOrderFirstAndClearsFlags) {
  PatternBuilder b;
  b.add("A", 3, true);
  b.add("B", 1);
  b.newLine();
  b.add("C", 4, true);
  b.add("D", 2, true);
  // C (4), A (3), D (2): collection runs across lines by search order, and B, which is required,
  // is not listed.
  EXPECT_EQ(collectOptionalComponents(b.pattern), (std::vector<std::string>{"C", "A", "D"}));
  for (const ComponentPtr& c : b.pattern.components()) EXPECT_FALSE(c->isOptional);
}

TEST(PatternExpansion, PatternWithoutOptionalComponentsIsAppendedAsItIs) {
  PatternBuilder b;
  b.add("K", 1);
  b.add("L", 2);
  std::vector<AddressPattern> result;
  expandPattern(b.pattern, result);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0].variant, 0);
  // Comparing line vectors compares shared pointers, so equal means the very same component
  // objects.
  EXPECT_EQ(result[0].lines, b.pattern.lines);  // the same component objects
}

TEST(PatternExpansion, CompletePatternSharesComponentsAndVariantsOwnTheirs) {
  PatternBuilder b;
  ComponentPtr k = b.add("K", 1);
  b.add("L", 2, true);
  ComponentPtr m = b.add("M", 3);
  std::vector<AddressPattern> result;
  expandPattern(b.pattern, result);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0].lines, b.pattern.lines);
  // The input's L is shared with result[0] and has had its flag cleared by the expansion.
  EXPECT_FALSE(b.pattern.lines[0][1]->isOptional);  // cleared through the shared component

  const ComponentLine& variant = result[1].lines.at(0);
  ASSERT_EQ(variant.size(), 2u);
  // The variant's K and M are new objects, so renumbering them leaves the shared ones alone.
  EXPECT_NE(variant[0], k);
  EXPECT_NE(variant[1], m);
  EXPECT_EQ(variant[1]->searchOrder, 2u);
  EXPECT_EQ(m->searchOrder, 3u);  // the complete pattern is untouched
  // The input's K still links to the input's L, which result[0] shares.
  EXPECT_EQ(k->next.lock(), result[0].lines[0][1]);
  expectLinked(result[1]);
}

TEST(PatternExpansion, DeepCopyRelinksNeighbours) {
  PatternBuilder b;
  b.add("K", 1);
  b.add("L", 2);
  b.add("M", 3);
  // A value set on one component shows that copying keeps component values as well as links.
  b.pattern.lines[0][1]->noiseCharsAfterName = "N1";
  AddressPattern copy = b.pattern.deepCopy();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(copy.lines[0][i], b.pattern.lines[0][i]);
  EXPECT_EQ(copy.lines[0][1]->noiseCharsAfterName, "N1");
  expectLinked(copy);
}

TEST(PatternExpansion, NoiseCharsOfLeftOutComponentPassToNeighboursAndSaturate) {
  // P, NoiseChars 5..200, R (optional), NoiseChars 7..100, N.
  PatternBuilder b;
  ComponentPtr p = b.add("P", 1);
  ComponentPtr r = b.add("R", 2, true);
  ComponentPtr n = b.add("N", 3);
  // A span between two components is stored on both of them, so each value is set on the pair.
  p->noiseCharsAfterMin = r->noiseCharsBeforeMin = 5;
  p->noiseCharsAfterMax = r->noiseCharsBeforeMax = 200;
  r->noiseCharsAfterMin = n->noiseCharsBeforeMin = 7;
  r->noiseCharsAfterMax = n->noiseCharsBeforeMax = 100;

  AddressPattern v = withoutOptional(b.pattern);
  ASSERT_EQ(layout(v), "P1 N2");
  const Component& vp = *v.lines[0][0];
  const Component& vn = *v.lines[0][1];
  // Without R the two spans merge: minimum 5 + 7 = 12, maximum 200 + 100 = 300, which saturates at
  // 255.
  EXPECT_EQ(vp.noiseCharsAfterMin, 12);
  EXPECT_EQ(vp.noiseCharsAfterMax, 255);
  EXPECT_EQ(vn.noiseCharsBeforeMin, 12);
  EXPECT_EQ(vn.noiseCharsBeforeMax, 255);
  EXPECT_EQ(p->noiseCharsAfterMax, 200);  // the complete pattern keeps its counts
}

TEST(PatternExpansion, NamedNoiseCharsNextToLeftOutComponentKeepsItsName) {
  struct Case {
    bool namedBefore;  // the named span is between P and R; otherwise between R and N
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    PatternBuilder b;
    ComponentPtr p = b.add("P", 1);
    ComponentPtr r = b.add("R", 2, true);
    ComponentPtr n = b.add("N", 3);
    if (c.namedBefore) {
      p->noiseCharsAfterName = r->noiseCharsBeforeName = "X";
      p->noiseCharsAfterMax = r->noiseCharsBeforeMax = 4;
    } else {
      r->noiseCharsAfterName = n->noiseCharsBeforeName = "X";
      r->noiseCharsAfterMax = n->noiseCharsBeforeMax = 4;
    }
    AddressPattern v = withoutOptional(b.pattern);
    ASSERT_EQ(layout(v), "P1 N2");
    // With the named span on one side and nothing on the other, the merge keeps the name and a
    // maximum of 4 + 0 = 4.
    EXPECT_EQ(v.lines[0][0]->noiseCharsAfterName, "X") << c.namedBefore;
    EXPECT_EQ(v.lines[0][1]->noiseCharsBeforeName, "X") << c.namedBefore;
    EXPECT_EQ(v.lines[0][0]->noiseCharsAfterMax, 4);
    EXPECT_EQ(v.lines[0][1]->noiseCharsBeforeMax, 4);
  }
}

TEST(PatternExpansion, OptionalComponentBetweenNamedAndOtherNoiseCharsIsRefused) {
  const std::string message =
      "Cannot have optional element between named NoiseChars element and other NoiseChars element";
  struct Case {
    std::string beforeName;
    std::uint8_t beforeMin, beforeMax;
    std::string afterName;
    std::uint8_t afterMin, afterMax;
    std::string error;
  } cases[] = {
      {"X", 0, 3, "", 0, 2, message},  // named before, unnamed after
      {"", 0, 3, "Y", 0, 2, message},  // unnamed before, named after
      {"X", 0, 0, "", 1, 1, message},  // a minimum alone is noise too
      {"X", 0, 3, "Y", 0, 0, message},
      {"", 0, 200, "", 0, 100, ""},    // two unnamed: accepted
      {"X", 0, 3, "", 0, 0, ""},       // nothing after the named span
  };
  // A span counts as noise if it has a name or a non-zero minimum or maximum; leaving out R is
  // refused when one side is named and the other side counts.
  for (const Case& c : cases) {
    PatternBuilder b;
    ComponentPtr p = b.add("P", 1);
    ComponentPtr r = b.add("R", 2, true);
    ComponentPtr n = b.add("N", 3);
    p->noiseCharsAfterName = r->noiseCharsBeforeName = c.beforeName;
    p->noiseCharsAfterMin = r->noiseCharsBeforeMin = c.beforeMin;
    p->noiseCharsAfterMax = r->noiseCharsBeforeMax = c.beforeMax;
    r->noiseCharsAfterName = n->noiseCharsBeforeName = c.afterName;
    r->noiseCharsAfterMin = n->noiseCharsBeforeMin = c.afterMin;
    r->noiseCharsAfterMax = n->noiseCharsBeforeMax = c.afterMax;
    EXPECT_EQ(errorOf(b.pattern), c.error) << c.beforeName << "/" << c.afterName;
  }
}

TEST(PatternExpansion, LineOfOnlyOptionalComponentsWithNamedNoiseChars) {
  struct Case {
    std::string name;
    bool secondRequired;
    std::string error;
  } cases[] = {
      {"X", false, "May not have line with all components optional and a named NoiseChars elements"},
      {"", false, ""},
      {"X", true, ""},  // a required component on the line keeps the line
  };
  for (const Case& c : cases) {
    PatternBuilder b;
    b.add("A", 1);
    b.newLine();
    ComponentPtr r = b.add("R", 2, true);
    // R is alone on its line; a name on its span refuses the pattern, while an unnamed span is
    // accepted.
    r->noiseCharsAfterName = c.name;
    r->noiseCharsAfterMax = 9;
    if (c.secondRequired) {
      ComponentPtr s = b.add("S", 3);
      s->noiseCharsBeforeName = c.name;
      s->noiseCharsBeforeMax = 9;
    }
    EXPECT_EQ(errorOf(b.pattern), c.error) << c.name << c.secondRequired;
  }

  // The accepted unnamed case: the variant without R has no second line.
  PatternBuilder b;
  b.add("A", 1);
  b.newLine();
  // Dropping R removes the whole second line, leaving "A1".
  b.add("R", 2, true)->noiseCharsAfterMax = 9;
  EXPECT_EQ(layout(withoutOptional(b.pattern)), "A1");
}

TEST(PatternExpansion, LeftOutMiddleLinePassesNoiseLinesToLinesAround) {
  // Line 1: A, B; line 2: R (optional); line 3: C. Noise lines 1..2 between lines 1 and 2,
  // 3..250 between lines 2 and 3.
  PatternBuilder b;
  ComponentPtr a = b.add("A", 1);
  ComponentPtr bb = b.add("B", 2);
  b.newLine();
  ComponentPtr r = b.add("R", 3, true);
  b.newLine();
  ComponentPtr c = b.add("C", 4);
  for (const ComponentPtr& x : {a, bb}) {
    x->noiseLinesAfterMin = 1;
    x->noiseLinesAfterMax = 2;
  }
  r->noiseLinesBeforeMin = 1;
  r->noiseLinesBeforeMax = 2;
  r->noiseLinesAfterMin = c->noiseLinesBeforeMin = 3;
  r->noiseLinesAfterMax = c->noiseLinesBeforeMax = 250;

  AddressPattern v = withoutOptional(b.pattern);
  ASSERT_EQ(layout(v), "A1 B2 | C3");
  for (const ComponentPtr& x : v.lines[0]) {
    EXPECT_EQ(x->noiseLinesAfterMin, 4);
    EXPECT_EQ(x->noiseLinesAfterMax, 252);
  }
  EXPECT_EQ(v.lines[1][0]->noiseLinesBeforeMin, 4);
  EXPECT_EQ(v.lines[1][0]->noiseLinesBeforeMax, 252);
}

TEST(PatternExpansion, NoiseLinesMergeRulesAroundLeftOutLine) {
  const std::string message = "Cannot have optional line between named NoiseChars elements";
  struct Case {
    std::string beforeName;  // NoiseLines between line 1 and the optional line
    std::uint8_t beforeMax;
    std::string afterName;  // NoiseLines between the optional line and line 3
    std::uint8_t afterMax;
    std::string error;
    std::string mergedName;
  } cases[] = {
      {"X", 2, "", 3, message, ""},  // named before, unnamed after
      {"", 2, "Y", 3, message, ""},  // unnamed before, named after
      {"X", 2, "", 0, "", "X"},      // named before, nothing after
      {"", 0, "Y", 3, "", "Y"},      // nothing before, named after
      {"", 2, "", 3, "", ""},
  };
  for (const Case& c : cases) {
    PatternBuilder b;
    ComponentPtr a = b.add("A", 1);
    b.newLine();
    ComponentPtr r = b.add("R", 2, true);
    b.newLine();
    ComponentPtr z = b.add("Z", 3);
    a->noiseLinesAfterName = r->noiseLinesBeforeName = c.beforeName;
    a->noiseLinesAfterMax = r->noiseLinesBeforeMax = c.beforeMax;
    r->noiseLinesAfterName = z->noiseLinesBeforeName = c.afterName;
    r->noiseLinesAfterMax = z->noiseLinesBeforeMax = c.afterMax;
    std::string what = c.beforeName + "/" + c.afterName;
    EXPECT_EQ(errorOf(b.pattern), c.error) << what;
    // Refused cases stop here, since expanding them again would throw.
    if (!c.error.empty()) continue;
    // A name survives the merge when the other side is empty, and the maxima add, for example 2 +
    // 0 = 2.
    AddressPattern v = withoutOptional(b.pattern);
    ASSERT_EQ(layout(v), "A1 | Z2") << what;
    EXPECT_EQ(v.lines[0][0]->noiseLinesAfterName, c.mergedName) << what;
    EXPECT_EQ(v.lines[1][0]->noiseLinesBeforeName, c.mergedName) << what;
    EXPECT_EQ(v.lines[0][0]->noiseLinesAfterMax, c.beforeMax + c.afterMax) << what;
    EXPECT_EQ(v.lines[1][0]->noiseLinesBeforeMax, c.beforeMax + c.afterMax) << what;
  }
}

TEST(PatternExpansion, LeftOutFirstOrLastLineLeavesNoiseOnTheRemainingSide) {
  // First line optional with 255 noise lines before it (a bottom-to-top pattern): they pass to
  // the next line.
  PatternBuilder b;
  ComponentPtr r = b.add("R", 2, true);
  r->noiseLinesBeforeMax = 255;
  r->noiseLinesAfterMax = 1;
  b.newLine();
  ComponentPtr a = b.add("A", 1);
  a->noiseLinesBeforeMax = 1;
  AddressPattern v = withoutOptional(b.pattern);
  ASSERT_EQ(layout(v), "A1");
  // With nothing above it, the 255 lines before R move to A; A has no line after it, so its after
  // count is 0.
  EXPECT_EQ(v.lines[0][0]->noiseLinesBeforeMax, 255);
  EXPECT_EQ(v.lines[0][0]->noiseLinesAfterMax, 0);
}

TEST(PatternExpansion, RemoveComponentOfUnknownFieldIsRefused) {
  PatternBuilder b;
  b.pattern.name = "P";
  b.add("A", 1);
  // B names no component in the pattern.
  EXPECT_THROW(removeComponent("B", b.pattern), std::invalid_argument);
}

TEST(PatternExpansion, TooManyOptionalComponentsAreRefusedBeforeExpanding) {
  PatternBuilder b;
  b.pattern.name = "Big";
  b.add("C0", 1);
  // C1 to C13 are optional, with search orders 2 to 14, one more than kMaxOptionalComponents
  // allows.
  for (std::uint32_t i = 1; i <= kMaxOptionalComponents + 1; ++i) b.add("C" + std::to_string(i), i + 1, true);
  EXPECT_EQ(errorOf(b.pattern), "Pattern Big has 13 optional components; at most 12 are allowed");
}

TEST(PatternExpansion, LargestAllowedExpansionAndComponentLimit) {
  PatternBuilder b;
  b.add("C0", 1);
  for (std::uint32_t i = 1; i <= kMaxOptionalComponents; ++i) b.add("C" + std::to_string(i), i + 1, true);
  // 4096 patterns; the required component is in each, each optional one in half of them.
  const std::uint64_t components = 4096 + 12 * 2048;
  // expandedComponentCount takes the component count and the optional count: 13 and 12 give 28672,
  // and with no optional components it is just the count.
  EXPECT_EQ(expandedComponentCount(13, 12), components);
  EXPECT_EQ(expandedComponentCount(5, 0), 5u);

  std::vector<AddressPattern> result;
  AddressPattern copy = b.pattern.deepCopy();
  // A limit one below the total throws length_error before anything is appended; expanding a copy
  // leaves the original's optional flags set for the next expansion.
  EXPECT_THROW(expandPattern(copy, result, components - 1), std::length_error);
  EXPECT_TRUE(result.empty());

  expandPattern(b.pattern, result, components);
  ASSERT_EQ(result.size(), 4096u);
  std::uint64_t total = 0;
  for (const AddressPattern& p : result) total += p.componentCount();
  EXPECT_EQ(total, components);
  // The last variant leaves out all twelve optional components, so only C0 with search order 1
  // remains.
  EXPECT_EQ(result.back().variant, 4095);
  EXPECT_EQ(layout(result.back()), "C01");
}
