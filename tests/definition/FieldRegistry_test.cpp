/*
 * Checks FieldRegistry: createField checks property combinations and the range delimiter, numbers
 * each field within its kind, and stores it by name. Duplicate names and unknown lookups throw
 * different exception types. A sink passed to the constructor sees each new field and can veto it,
 * and a veto leaves no trace in the registry.
 */
#include "definition/FieldRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/ExceptionMessage.h"

using namespace Kavo;

namespace {

FieldPtr create(FieldRegistry& r, const std::string& name, const FieldProperties& p) {
  return r.createField(name, p);
}

// A fresh registry on each call means the name F never collides; the result is "" when the
// properties are accepted.
std::string errorOf(const FieldProperties& p) {
  FieldRegistry r;
  return KavoTest::exceptionMessageOf([&] { create(r, "F", p); });
}

}  // namespace

// The cases show the order of checks: the delimiter comes first, then the ranged conflicts, then
// output-only. So ranged plus query plus case-sensitive reports the "cannot also be" message and
// not the case-sensitive one. A delimiter on a non-ranged field is refused, while case sensitivity
// is allowed on query and output-only fields.
TEST(FieldRegistry, PropertyRulesAndDelimiterChecks) {
  struct Case {
    FieldProperties props;
    std::string message;
  } cases[] = {
      {{.isRanged = true, .isQueryField = true, .isCaseSensitive = true},
       "Ranged field F cannot also be a query field, normalize field, output only field, or word list field"},
      {{.isRanged = true, .isWordListField = true},
       "Ranged field F cannot also be a query field, normalize field, output only field, or word list field"},
      {{.isRanged = true, .isCaseSensitive = true}, "Ranged field F cannot be case-sensitive"},
      {{.isQueryField = true, .isOutputOnlyField = true},
       "Output only field F cannot also be a query field, normalize field, or word list field"},
      {{.rangeDelimiter = '/'}, "Non-ranged field cannot have a range delimiter"},
      // The delimiter is checked before any other property.
      {{.isRanged = true, .rangeDelimiter = '|', .isQueryField = true}, "Cannot use pipe symbol '|' as range delimiter"},
      {{.isRanged = true, .rangeDelimiter = ','}, "Cannot use a comma as a range delimiter"},
      {{.isOutputOnlyField = true, .isCaseSensitive = true}, ""},
      {{.isQueryField = true, .isCaseSensitive = true}, ""},
      {{.isRanged = true, .rangeDelimiter = '/'}, ""},
      {{.isRanged = true, .rangeDelimiter = u'\u3001'}, ""},
      // A character whose low byte is a pipe or a comma is neither.
      {{.isRanged = true, .rangeDelimiter = u'\u017c'}, ""},
      {{.isRanged = true, .rangeDelimiter = u'\u012c'}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.props), c.message);
}

// Value fields (ZIP, CITY, city) get slots 0, 1, 2 in creation order, and ranged fields (HOUSE,
// UNIT) are numbered separately from 0. Output-only and word-list fields get -1 and add to neither
// count, which gives 3 value slots and 2 ranged slots. A field with no flags set still takes a
// value slot.
TEST(FieldRegistry, SlotsNamesAndLookup) {
  FieldRegistry r;
  auto a = create(r, "ZIP", {.isQueryField = true});
  auto h = create(r, "HOUSE", {.isRanged = true});
  auto id = create(r, "ID", {.isOutputOnlyField = true});
  auto b = create(r, "CITY", {.isQueryField = true});
  auto h2 = create(r, "UNIT", {.isRanged = true});
  auto c = create(r, "city", {});
  auto w = create(r, "WORDS", {.isWordListField = true});
  EXPECT_EQ(a->id(), 0);
  EXPECT_EQ(b->id(), 1);
  EXPECT_EQ(c->id(), 2);
  EXPECT_EQ(h->id(), 0);
  EXPECT_EQ(h2->id(), 1);
  EXPECT_EQ(id->id(), -1);
  EXPECT_EQ(w->id(), -1);
  EXPECT_EQ(r.valueSlotCount(), 3u);
  EXPECT_EQ(r.rangedSlotCount(), 2u);
  EXPECT_EQ(r.getField("CITY"), b);
  // Names are case-sensitive: CITY and city are two separate fields.
  EXPECT_EQ(r.getField("city"), c);

  std::string order;
  for (const auto& [name, f] : r.fields()) order += name + ",";
  // fields() iterates in byte order of the names, so every upper-case name comes before "city".
  EXPECT_EQ(order, "CITY,HOUSE,ID,UNIT,WORDS,ZIP,city,");

  // A duplicate name throws runtime_error, while an unknown name in getField throws logic_error.
  try {
    create(r, "CITY", {});
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Field \"CITY\" was already created");
  }
  try {
    r.getField("STATE");
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Field \"STATE\" does not exist");
  }
}

// The sink is called with each new field; its exception comes out of createField. Afterwards the
// name is unknown and the slot counter has not moved, so the first field that is accepted still
// gets id 0.
TEST(FieldRegistry, RefusedBySinkLeavesRegistryUnchanged) {
  bool refuse = true;
  FieldRegistry r([&](const FieldPtr&) {
    if (refuse) throw std::runtime_error("no");
  });
  EXPECT_THROW(create(r, "A", {}), std::runtime_error);
  EXPECT_THROW(r.getField("A"), std::logic_error);
  refuse = false;
  EXPECT_EQ(create(r, "A", {})->id(), 0);  // no slot was lost
}
