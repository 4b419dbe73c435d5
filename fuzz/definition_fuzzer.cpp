// Loading a directory definition document (schema check, root attributes, dates) from any bytes.
// The schema Kavo.xsd must lie beside the fuzzer program, as it does in the build folder.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "FuzzSupport.h"
#include "definition/DirectoryDefinition.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KavoFuzz::NamedTempFile file("definition.xml");
  file.write(data, size);
  try {
    Kavo::DirectoryDefinition definition(Kavo::toWide(file.path()), KavoFuzz::silentLog());
  } catch (const std::exception&) {
  }
  return 0;
}
