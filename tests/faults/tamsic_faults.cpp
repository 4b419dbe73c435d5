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
#include <vector>

#include "app/CompileRun.h"
#include "platform/FaultInjection.h"

namespace {

bool parsePlan(char** argv, Kavo::FaultPlan& plan) {
  char* end = nullptr;
  plan.failAt = std::strtoull(argv[1], &end, 10);
  if (*argv[1] == '\0' || *argv[1] == '-' || *end != '\0') return false;
  if (std::strcmp(argv[2], "nospace") == 0) {
    plan.errors = Kavo::FaultErrors::NoSpace;
  } else if (std::strcmp(argv[2], "io") == 0) {
    plan.errors = Kavo::FaultErrors::Io;
  } else {
    return false;
  }
  if (std::strcmp(argv[3], "once") == 0) {
    plan.mode = Kavo::FaultMode::Once;
  } else if (std::strcmp(argv[3], "from-then-on") == 0) {
    plan.mode = Kavo::FaultMode::FromThenOn;
  } else {
    return false;
  }
  return true;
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
