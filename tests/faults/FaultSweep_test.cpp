// The fault sweep: a small compile run once for every file operation it makes, with that
// operation failing (tamsic_faults, platform/FaultInjection.h). Every run must end with exit 0,
// or 1 and its error line, never a crash or a hang; a data file under the final name is
// complete; the previous data file survives; and a clean run afterwards succeeds and leaves no
// temporary or lock file behind.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "e2e/RunTamsic.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using KavoE2e::readFile;
using KavoE2e::writeFile;

const std::vector<std::string> kCompileArgs = {"--definition", "city.xml", "--patterns", "city_Patterns.xml",
                                               "--password", "pw"};
constexpr int kRecords = 5;  // address records of the fixture
constexpr auto kRunTimeout = std::chrono::seconds(60);
constexpr int kMaxReportedPoints = 20;  // failing points reported before a sweep stops
const std::string kOlderBackup = "an older backup of the data file";

struct ProgramRun {
  bool timedOut = false;
  int signal = 0;     // the signal that ended it, or 0
  int exitCode = -1;  // when it exited
  std::string err;
};

// Runs `program` with `args` in `folder`, killing it after kRunTimeout. Its standard error goes
// through a file in `outputs`.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
                      const fs::path& outputs) {
  const fs::path errFile = outputs / "stderr";
  ProgramRun run;
  const pid_t pid = KavoE2e::spawnProgram(program, args, folder, [&](posix_spawn_file_actions_t& a) {
    posix_spawn_file_actions_addopen(&a, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&a, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  });
  if (pid == -1) {
    run.err = "cannot start " + program;
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!run.timedOut) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.err = readFile(errFile);
  return run;
}

// What tamsic_faults reports on standard error.
struct Injection {
  bool reported = false;
  std::uint64_t operations = 0;
  std::uint64_t failures = 0;
  std::string firstOp;
  int firstErrno = 0;
  std::string byOp;
};

Injection parseInjection(const std::string& err) {
  Injection i;
  std::smatch m;
  static const std::regex kLine(
      "fault-injection operations=(\\d+) failures=(\\d+) first-op=(\\w+) first-errno=(\\d+)\n");
  static const std::regex kByOp("fault-injection by-op ([^\n]*)\n");
  if (std::regex_search(err, m, kLine)) {
    i.reported = true;
    i.operations = std::stoull(m[1]);
    i.failures = std::stoull(m[2]);
    i.firstOp = m[3];
    i.firstErrno = std::stoi(m[4]);
  }
  if (std::regex_search(err, m, kByOp)) i.byOp = m[1];
  return i;
}

// The messages of the last run in the log (from its header line on).
std::vector<std::string> lastRunMessages(const fs::path& log) {
  std::vector<std::string> all = KavoE2e::logMessagesIn(log);
  auto header = std::find_if(all.rbegin(), all.rend(),
                             [](const std::string& m) { return m.rfind("A Kavo on ", 0) == 0; });
  return std::vector<std::string>(header == all.rend() ? all.begin() : std::prev(header.base()), all.end());
}

// A summary of a directory data file read through the codec: "ok" from the integrity check and
// the row counts of its tables; or what went wrong.
std::string dataFileSummary(const fs::path& kavo) {
  try {
    auto db = Kavo::openEncryptedDatabase(kavo.string(), Kavo::DatabaseAccess::ReadOnly);
    auto scalar = [&](const char* sql) {
      sqlite3_stmt* statement = nullptr;
      std::string result;
      if (sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) == SQLITE_OK &&
          sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        result = text ? reinterpret_cast<const char*>(text) : "NULL";
      } else {
        result = std::string("error: ") + sqlite3_errmsg(db.get());
      }
      sqlite3_finalize(statement);
      return result;
    };
    return scalar("PRAGMA integrity_check") + " " +
           scalar("SELECT (SELECT count(*) FROM AddressRecords2) || ',' || (SELECT count(*) FROM AddressRecords1)"
                  " || ',' || (SELECT count(*) FROM Alias_STREET) || ',' || (SELECT count(*) FROM "
                  "WordList_STREETTYPE) || ',' || (SELECT count(*) FROM FieldProps WHERE MaxLength IS NOT NULL)"
                  " || ',' || (SELECT count(*) FROM sqlite_master WHERE type = 'index') || ',' || "
                  "(SELECT count(*) FROM sqlite_stat1) || ',' || (SELECT count(*) FROM Password)");
  } catch (const std::exception& e) {
    return std::string("cannot open: ") + e.what();
  }
}

// The fault plans of the sweeps: the errno kind and whether only one operation fails.
struct Sweep {
  const char* name;
  const char* errors;  // tamsic_faults: nospace | io
  const char* mode;    // tamsic_faults: once | from-then-on
};

