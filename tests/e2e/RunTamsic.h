// Runs the built tamsic program on a scratch copy of a fixture directory, for the end-to-end tests.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sqlite/EncryptedDatabase.h"
#include <sqlite3.h>
#include "platform/Text.h"
#include "support/ReadFile.h"

extern char** environ;

namespace KavoE2e {

namespace fs = std::filesystem;

using KavoTest::readFile;

inline void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The messages of a log file, one "L message" (level letter, message) per line, as the console
// shows them without the date, time and thread.
inline std::vector<std::string> logMessagesIn(const fs::path& log) {
  std::vector<std::string> out;
  std::istringstream in(readFile(log));
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t bracket = line.find(" [");
    if (bracket == std::string::npos || line.size() < bracket + 22) continue;
    out.push_back(line.substr(bracket + 2, 1) + " " + line.substr(bracket + 22));
  }
  return out;
}

// Starts `program` with the arguments in `folder`. Standard output and error go to /dev/null
// unless `streams` sets up the child's descriptors itself. -1 when it cannot start.
inline pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
                          const std::function<void(posix_spawn_file_actions_t&)>& streams = {}) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (streams) {
    streams(actions);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A scratch folder holding a copy of tests/e2e/data/<fixture>, removed at the end of the test.
class E2eTest : public ::testing::Test {
 protected:
  void useFixture(const std::string& fixture) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) /
           ("tamsic_e2e_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(fs::path(TAMSIC_TEST_DATA) / fixture, dir_, fs::copy_options::recursive);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  fs::path path(const std::string& name) const { return dir_ / name; }

  // Replaces the first occurrence of from by to in a file of the scratch folder.
  void edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = readFile(path(name));
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    writeFile(path(name), text.replace(at, from.size(), to));
  }

  // Appends `count` generated lines to the city fixture's address file, so that reading it takes
  // long enough to be seen (in the log, or by a signal sent meanwhile).
  void addAddressLines(int count) {
    std::ofstream out(path("city_addresses.txt"), std::ios::app | std::ios::binary);
    for (int i = 0; i < count; ++i)
      out << 10000 + i % 5000 << "|City" << i % 300 << "|Street " << i << "|1|99|B|X" << i << "\n";
  }

  // Starts tamsic with the arguments in the scratch folder (see spawnProgram).
  pid_t start(const std::vector<std::string>& args,
              const std::function<void(posix_spawn_file_actions_t&)>& streams = {}) {
    return spawnProgram(TAMSIC_BINARY, args, dir_, streams);
  }

  // Runs tamsic with the arguments in the scratch folder. Standard output and error are captured
  // in RunResult, unless `streams` is given: it then sets up the child's descriptors itself.
  RunResult run(const std::vector<std::string>& args,
                const std::function<void(posix_spawn_file_actions_t&)>& streams = {}) {
    fs::path outFile = dir_ / ".stdout", errFile = dir_ / ".stderr";
    pid_t pid = start(args, streams ? streams : [&](posix_spawn_file_actions_t& a) {
      posix_spawn_file_actions_addopen(&a, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&a, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    });
    RunResult r;
    if (pid != -1) {
      int status = 0;
      waitpid(pid, &status, 0);
      r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (!streams) {
      r.out = readFile(outFile);
      r.err = readFile(errFile);
      fs::remove(outFile);
      fs::remove(errFile);
    }
    return r;
  }

  // The messages of the log file in the scratch folder ("L message" per line, as the console
  // shows them without the date, time and thread).
  std::vector<std::string> logMessages() const { return logMessagesIn(dir_ / "TamsicLog_latest.txt"); }

  bool logHas(const std::string& message) const {
    for (const auto& m : logMessages())
      if (m == message) return true;
    return false;
  }

  // First column of every row of a query on a compiled file, read through the codec.
  static std::vector<std::string> query(const fs::path& kavo, const std::string& sql) {
    auto db = Kavo::openEncryptedDatabase(kavo.string(), Kavo::DatabaseAccess::ReadOnly);
    sqlite3_stmt* statement = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sqlite3_errmsg(db.get()) << " in " << sql;
      return rows;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(statement, 0);
      rows.push_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    return rows;
  }

  fs::path dir_;
};

}  // namespace KavoE2e
