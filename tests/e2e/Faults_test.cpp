// Whole runs of the tamsic program under faults and hostile input: read-only and full disks,
// data files that are folders or vanish, runs killed midway, hostile names, XML entities, huge
// lines and NUL bytes. Every run must end with exit 0 or 1, the right message and no partial
// data file under its final name.
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "RunTamsic.h"

using namespace KavoE2e;

namespace {

// Folder holding the city fixture's files, for tests that mount over the scratch folder.
const fs::path kCity = fs::path(TAMSIC_TEST_DATA) / "city";

const std::vector<std::string> kCompileArgs = {"--definition", "city.xml", "--patterns", "city_Patterns.xml",
                                               "--password", "pw"};

class Faults : public E2eTest {
 protected:
  void SetUp() override { useFixture("city"); }
  void TearDown() override {
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
    if (!writableAgain_.empty()) fs::permissions(writableAgain_, fs::perms::owner_all);
    E2eTest::TearDown();
  }

  RunResult compile() { return run(kCompileArgs); }

  // Whether a compile's temporary file is in the scratch folder.
  bool temporaryFileExists() const {
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().string().find(".partial") != std::string::npos) return true;
    return false;
  }

  // No data file under its final name and no temporary file in the scratch folder.
  void expectNoDataFile() {
    EXPECT_FALSE(fs::exists(path("city.kavo")));
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
  }

  bool lastMessageIs(const std::string& message) const {
    auto all = logMessages();
    return !all.empty() && all.back() == message;
  }

