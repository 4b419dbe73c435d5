// What the program settles about its process before it writes anything.
#pragma once

namespace Kavo {

// Makes console output safe for scripts:
// - a closed standard descriptor (0, 1 or 2, e.g. `tamsic ... >&-`) is opened on /dev/null, so
//   that no file the program opens later takes its number and receives console text;
// - SIGPIPE is ignored, so a console pipe closed early (`tamsic ... | head`) makes console writes
//   fail with EPIPE, which are ignored, instead of killing the run half way.
void prepareProcess();

}  // namespace Kavo
