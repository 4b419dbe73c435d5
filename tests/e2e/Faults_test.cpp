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

  // Appends `count` generated address lines, so that a compile takes long enough to be caught.
  void addAddressLines(int count) {
    std::ofstream out(path("city_addresses.txt"), std::ios::app | std::ios::binary);
    for (int i = 0; i < count; ++i)
      out << 10000 + i % 5000 << "|City" << i % 300 << "|Street " << i << "|1|99|B|X" << i << "\n";
  }

  // Replaces the first occurrence of from by to in a file of the scratch folder.
  void edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = readFile(path(name));
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    writeFile(path(name), text.replace(at, from.size(), to));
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
  pid_t start(const std::vector<std::string>& args) {
    std::vector<std::string> all = {TAMSIC_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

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