  // Mounts a tmpfs of `size` (e.g. "256k") on folder; false when this process may not mount.
  bool mountTmpfs(const fs::path& folder, const std::string& size) {
    if (geteuid() != 0) return false;
    const std::string options = "size=" + size + ",mode=0755";
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) return false;
    mounts_.push_back(folder);
    return true;
  }

  // Makes folder read-only for this process and its children: a read-only bind mount for root
  // (who ignores permission bits), the permission bits otherwise. False when the folder stays
  // writable.
  bool makeReadOnly(const fs::path& folder) {
    if (geteuid() == 0) {
      if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
      mounts_.push_back(folder);
      if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) return false;
    } else {
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
      writableAgain_ = folder;
    }
    std::ofstream probe(folder / "probe");
    return !probe.is_open();
  }

  // Starts tamsic in the scratch folder without waiting; output is dropped.
  // Waits until reached() holds while the program runs. False when it ended first.
  static bool waitWhileRunning(pid_t pid, const std::function<bool()>& reached) {
    int status = 0;
    while (!reached()) {
      if (waitpid(pid, &status, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  bool logContains(const std::string& text) const {
    return readFile(path("TamsicLog_latest.txt")).find(text) != std::string::npos;
  }

  std::vector<fs::path> mounts_;
  fs::path writableAgain_;
};

}  // namespace

TEST_F(Faults, ReadOnlyDefinitionFolder) {
  fs::create_directories(path("ro"));
  for (const auto& entry : fs::directory_iterator(kCity)) fs::copy(entry.path(), path("ro"));
  // The log of the second run goes to the writable scratch folder through a link.
  fs::create_directories(path("linked"));
  for (const auto& entry : fs::directory_iterator(kCity)) fs::copy(entry.path(), path("linked"));
  fs::create_symlink("../TamsicLog_latest.txt", path("linked/TamsicLog_latest.txt"));
  writeFile(path("TamsicLog_latest.txt"), "");
  if (!makeReadOnly(path("ro")) || !makeReadOnly(path("linked")))
    GTEST_SKIP() << "Cannot make a folder read-only here (root without the right to mount)";

  // Without a log there is nothing to do: a message on each output and exit 1.
  RunResult r = run({"--definition", "ro/city.xml", "--patterns", "ro/city_Patterns.xml", "--password", "pw"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Cannot create log file in ro\n");
  EXPECT_NE(r.out.find("Unable to open log file ro/TamsicLog_latest.txt for writing"), std::string::npos) << r.out;

  // With a log, the compile stops where it would create the data file; validation needs no
  // writing and succeeds.
  r = run({"--definition", "linked/city.xml", "--patterns", "linked/city_Patterns.xml", "--password", "pw"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(lastMessageIs("E Fatal error: Cannot create database - unable to open database file (14)"))
      << logMessages().back();
  r = run({"--definition", "linked/city.xml", "--patterns", "linked/city_Patterns.xml", "--validate"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(lastMessageIs("I Address patterns were successfully validated"));
  EXPECT_FALSE(fs::exists(path("linked/city.kavo")));
  expectNoDataFile();
}

TEST_F(Faults, DataFileThatIsAFolderOrVanishes) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* message;
  } cases[] = {
      {"folder", [](const fs::path& p) { fs::create_directories(p); },
       "E Error loading city_aliases.txt: filesystem error: cannot get file size: Is a directory [city_aliases.txt]"},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("gone.txt", p); },
       "E Error loading city_aliases.txt: filesystem error: cannot get file size: No such file or directory "
       "[city_aliases.txt]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("city_aliases.txt"));
    c.make(path("city_aliases.txt"));
    RunResult r = compile();
    EXPECT_EQ(r.exitCode, 1);
    auto messages = logMessages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2], c.message);
    EXPECT_EQ(messages.back(), "E Fatal error: Directory data could not be compiled");
    expectNoDataFile();
  }
}

TEST_F(Faults, AliasFileRemovedWhileAddressesAreRead) {
  addAddressLines(100000);
  pid_t pid = start(kCompileArgs);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(waitWhileRunning(pid, [&] { return logContains("Loading delimited address file"); }));
  fs::remove(path("city_aliases.txt"));
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(logHas("E Error loading city_aliases.txt: File does not exist")) << readFile(path("TamsicLog_latest.txt"));
  EXPECT_TRUE(lastMessageIs("E Fatal error: Directory data could not be compiled"));
  expectNoDataFile();
}

TEST_F(Faults, DiskFullDuringTheCompile) {
  if (geteuid() != 0) GTEST_SKIP() << "Mounting a small tmpfs needs root; disk-full runs skipped";
  struct Case {
    const char* name;
    const char* size;
    int extraLines;
    std::uintmax_t leaveFreeKb;  // space left by a filler file; 0 for none
    const char* message;         // a message of the failing run; nullptr for any fatal error
  } cases[] = {
      // The data fit in memory and the file is written when the transaction commits.
      {"at the commit", "256k", 0, 24, "E Fatal error: Cannot commit database - database or disk is full (13)"},
      // More data than the folder holds: the writer fails while loading (when its page cache
      // spills) or at the commit, depending on the cache size; either ends the run.
      {"more data than space", "4m", 50000, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!mountTmpfs(dir_, c.size)) GTEST_SKIP() << "Cannot mount a tmpfs here";
    for (const auto& entry : fs::directory_iterator(kCity)) fs::copy(entry.path(), dir_);
    addAddressLines(c.extraLines);
    if (c.leaveFreeKb > 0) {
      struct statvfs vfs {};
      ASSERT_EQ(statvfs(dir_.c_str(), &vfs), 0);
      const std::uintmax_t freeKb = vfs.f_bavail * vfs.f_frsize / 1024;
      ASSERT_GT(freeKb, c.leaveFreeKb);
      writeFile(path("filler"), std::string((freeKb - c.leaveFreeKb) * 1024, 'x'));
    }
    RunResult r = compile();
    EXPECT_EQ(r.exitCode, 1);
    if (c.message) {
      EXPECT_TRUE(logHas(c.message)) << readFile(path("TamsicLog_latest.txt"));
    }
    EXPECT_EQ(logMessages().back().rfind("E Fatal error: ", 0), 0u) << logMessages().back();
    EXPECT_NE(readFile(path("TamsicLog_latest.txt")).find("database or disk is full"), std::string::npos);
    expectNoDataFile();
    EXPECT_FALSE(fs::exists(path("city_Settings.xml")));  // it would name a file that does not exist
    umount2(dir_.c_str(), MNT_DETACH);
    mounts_.clear();
  }
}

TEST_F(Faults, KilledCompileLeavesNoDataFileAndTheNextOneSucceeds) {
  addAddressLines(50000);
  struct Moment {
    const char* name;
    int signal;
    bool previousFile;  // a data file of an earlier compile is present
    std::function<bool()> reached;
  } moments[] = {
      {"at once", SIGKILL, false, [] { return true; }},
      {"when the temporary file exists", SIGKILL, false,
       [this] { return temporaryFileExists(); }},
      {"after the previous file was moved aside", SIGTERM, true,
       [this] { return temporaryFileExists(); }},
      {"while the aliases are read", SIGINT, false,
       [this] { return logContains("Loading delimited alias file"); }},
      {"while the indexes are created", SIGKILL, false,
       [this] { return logContains("Creating indexes for address records table"); }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    fs::remove(path("city.kavo"));
    fs::remove(path("city_old.kavo"));
    fs::remove(path("TamsicLog_latest.txt"));
    if (m.previousFile) writeFile(path("city.kavo"), "previous data file");
    pid_t pid = start(kCompileArgs);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitWhileRunning(pid, [&] { return m.reached(); })) << "the compile ended before the moment";
    kill(pid, m.signal);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
      // The compile finished between the moment and the signal: its file must be complete.
      std::cout << "note: the compile finished before it was killed " << m.name << "\n";
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM AddressRecords2"), std::vector<std::string>{"50005"});
      continue;
    }
    EXPECT_FALSE(fs::exists(path("city.kavo")));
    if (m.previousFile) {
      EXPECT_EQ(readFile(path("city_old.kavo")), "previous data file");
    }

    RunResult r = compile();
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM AddressRecords2"), std::vector<std::string>{"50005"});
    EXPECT_FALSE(temporaryFileExists());
    EXPECT_FALSE(fs::exists(path("city.kavo.lock")));
  }
}

TEST_F(Faults, HostileNamesAndPasswordAreStoredAsText) {
  // Names with quotes, semicolons and SQL text for a key field, an output-only field and a
  // word-list field (each becomes a column, index or table name), and such a password.
  const std::string city = "CI\"TY'); DROP TABLE DbInfo; --";
  const std::string id = "I\"D'; DELETE FROM Password; SELECT '";
  const std::string types = "T\"Y'PE;SELECT";
  auto xml = [](std::string s) {
    for (size_t at = 0; (at = s.find('"', at)) != std::string::npos; at += 6) s.replace(at, 1, "&quot;");
    return s;
  };
  for (const char* file : {"city.xml", "city_Patterns.xml"}) {
    edit(file, ">CITY</", ">" + xml(city) + "</");
    edit(file, ">ID</", ">" + xml(id) + "</");
    edit(file, ">STREETTYPE<", ">" + xml(types) + "<");
  }
  const std::string password = "pw'); DROP TABLE AddressRecords1; --";
  RunResult r = run({"--definition", "city.xml", "--patterns", "city_Patterns.xml", "--password", password});
  ASSERT_EQ(r.exitCode, 0) << readFile(path("TamsicLog_latest.txt"));

  auto names = query(path("city.kavo"), "SELECT * FROM FieldProps");
  for (const std::string& name : {city, id, types})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_EQ(query(path("city.kavo"), "SELECT Decompiler FROM Password"), std::vector<std::string>{password});
  EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM DbInfo"), std::vector<std::string>{"1"});
  EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM AddressRecords1"), std::vector<std::string>{"4"});
  EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM \"WordList_T\"\"Y'PE;SELECT\""),
            std::vector<std::string>{"4"});
  EXPECT_EQ(query(path("city.kavo"), "SELECT \"I\"\"D'; DELETE FROM Password; SELECT '\" FROM AddressRecords2 "
                                     "ORDER BY 1 LIMIT 1"),
            std::vector<std::string>{"A$4"});
  EXPECT_EQ(query(path("city.kavo"), "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = "
                                     "'Index_CI\"TY''); DROP TABLE DbInfo; --STREET'"),
            std::vector<std::string>{"1"});
}

