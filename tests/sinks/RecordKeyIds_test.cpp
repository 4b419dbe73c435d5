#include "sinks/RecordKeyIds.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Keys that differ only in width, in one unit, in length or by a prefix must all stay apart,
// across many table growths; every stored key finds its own id and no other key finds one.
TEST(RecordKeyIds, ExactLookupAcrossGrowth) {
  Kavo::RecordKeyIds ids;
  std::map<std::u16string, std::int32_t> expected;
  const std::u16string bases[] = {u"", u"10001\nNEW YORK\nNY\nMAIN ST", u"\u00C4\u00FF", u"\u0100\u20AC",
                                  u"\u00FF\u0100"};
  std::int32_t next = 1;
  for (int n = 0; n <= 300; ++n) {
    for (const std::u16string& base : bases) {
      std::u16string key = base;
      if (n > 0) key += std::u16string(u"#") + static_cast<char16_t>(u'0' + n % 10) + std::u16string(n / 10, u'x');
      if (expected.count(key)) continue;
      if (n % 7 == 0) key.push_back(n % 2 ? char16_t(0x0101) : char16_t(0x0001));
      if (expected.count(key)) continue;
      ASSERT_EQ(ids.find(key), nullptr) << n;
      ids.insert(key, next);
      expected[key] = next++;
    }
  }
  EXPECT_EQ(ids.size(), expected.size());
  for (const auto& [key, id] : expected) {
    const std::int32_t* found = ids.find(key);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, id);
    EXPECT_EQ(ids.find(key + u"x"), expected.count(key + u"x") ? ids.find(key + u"x") : nullptr);
    if (!key.empty()) {
      std::u16string shorter = key.substr(0, key.size() - 1);
      if (!expected.count(shorter)) {
        EXPECT_EQ(ids.find(shorter), nullptr);
      }
    }
  }
}

// Many distinct keys of realistic shape: the table grows many times and loses none.
TEST(RecordKeyIds, ManyKeys) {
  Kavo::RecordKeyIds ids;
  auto keyOf = [](int i) {
    std::u16string key = u"Z";
    for (int v = i; v > 0; v /= 10) key.push_back(static_cast<char16_t>(u'0' + v % 10));
    key += u"\nCITY\nST\nSTREET";
    return key;
  };
  for (int i = 0; i < 100000; ++i) ids.insert(keyOf(i), i);
  for (int i = 0; i < 100000; i += 7) {
    const std::int32_t* found = ids.find(keyOf(i));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(ids.find(keyOf(100000)), nullptr);
  EXPECT_GT(ids.memoryBytes(), 0u);
}

}  // namespace
