#include "app/CompileRun.h"

namespace Kavo {

int runCompiler(int, char**) { return 1; }

}  // namespace Kavo