TEST_F(Faults, XmlEntitiesAreRefused) {
  writeFile(path("secret.txt"), "TOPSECRET");
  const std::string laughs = [] {
    std::string s = "<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'j'; ++c) {
      s += std::string("<!ENTITY ") + c + " \"";
      for (int i = 0; i < 10; ++i) s += std::string("&") + static_cast<char>(c - 1) + ";";
      s += "\">";
    }
    return s;
  }();
  struct Case {
    const char* name;
    const char* file;  // the document changed
    std::string doctype;
    std::string from, to;  // where the entity is used
    const char* message;
  } cases[] = {
      {"external entity in the definition", "city.xml", "[<!ENTITY x SYSTEM \"secret.txt\">]", ">ID<", ">&x;<",
       "unable to open external entity 'secret.txt'"},
      {"absolute external entity", "city.xml", "[<!ENTITY x SYSTEM \"file://" + path("secret.txt").string() + "\">]",
       ">ID<", ">&x;<", "unable to open external entity 'file://"},
      {"external DTD", "city.xml", "SYSTEM \"secret.txt\"", "", "", "unable to open DTD document 'secret.txt'"},
      {"external parameter entity", "city.xml", "[<!ENTITY % p SYSTEM \"secret.txt\"> %p;]", "", "",
       "unable to open external entity 'secret.txt'"},
      {"entity expansion in the definition", "city.xml", "[" + laughs + "]", ">ID<", ">&j;<",
       "parser has encountered more than '100' entity expansions in the document"},
      {"external entity in the patterns", "city_Patterns.xml", "[<!ENTITY x SYSTEM \"secret.txt\">]", ">ID<",
       ">&x;<", "unable to open external entity 'secret.txt'"},
      {"entity expansion in the patterns", "city_Patterns.xml", "[" + laughs + "]", ">ID<", ">&j;<",
       "parser has encountered more than '100' entity expansions in the document"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(kCity))
      fs::copy(entry.path(), dir_, fs::copy_options::overwrite_existing);
    const std::string root = std::string(c.file) == "city.xml" ? "DirectoryDefinition" : "AddressPatterns";
    edit(c.file, "<" + root + " ", "<!DOCTYPE " + root + " " + c.doctype + ">\n<" + root + " ");
    if (!c.from.empty()) edit(c.file, c.from, c.to);
    RunResult r = compile();
    EXPECT_EQ(r.exitCode, 1);
    const std::string last = logMessages().back();
    EXPECT_EQ(last.rfind("E Fatal error: ", 0), 0u) << last;
    EXPECT_NE(last.find(c.message), std::string::npos) << last;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename() != "secret.txt") {
        EXPECT_EQ(readFile(entry.path()).find("TOPSECRET"), std::string::npos) << entry.path();
      }
    EXPECT_EQ(r.out.find("TOPSECRET"), std::string::npos);
    expectNoDataFile();
  }
}

