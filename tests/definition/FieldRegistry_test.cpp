#include "definition/FieldRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Kavo;

namespace {

struct Props {
  bool ranged = false;
  char delimiter = 0;
  bool query = false, normalize = false, outputOnly = false, wordList = false, caseSensitive = false;
};

FieldPtr create(FieldRegistry& r, const std::string& name, Props p) {
  return r.createField(name, p.ranged, p.delimiter, p.query, p.normalize, p.outputOnly, p.wordList, p.caseSensitive,
                       AllowFlags{});
}

std::string errorOf(Props p) {
  FieldRegistry r;
  try {
    create(r, "F", p);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(FieldRegistry, PropertyRulesAndDelimiterChecks) {
  struct Case {
    Props props;
    std::string message;
  } cases[] = {
      {{.ranged = true, .query = true, .caseSensitive = true},
       "Ranged field F cannot also be a query field, normalize field, output only field, or word list field"},
      {{.ranged = true, .wordList = true},
       "Ranged field F cannot also be a query field, normalize field, output only field, or word list field"},
      {{.ranged = true, .caseSensitive = true}, "Ranged field F cannot be case-sensitive"},
      {{.query = true, .outputOnly = true},
       "Output only field F cannot also be a query field, normalize field, or word list field"},
      {{.delimiter = '/'}, "Non-ranged field cannot have a range delimiter"},
      // The delimiter is checked before any other property.
      {{.ranged = true, .delimiter = '|', .query = true}, "Cannot use pipe symbol '|' as range delimiter"},
      {{.ranged = true, .delimiter = ','}, "Cannot use a comma as a range delimiter"},
      {{.outputOnly = true, .caseSensitive = true}, ""},
      {{.query = true, .caseSensitive = true}, ""},
      {{.ranged = true, .delimiter = '/'}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.props), c.message);
}

TEST(FieldRegistry, SlotsNamesAndLookup) {
  FieldRegistry r;
  auto a = create(r, "ZIP", {.query = true});
  auto h = create(r, "HOUSE", {.ranged = true});
  auto id = create(r, "ID", {.outputOnly = true});
  auto b = create(r, "CITY", {.query = true});
  auto h2 = create(r, "UNIT", {.ranged = true});
  auto c = create(r, "city", {});
  auto w = create(r, "WORDS", {.wordList = true});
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
  EXPECT_EQ(r.getField("city"), c);

  std::string order;
  for (const auto& [name, f] : r.fields()) order += name + ",";
  EXPECT_EQ(order, "CITY,HOUSE,ID,UNIT,WORDS,ZIP,city,");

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
