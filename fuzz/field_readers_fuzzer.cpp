// Field readers over delimited and fixed-width address lines: plain values, ranged values split at
// a delimiter or read from two columns, range types, and isValidRange on the bounds they give and
// on arbitrary bound texts.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "definition/Field.h"
#include "input/CadFieldReader.h"
#include "input/CadLineReader.h"
#include "input/RangeTypeReader.h"
#include "input/RangeValidity.h"

namespace {

// The address column delimiters to choose from; '-' is also a usual range delimiter, so the two
// can clash.
const char kDelimiters[] = {',', '|', '\t', ';', '-'};
// Range delimiters include a space, a letter and a non-ASCII unit, which can also occur inside
// bound texts.
const char16_t kRangeDelimiters[] = {u'-', u'/', u' ', u',', u'|', u'A', u'\u00e9'};

// Reads a length from 0 to maxUnits and then that many units, fewer when the input runs out; bytes
// below 0xF0 become 7-bit units, higher ones pull a full 16-bit unit.
std::u16string textOf(FuzzedDataProvider& in, std::size_t maxUnits) {
  std::u16string text;
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(0, maxUnits);
  while (text.size() < n && in.remaining_bytes() > 0) {
    const std::uint8_t b = in.ConsumeIntegral<std::uint8_t>();
    // Mostly digits, letters and separators; sometimes any unit.
    text += b < 0xF0 ? static_cast<char16_t>(b & 0x7F) : in.ConsumeIntegral<char16_t>();
  }
  return text;
}

// The result is discarded; only an exception matters, and one that escapes reaches libFuzzer as a
// crash.
void checkRange(const std::u16string& lower, const std::u16string& upper, Kavo::RangeType type) {
  (void)Kavo::isValidRange(lower, upper, type);  // documented never to throw
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // Mode 0 tests isValidRange alone, mode 1 delimited lines, mode 2 fixed-width lines.
  const int mode = in.ConsumeIntegralInRange(0, 2);

  if (mode == 0) {  // isValidRange alone
    std::u16string lower = textOf(in, 40), upper = textOf(in, 40);
    checkRange(lower, upper, static_cast<Kavo::RangeType>(in.ConsumeIntegralInRange(0, 2)));
    return 0;
  }

  const bool ranged = in.ConsumeBool();
  // Because of the && the case and output-only bools are drawn only for plain fields, so a ranged
  // field uses fewer input bytes here.
  const bool caseSensitive = !ranged && in.ConsumeBool();
  const bool outputOnly = !ranged && in.ConsumeBool();
  // A delimiter of 0 means a ranged value's bounds come from two separate columns, not from one
  // split column.
  const char16_t rangeDelimiter = ranged && in.ConsumeBool() ? in.PickValueInArray(kRangeDelimiters) : 0;
  Kavo::FieldPtr field;
  // The Field constructor may refuse a property combination; that input is dropped.
  try {
    field = std::make_shared<Kavo::Field>("F", Kavo::FieldProperties{.isRanged = ranged,
                                                                     .rangeDelimiter = rangeDelimiter,
                                                                     .isQueryField = !outputOnly,
                                                                     .isOutputOnlyField = outputOnly,
                                                                     .isCaseSensitive = caseSensitive});
  } catch (const std::exception&) {
    return 0;
  }
  // The characters that mark even, odd and both-sided ranges in the type column, one byte each.
  const char16_t even = in.ConsumeIntegral<std::uint8_t>(), odd = in.ConsumeIntegral<std::uint8_t>(),
                 both = in.ConsumeIntegral<std::uint8_t>();
  // Column numbers from 0 to 12: delimited lines use a for the value, or a and b for the lower and
  // upper columns, and c for the type; fixed-width lines use a..b and c..d as spans, and d also as
  // the type column.
  const auto a = in.ConsumeIntegralInRange<std::uint32_t>(0, 12), b = in.ConsumeIntegralInRange<std::uint32_t>(0, 12),
             c = in.ConsumeIntegralInRange<std::uint32_t>(0, 12), d = in.ConsumeIntegralInRange<std::uint32_t>(0, 12);

  std::shared_ptr<Kavo::CadLineReader> lineReader;
  Kavo::CadFieldReaderPtr reader;
  Kavo::RangeTypeReaderPtr typeReader;
  try {
    if (mode == 1) {
      auto delimited = std::make_shared<Kavo::DelimitedCadLineReader>(in.PickValueInArray(kDelimiters));
      lineReader = delimited;
      // Ranged without a delimiter: two plain readers over the same line give the lower and upper
      // bound.
      if (ranged && !rangeDelimiter) {
        reader = std::make_shared<Kavo::RangedNoDelimiterCadFieldReader>(
            field, std::make_shared<Kavo::DelimitedCadFieldReader>(field, delimited, a),
            std::make_shared<Kavo::DelimitedCadFieldReader>(field, delimited, b));
      } else {
        reader = std::make_shared<Kavo::DelimitedCadFieldReader>(field, delimited, a);
      }
      if (ranged) typeReader = std::make_shared<Kavo::DelimitedRangeTypeReader>(even, odd, both, delimited, c);
    } else {
      auto fixed = std::make_shared<Kavo::FixedCadLineReader>();
      lineReader = fixed;
      if (ranged && !rangeDelimiter) {
        reader = std::make_shared<Kavo::RangedNoDelimiterCadFieldReader>(
            field, std::make_shared<Kavo::FixedCadFieldReader>(field, fixed, a, b),
            std::make_shared<Kavo::FixedCadFieldReader>(field, fixed, c, d));
      } else {
        reader = std::make_shared<Kavo::FixedCadFieldReader>(field, fixed, a, b);
      }
      // The type column is d, the same number that ends the upper bound's span.
      if (ranged) typeReader = std::make_shared<Kavo::FixedRangeTypeReader>(even, odd, both, fixed, d);
    }
  } catch (const std::exception&) {
    return 0;  // a layout the definition loader refuses
  }

  std::u16string value;
  Kavo::RangedValue rangedValue;
  while (in.remaining_bytes() > 0) {
    std::u16string line = textOf(in, 60);
    (void)lineReader->setLine(line);  // a refused line still has the columns split before the fault
    if (ranged) {
      // Only a value the reader accepts (false) has its bounds passed to isValidRange.
      if (!reader->readRangedValue(typeReader.get(), rangedValue))
        checkRange(rangedValue.lowerBound, rangedValue.upperBound, rangedValue.rangeType);
    } else {
      (void)reader->readValue(value);
    }
  }
  return 0;
}
