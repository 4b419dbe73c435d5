// An address patterns document from text: schema check, root attributes, then validation of every
// pattern against a registry with one field of every kind (expansion of optional components
// included).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "definition/FieldRegistry.h"
#include "patterns/AddressPatterns.h"
#include "patterns/PatternValidation.h"
#include "patterns/PlainPatternsText.h"
#include "platform/Text.h"
#include "support/PatternDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Kavo::FieldRegistry* registry = [] {
    auto* r = new Kavo::FieldRegistry;
    KavoTest::addPatternTestFields(*r);
    return r;
  }();
  // The input is a ".xml" patterns file, decoded as the compiler decodes one.
  try {
    Kavo::AddressPatterns patterns(
        Kavo::decodePlainPatternsText(std::string_view(reinterpret_cast<const char*>(data), size)));
    (void)Kavo::validatePatterns(patterns, *registry);
  } catch (const std::exception&) {
  }
  return 0;
}
