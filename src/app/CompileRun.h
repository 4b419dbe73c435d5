// The whole run of the program: command line, log, definition, sink, loaders, patterns,
// indexes and companion files. Returns the process exit code (0 success, 1 failure).
#pragma once

namespace Kavo {

int runCompiler(int argc, char** argv);

}  // namespace Kavo