TEST_F(Faults, MegabyteLines) {
  const std::string street(1 << 20, 'X');
  writeFile(path("city_addresses.txt"), readFile(path("city_addresses.txt")) + "78701|Austin|" + street +
                                            "|1|9|B|Z1\n" + std::string(1 << 20, 'Y') + "\n");
  RunResult r = compile();
  ASSERT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(logHas("I Read 6 address records from 9 lines"));
  EXPECT_TRUE(logHas("W Field STREET on line 8 was truncated to 64 characters (" + std::string(64, 'X') + ")"));
  EXPECT_TRUE(logHas("W Line 9 ignored: Cannot read CITY - Position is greater than number of columns"));
  EXPECT_EQ(query(path("city.kavo"), "SELECT max(length(STREET)) FROM AddressRecords1"),
            std::vector<std::string>{"64"});
}

TEST_F(Faults, NulBytes) {
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    const char* file;
    std::string from, to;
    int exitCode;
    const char* message;
  } cases[] = {
      {"address line", "city_addresses.txt", "Portland|", "Port" + nul + "land|", 0,
       "W Line 6 ignored: Cannot read CITY - Field contains unprintable character 0x0000"},
      {"alias line", "city_aliases.txt", "E 6TH ST", "E 6TH" + nul + "ST", 0,
       "W Line 2 ignored: Alias definition contains unprintable character 0x0000"},
      {"definition", "city.xml", "name=\"City\"", "name=\"Ci" + nul + "ty\"", 1,
       "E Fatal error: XML parse error on line 2, column 64: unexpected end of input"},
      {"patterns", "city_Patterns.xml", "name=\"Street\"", "name=\"St" + nul + "reet\"", 1,
       "E Fatal error: Cannot read address patterns file - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : fs::directory_iterator(kCity))
      fs::copy(entry.path(), dir_, fs::copy_options::overwrite_existing);
    fs::remove(path("city.kavo"));
    edit(c.file, c.from, c.to);
    RunResult r = compile();
    EXPECT_EQ(r.exitCode, c.exitCode);
    const std::string log = readFile(path("TamsicLog_latest.txt"));
    if (*c.message) {
      EXPECT_NE(log.find(c.message + 2), std::string::npos) << log;
    }
    if (c.exitCode == 1) {
      EXPECT_EQ(logMessages().back().rfind("E Fatal error: ", 0), 0u);
      expectNoDataFile();
    } else {
      EXPECT_TRUE(logHas("I Indexes created"));
    }
  }
}
