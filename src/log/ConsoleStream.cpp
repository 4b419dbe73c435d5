/*
 * Flushing hands buffered console text to the platform writer once, then empties the buffer.
 */
#include "log/ConsoleStream.h"

#include "platform/Program.h"

namespace Vessiklog {

void WideConsoleStream::flush() {
  if (pending_.empty()) return;
  Kavo::writeConsole(pending_);
  pending_.clear();
}

}  // namespace Vessiklog
