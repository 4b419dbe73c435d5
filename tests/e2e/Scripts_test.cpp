// Tamsic as scripts run it: console piped into a reader that goes away, standard streams closed,
// a second run of the same definition, odd but legal path names.
#include <sys/file.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

const std::vector<std::string> kCompileArgs = {"--definition", "city.xml", "--patterns", "city_Patterns.xml"};

class Scripts : public E2eTest {
 protected:
  void SetUp() override { useFixture("city"); }

  // The folder's entries whose names contain `part`.
  std::vector<std::string> entriesWith(const std::string& part, const fs::path& folder = {}) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? dir_ : folder)) {
      const std::string name = entry.path().filename().string();
      if (name.find(part) != std::string::npos) names.push_back(name);
    }
    return names;
  }

  std::string recordCount(const fs::path& kavo) const {
    auto rows = query(kavo, "SELECT count(*) FROM AddressRecords2");
    return rows.empty() ? "" : rows[0];
  }

  static size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
};

}  // namespace

TEST_F(Scripts, ConsolePipeClosedByItsReaderDoesNotStopTheCompile) {
  writeFile(path("city.kavo"), "previous data file");
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);  // the reader has gone (`tamsic ... | head -0`)
  RunResult r = run(kCompileArgs, [&](posix_spawn_file_actions_t& a) {
    posix_spawn_file_actions_adddup2(&a, ends[1], 1);
    posix_spawn_file_actions_adddup2(&a, ends[1], 2);
  });
  close(ends[1]);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(recordCount(path("city.kavo")), "5");
  EXPECT_EQ(readFile(path("city_old.kavo")), "previous data file");
  EXPECT_TRUE(entriesWith(".partial").empty());
  EXPECT_TRUE(logHas("I Indexes created"));
  EXPECT_TRUE(fs::exists(path("city_Settings.xml")));
}

TEST_F(Scripts, ClosedStandardStreamsTakeNoFileOfTheRun) {
  for (int closed : {0, 1, 2}) {
    SCOPED_TRACE("descriptor " + std::to_string(closed));
    fs::remove(path("TamsicLog_latest.txt"));
    fs::remove(path("city.kavo"));
    fs::remove(path("city_old.kavo"));
    RunResult r = run(kCompileArgs, [&](posix_spawn_file_actions_t& a) {
      for (int fd = 0; fd <= 2; ++fd) {
        if (fd == closed)
          posix_spawn_file_actions_addclose(&a, fd);
        else
          posix_spawn_file_actions_addopen(&a, fd, "/dev/null", O_RDWR, 0);
      }
    });
    EXPECT_EQ(r.exitCode, 0);
    const std::string log = readFile(path("TamsicLog_latest.txt"));
    EXPECT_EQ(log.rfind("\xEF\xBB\xBF", 0), 0u) << log.substr(0, 200);
    EXPECT_EQ(occurrences(log, "Kavo on "), 1u);
    EXPECT_EQ(occurrences(log, "Directory data were successfully compiled"), 1u);
    EXPECT_EQ(recordCount(path("city.kavo")), "5");
  }
}

TEST_F(Scripts, SecondCompileOfTheSameDataFileFailsAtOnceAndTouchesNothing) {
  // Another run holds the lock and is writing its temporary file; an earlier release exists.
  writeFile(path("city.kavo"), "current release");
  writeFile(path("city_old.kavo"), "previous release");
  const std::string othersTemporary = "city.kavo.0123456789abcdef.partial";
  writeFile(path(othersTemporary), "the other run's database");
  int lock = open(path("city.kavo.lock").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_NE(lock, -1);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);

  RunResult r = run(kCompileArgs);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(logMessages().back(),
            "E Fatal error: Directory data file city.kavo is being compiled by another run");
  EXPECT_FALSE(logHas("I Directory data will be compiled using definition file city.xml"));
  EXPECT_EQ(readFile(path("city.kavo")), "current release");
  EXPECT_EQ(readFile(path("city_old.kavo")), "previous release");
  EXPECT_EQ(readFile(path(othersTemporary)), "the other run's database");
  EXPECT_TRUE(fs::exists(path("city.kavo.lock")));

  // The other run was killed: its lock went with it, the lock file stayed. The next run compiles,
  // clears the killed run's temporary file and leaves no lock file.
  close(lock);
  r = run(kCompileArgs);
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(recordCount(path("city.kavo")), "5");
  EXPECT_EQ(readFile(path("city_old.kavo")), "current release");
  EXPECT_TRUE(entriesWith(".partial").empty());
  EXPECT_TRUE(entriesWith(".lock").empty());
}

