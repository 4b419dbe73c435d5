// tamsic_faults: the tamsic program with a fault plan armed, for the fault sweep tests only (it
// is never installed).
//
//   tamsic_faults FAIL_AT nospace|io once|from-then-on [tamsic arguments...]
//
// Arms the plan of platform/FaultInjection.h (FAIL_AT 0 only counts), runs the compiler with the
// remaining arguments and returns its exit code. Before it returns it writes two lines to
// standard error:
//   fault-injection operations=<n> failures=<n> first-op=<kind> first-errno=<errno>
//   fault-injection by-op Open=<n> Read=<n> ...
// It must sit beside Kavo.xsd, as the program does. Exit code 2 for bad arguments of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/CompileRun.h"
#include "platform/FaultInjection.h"

namespace {

// Sets `value` to the choice named `word`; false when no choice has that name.
template <class T, std::size_t N>
bool choose(const char* word, const std::pair<const char*, T> (&choices)[N], T& value) {
  for (const auto& [name, choice] : choices) {
    if (std::strcmp(word, name) == 0) {
      value = choice;
      return true;
    }
  }
  return false;
}

bool parsePlan(char** argv, Kavo::FaultPlan& plan) {
  static const std::pair<const char*, Kavo::FaultErrors> kErrors[] = {{"nospace", Kavo::FaultErrors::NoSpace},
                                                                      {"io", Kavo::FaultErrors::Io}};
  static const std::pair<const char*, Kavo::FaultMode> kModes[] = {{"once", Kavo::FaultMode::Once},
                                                                   {"from-then-on", Kavo::FaultMode::FromThenOn}};
  char* end = nullptr;
  plan.failAt = std::strtoull(argv[1], &end, 10);
  if (*argv[1] == '\0' || *argv[1] == '-' || *end != '\0') return false;
  return choose(argv[2], kErrors, plan.errors) && choose(argv[3], kModes, plan.mode);
}

void printReport() {
  const Kavo::FaultReport r = Kavo::FaultInjection::report();
  std::fprintf(stderr, "fault-injection operations=%llu failures=%llu first-op=%s first-errno=%d\n",
               static_cast<unsigned long long>(r.operations), static_cast<unsigned long long>(r.failures),
               r.failures > 0 ? Kavo::fileOpName(r.firstFailedOp) : "none", r.failures > 0 ? r.firstErrno : 0);
  std::string byOp = "fault-injection by-op";
  for (int i = 0; i < Kavo::kFileOpCount; ++i) {
    byOp += ' ';
    byOp += Kavo::fileOpName(static_cast<Kavo::FileOp>(i));
    byOp += '=';
    byOp += std::to_string(r.byOp[i]);
  }
  std::fprintf(stderr, "%s\n", byOp.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Kavo::FaultPlan plan;
  if (argc < 4 || !parsePlan(argv, plan)) {
    std::fprintf(stderr, "Usage: tamsic_faults FAIL_AT nospace|io once|from-then-on [tamsic arguments...]\n");
    return 2;
  }
  std::vector<char*> args = {argv[0]};
  args.insert(args.end(), argv + 4, argv + argc);
  args.push_back(nullptr);

  Kavo::FaultInjection::arm(plan);
  const int exitCode = Kavo::runCompiler(static_cast<int>(args.size()) - 1, args.data());
  Kavo::FaultInjection::disarm();
  printReport();
  return exitCode;
}
