// Alias line readers, fixed-width and delimited, with and without an alias list delimiter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "definition/Field.h"
#include "input/AliasLineReader.h"

// Builds one alias line reader from fuzzed choices, then feeds it short lines until the input
// ends, and aborts when an accepted line has an empty canonical name or an empty alias.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const bool caseSensitive = in.ConsumeBool();
  auto field = std::make_shared<Kavo::Field>(
      "STREET", Kavo::FieldProperties{.isQueryField = true, .isCaseSensitive = caseSensitive});
  // A true bool gives no list delimiter (0); otherwise the delimiter is any byte, 0 included.
  const char listDelimiter = in.ConsumeBool() ? 0 : static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
  Kavo::AliasLineReaderPtr reader;
  // Either constructor may throw for a layout it refuses, and that input is dropped.
  try {
    if (in.ConsumeBool()) {
      reader = std::make_shared<Kavo::DelimitedAliasLineReader>(field, listDelimiter,
                                                                static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
    } else {
      // Four column numbers from 0 to 40 for the fixed-width layout.
      const auto a = in.ConsumeIntegralInRange<std::uint32_t>(0, 40), b = in.ConsumeIntegralInRange<std::uint32_t>(0, 40),
                 c = in.ConsumeIntegralInRange<std::uint32_t>(0, 40), d = in.ConsumeIntegralInRange<std::uint32_t>(0, 40);
      reader = std::make_shared<Kavo::FixedAliasLineReader>(field, listDelimiter, a, b, c, d);
    }
  } catch (const std::exception&) {
    return 0;
  }
  Kavo::AliasLine line;
  while (in.remaining_bytes() > 0) {
    std::u16string text;
    const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, 80);
    while (text.size() < n && in.remaining_bytes() > 0) {
      const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
      // Bytes below 0xF0 become 7-bit units (0xC1 gives 0x41), keeping most text ASCII; bytes 0xF0
      // and above pull a whole 16-bit unit, surrogates included.
      text += b < 0xF0 ? static_cast<char16_t>(b & 0x7F) : in.ConsumeIntegral<char16_t>();
    }
    if (reader->parseAliasLine(text, line)) continue;  // a refused line
    // An accepted line must carry a canonical name and only non-empty aliases.
    if (line.canonical.empty()) std::abort();
    for (const auto& alias : line.aliases)
      if (alias.empty()) std::abort();
  }
  return 0;
}
