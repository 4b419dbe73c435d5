// The command line: definition file, patterns file, optional password, and the choice between
// compiling, validating and previewing.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace Kavo {

struct CommandLineOptions {
  std::u16string definitionPath;
  std::u16string patternsPath;  // empty when absent
  std::string password;         // empty when absent; at most 64 characters (code points, not bytes)
  std::int32_t previewCount = 0;
  bool preview = false;
  bool validate = false;
};

// Parses and checks the arguments (argv[0] is skipped). Returns true when a run should take
// place, with options complete. Otherwise it has printed the usage text, a parse error or a
// check failure to out and returns false.
bool ParseCommandLine(int argc, const char* const* argv, CommandLineOptions& options, std::ostream& out);

}  // namespace Kavo
