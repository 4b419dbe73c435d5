// Address line readers: the delimited reader (the comma tokenizer with quotes and escapes, and the
// plain split) and the fixed-width reader, over lines of arbitrary UTF-16 text.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "input/CadLineReader.h"

namespace {

const char kDelimiters[] = {',', ',', '|', '\t', ';', '"', '\\', ' '};

// The rest of the input as UTF-16 code units, two bytes each (any unit, surrogates included).
std::u16string unitsOf(FuzzedDataProvider& in, std::size_t maxUnits) {
  std::u16string text;
  while (text.size() < maxUnits && in.remaining_bytes() >= 2) {
    // Mostly ASCII so that quotes, escapes and delimiters meet often.
    const bool ascii = in.ConsumeBool();
    text += ascii ? static_cast<char16_t>(in.ConsumeIntegral<std::uint8_t>() & 0x7F) : in.ConsumeIntegral<char16_t>();
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Kavo::DelimitedCadLineReader delimited(in.PickValueInArray(kDelimiters));
  Kavo::FixedCadLineReader fixed;
  std::u16string column;
  const int lines = in.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < lines; ++i) {
    std::u16string line = unitsOf(in, in.ConsumeIntegralInRange<std::size_t>(0, 200));
    const bool collapse = in.ConsumeBool();
    // A bad escape or another column count: the columns split so far stay readable.
    (void)delimited.setLine(line);
    for (std::uint32_t p = 1; p <= delimited.columnCount() + 1; ++p) {
      const bool refused = delimited.getColumn(p, collapse, column) != nullptr;
      if (refused != (p > delimited.columnCount())) std::abort();  // refused exactly past the last column
    }
    (void)fixed.setLine(line);
    const auto begin = in.ConsumeIntegralInRange<std::uint32_t>(0, 260);
    const auto end = in.ConsumeIntegralInRange<std::uint32_t>(0, 260);
    if (!fixed.getColumns(begin, end, collapse, column) && column.size() > end - begin + 1) std::abort();
  }
  return 0;
}