void PrintTo(const Sweep& sweep, std::ostream* out) { *out << sweep.name; }

class FaultSweep : public ::testing::TestWithParam<Sweep> {
 protected:
  void SetUp() override {
    fs::create_directories(folder());
    fs::create_directories(outputs());
    // The data file of an earlier compile, which every faulty run finds in its way.
    restore();
    ProgramRun r = runProgram(TAMSIC_BINARY, kCompileArgs, folder(), outputs());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    previous_ = readFile(path("city.kavo"));
    expected_ = dataFileSummary(path("city.kavo"));
    ASSERT_EQ(expected_.rfind("ok " + std::to_string(kRecords) + ",", 0), 0u) << expected_;
  }

  fs::path folder() const { return scratch_.path() / "run"; }
  fs::path outputs() const { return scratch_.path() / "outputs"; }
  fs::path path(const std::string& name) const { return folder() / name; }

  // The folder as a compile finds it: the fixture, the previous data file and an older backup;
  // nothing else.
  void restore() {
    for (const auto& entry : fs::directory_iterator(folder())) fs::remove_all(entry.path());
    // The small directory of the end-to-end tests.
    fs::copy(fs::path(TAMSIC_SOURCE_DIR) / "tests/e2e/data/city", folder());
    if (!previous_.empty()) {
      writeFile(path("city.kavo"), previous_);
      writeFile(path("city_old.kavo"), kOlderBackup);
    }
  }

  // Names in the folder that no run may leave behind.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".partial") != std::string::npos || name.find(".lock") != std::string::npos ||
          name.find("-journal") != std::string::npos)
        names.push_back(name);
    }
    return names;
  }

  // Checks a run's end; appends what breaks the rules to problems. Returns the outcome's name.
  std::string checkEnd(const ProgramRun& r, std::vector<std::string>& problems) {
    if (r.timedOut) {
      problems.push_back("hangs (killed after the timeout)");
      return "hang";
    }
    if (r.signal != 0) {
      problems.push_back("killed by signal " + std::to_string(r.signal) + "\n" + r.err);
      return "crash";
    }
    if (r.err.find("Sanitizer") != std::string::npos || r.err.find("runtime error:") != std::string::npos)
      problems.push_back("sanitizer report:\n" + r.err);
    const std::vector<std::string> messages = lastRunMessages(path("TamsicLog_latest.txt"));
    std::string fatal;
    for (const std::string& m : messages)
      if (fatal.empty() && (m.rfind("E Fatal error: ", 0) == 0 || m == "E Cannot rename existing file")) fatal = m;
    if (r.exitCode == 0) {
      if (!fatal.empty()) problems.push_back("exit code 0 after \"" + fatal + "\"");
      return "exit 0";
    }
    if (r.exitCode != 1) {
      problems.push_back("exit code " + std::to_string(r.exitCode) + "\n" + r.err);
      return "exit " + std::to_string(r.exitCode);
    }
    if (fatal.empty()) {
      problems.push_back("exit code 1 without a \"Fatal error\" line; last: " +
                         (messages.empty() ? std::string("(no log)") : messages.back()));
      return "exit 1 without an error line";
    }
    // Run ids in temporary names differ from run to run.
    return std::regex_replace(fatal.substr(2), std::regex("\\.[0-9a-f]{16}\\.partial"), ".<id>.partial");
  }

  // Checks the data files after a faulty run.
  void checkDataFiles(int exitCode, std::vector<std::string>& problems) {
    const bool current = fs::exists(path("city.kavo"));
    const std::string bytes = current ? readFile(path("city.kavo")) : std::string();
    if (exitCode == 0 && (!current || bytes == previous_)) problems.push_back("exit code 0 without a new city.kavo");
    if (current && bytes != previous_) {
      const std::string summary = dataFileSummary(path("city.kavo"));
      if (summary != expected_) problems.push_back("city.kavo is not complete: " + summary + " instead of " + expected_);
    }
    if (bytes != previous_ && readFile(path("city_old.kavo")) != previous_)
      problems.push_back("the previous data file is lost");
    // The settings file names the data file: it is written only after a successful commit.
    if (exitCode != 0 && fs::exists(path("city_Settings.xml")))
      problems.push_back("a failed run wrote city_Settings.xml");
  }

  KavoTest::ScratchFolder scratch_;
  std::string previous_;  // bytes of the previous data file
  std::string expected_;  // dataFileSummary of a complete compile
};