TEST_F(Scripts, TwoCompilesStartedTogetherGiveOneCompleteFile) {
  {
    std::ofstream out(path("city_addresses.txt"), std::ios::app | std::ios::binary);
    for (int i = 0; i < 60000; ++i)
      out << 10000 + i % 5000 << "|City" << i % 300 << "|Street " << i << "|1|99|B|X" << i << "\n";
  }
  pid_t first = start(kCompileArgs);
  ASSERT_NE(first, -1);
  // The second starts while the first is writing.
  while (entriesWith(".partial").empty()) {
    int status = 0;
    ASSERT_NE(waitpid(first, &status, WNOHANG), first) << "the first compile ended too soon";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  RunResult second = run(kCompileArgs);
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_TRUE(logHas("E Fatal error: Directory data file city.kavo is being compiled by another run"));
  EXPECT_EQ(recordCount(path("city.kavo")), "60005");
  EXPECT_FALSE(fs::exists(path("city_old.kavo")));
  EXPECT_TRUE(entriesWith(".partial").empty());
}

// Names that SQLite would read as URIs, or that are not UTF-8, are file names like any other.
TEST_F(Scripts, OddDefinitionNamesCompileLikeAnyOther) {
  const struct {
    std::string folder;  // relative to the scratch folder; "" for the scratch folder itself
    std::string stem;    // the definition's name without ".xml"
    std::string shownFolder;  // how the log shows the folder
  } cases[] = {
      {"", "file:d", ""},
      {"", "file:a?vfs=unix-none&mode=ro", ""},
      {"caf\xE9", "city", "caf\\xE9"},
      {"file:caf\xE9?x=1", "file:\xFF", "file:caf\\xE9?x=1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + "/" + c.stem);
    const fs::path folder = c.folder.empty() ? dir_ : dir_ / c.folder;
    fs::create_directories(folder);
    for (const char* name : {"city_addresses.txt", "city_aliases.txt", "city_types.txt", "city_Patterns.xml"})
      if (!fs::exists(folder / name)) fs::copy_file(path(name), folder / name);
    fs::copy_file(path("city.xml"), folder / (c.stem + ".xml"), fs::copy_options::overwrite_existing);
    const std::string prefix = c.folder.empty() ? "" : c.folder + "/";
    RunResult r = run({"--definition", prefix + c.stem + ".xml", "--patterns", prefix + "city_Patterns.xml"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(recordCount(folder / (c.stem + ".kavo")), "5");
    EXPECT_TRUE(fs::exists(folder / (c.stem + "_Settings.xml")));
    EXPECT_TRUE(fs::exists(folder / (c.stem + "_CharMatchTable.txt")));
    EXPECT_TRUE(entriesWith(".partial", folder).empty());
    EXPECT_TRUE(entriesWith(".lock", folder).empty());

    // The log lies beside the definition, valid UTF-8, and shows the name readably.
    const std::string log = readFile(folder / "TamsicLog_latest.txt");
    const std::string shownPrefix = c.shownFolder.empty() ? "" : c.shownFolder + "/";
    std::string shownStem = c.stem;
    if (shownStem == "file:\xFF") shownStem = "file:\\xFF";
    EXPECT_NE(log.find("Directory data will be compiled using definition file " + shownPrefix + shownStem + ".xml"),
              std::string::npos);
    EXPECT_EQ(Kavo::toNarrow(Kavo::toWide(log)), log) << "the log is not valid UTF-8";

    // The inspector opens such a name too.
    const std::string inspector = std::string(TAMSIC_BUILD_DIR) + "/kavo-inspect";
    const std::string command = "cd '" + dir_.string() + "' && '" + inspector + "' '" + prefix + c.stem +
                                ".kavo' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // Nothing was created under a name SQLite would have made of a URI.
  EXPECT_FALSE(fs::exists(path("d.kavo")));
  EXPECT_FALSE(fs::exists(path("a")));
}
