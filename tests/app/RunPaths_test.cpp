/*
 * Checks that every working file path is derived from the definition file's path: its directory
 * becomes the log directory, and its name, without the last extension, is the stem of the table,
 * settings, output and old output paths.
 */
#include "app/RunPaths.h"

#include <gtest/gtest.h>

#include "platform/Text.h"

using namespace Kavo;

TEST(RunPaths, DerivedFromDefinitionPath) {
  // Each row gives a definition path and the five paths expected from it. An absolute path and a
  // bare name (log directory "./") are covered, as are a name with no extension, a dot in a
  // directory name, an extra dot in the name and a name that starts with a dot. For
  // "d.v2/a.b.xml", only ".xml" is dropped, giving the stem "a.b".
  struct Case {
    const char* definition;
    const char* logDirectory;
    const char* table;
    const char* settings;
    const char* output;
    const char* old;
  } cases[] = {
      {"/data/city.xml", "/data", "/data/city_CharMatchTable.txt", "/data/city_Settings.xml", "/data/city.kavo",
       "/data/city_old.kavo"},
      {"city.xml", "./", "city_CharMatchTable.txt", "city_Settings.xml", "city.kavo", "city_old.kavo"},
      {"dir/city", "dir", "dir/city_CharMatchTable.txt", "dir/city_Settings.xml", "dir/city.kavo",
       "dir/city_old.kavo"},
      {"d.v2/a.b.xml", "d.v2", "d.v2/a.b_CharMatchTable.txt", "d.v2/a.b_Settings.xml", "d.v2/a.b.kavo",
       "d.v2/a.b_old.kavo"},
      {"/x/.hidden", "/x", "/x/.hidden_CharMatchTable.txt", "/x/.hidden_Settings.xml", "/x/.hidden.kavo",
       "/x/.hidden_old.kavo"},
  };
  for (const Case& c : cases) {
    RunPaths p = RunPaths::fromDefinition(toWide(c.definition));
    SCOPED_TRACE(c.definition);
    EXPECT_EQ(toNarrow(p.logDirectory), c.logDirectory);
    EXPECT_EQ(toNarrow(p.charMatchTablePath), c.table);
    EXPECT_EQ(toNarrow(p.settingsPath), c.settings);
    EXPECT_EQ(toNarrow(p.outputPath), c.output);
    EXPECT_EQ(toNarrow(p.oldOutputPath), c.old);
  }
  // fileNamePart keeps what follows the last slash.
  EXPECT_EQ(toNarrow(fileNamePart(u"/data/city.kavo")), "city.kavo");
}