TEST_P(FaultSweep, EveryFileOperationOfACompileFailsCleanly) {
  const Sweep& sweep = GetParam();
  // A clean run counts the operations.
  restore();
  ProgramRun counting = runProgram(TAMSIC_FAULTS_BINARY, [&] {
    std::vector<std::string> args = {"0", sweep.errors, sweep.mode};
    args.insert(args.end(), kCompileArgs.begin(), kCompileArgs.end());
    return args;
  }(), folder(), outputs());
  ASSERT_EQ(counting.exitCode, 0) << counting.err;
  const Injection clean = parseInjection(counting.err);
  ASSERT_TRUE(clean.reported) << counting.err;
  const std::uint64_t operations = clean.operations;
  ASSERT_GT(operations, 0u) << "no file operation passed the fault points";
  {
    std::vector<std::string> problems;
    EXPECT_EQ(checkEnd(counting, problems), "exit 0");
    checkDataFiles(0, problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
  }

  std::map<std::string, std::vector<std::uint64_t>> outcomes;  // outcome -> the failing operations
  std::map<std::string, int> failedOps;
  std::string sequence;  // the kind of every operation, in order
  int failingPoints = 0;
  std::uint64_t covered = 0;
  for (std::uint64_t n = 1; n <= operations && failingPoints < kMaxReportedPoints; ++n) {
    restore();
    std::vector<std::string> args = {std::to_string(n), sweep.errors, sweep.mode};
    args.insert(args.end(), kCompileArgs.begin(), kCompileArgs.end());
    const ProgramRun faulty = runProgram(TAMSIC_FAULTS_BINARY, args, folder(), outputs());

    std::vector<std::string> problems;
    const std::string outcome = checkEnd(faulty, problems);
    const Injection injection = parseInjection(faulty.err);
    std::string op = "?";
    if (!faulty.timedOut && faulty.signal == 0) {
      if (!injection.reported || injection.failures == 0) {
        problems.push_back("operation " + std::to_string(n) + " was never reached");
      } else {
        op = injection.firstOp + " " + std::to_string(injection.firstErrno);
        sequence += " " + injection.firstOp;
        ++covered;
      }
      checkDataFiles(faulty.exitCode, problems);
    }
    outcomes[outcome].push_back(n);
    ++failedOps[op];

    // The next run, without faults, cleans up and succeeds.
    const ProgramRun next = runProgram(TAMSIC_BINARY, kCompileArgs, folder(), outputs());
    std::vector<std::string> nextProblems;
    const std::string nextOutcome = checkEnd(next, nextProblems);
    if (nextOutcome != "exit 0") nextProblems.push_back("ends with " + nextOutcome);
    const std::string summary = dataFileSummary(path("city.kavo"));
    if (summary != expected_) nextProblems.push_back("city.kavo is not complete: " + summary);
    for (const std::string& name : leftovers()) nextProblems.push_back(name + " is left behind");
    for (const std::string& p : nextProblems) problems.push_back("the next clean run: " + p);

    if (!problems.empty()) {
      ++failingPoints;
      std::string text;
      for (const std::string& p : problems) text += "\n  " + p;
      ADD_FAILURE() << sweep.name << ": operation " << n << " of " << operations << " failing (" << op << ", "
                    << outcome << "):" << text;
    }
  }

  std::ostringstream report;
  report << "fault sweep " << sweep.name << ": " << operations << " file operations per run (" << clean.byOp
         << "), " << covered << " fault points covered\n";
  report << "  operations in order:" << sequence << "\n  outcomes (failing operation numbers):";
  for (const auto& [name, numbers] : outcomes) {
    report << "\n    " << numbers.size() << " x " << name << " (";
    for (std::size_t i = 0; i < numbers.size(); ++i) report << (i ? " " : "") << numbers[i];
    report << ")";
  }
  report << "\n  failed operations (kind errno):";
  for (const auto& [name, count] : failedOps) report << " " << name << " x" << count << ";";
  std::cout << report.str() << std::endl;
  RecordProperty("operations_per_run", static_cast<int>(operations));
  RecordProperty("fault_points_covered", static_cast<int>(covered));
  EXPECT_EQ(covered, operations);
}

// Full disk and failing device; a single failure (does the run recover or end cleanly?) and a
// fault that stays (every later operation fails too).
INSTANTIATE_TEST_SUITE_P(Plans, FaultSweep,
                         ::testing::Values(Sweep{"NoSpaceOnce", "nospace", "once"},
                                           Sweep{"NoSpaceFromThenOn", "nospace", "from-then-on"},
                                           Sweep{"IoOnce", "io", "once"},
                                           Sweep{"IoFromThenOn", "io", "from-then-on"}),
                         [](const ::testing::TestParamInfo<Sweep>& info) { return std::string(info.param.name); });

}  // namespace
