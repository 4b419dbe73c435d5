// Data-file decoding: encoding detection from the first bytes, then the line reader with a small
// block size compared against one whole-input decode. Lines cut at block edges must give the
// same text; a malformed sequence must be reported by both, after the same good lines.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "input/CharDecoders.h"
#include "input/CharEncoding.h"
#include "input/TextFileReader.h"
#include "platform/Text.h"

namespace {

const char* const kAttributes[] = {"Autodetect", "UTF-8", "Windows-1252", "UTF-16LE", "UTF-16BE", "UTF-32LE", "bogus"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KavoFuzz::MemoryFile file;
  FuzzedDataProvider in(data, size);
  const char* attribute = in.PickValueInArray(kAttributes);
  const std::size_t blockSize = in.ConsumeIntegralInRange<std::size_t>(1, 64);
  std::string bytes = in.ConsumeRemainingBytesAsString();
  file.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());

  const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
  Kavo::CharEncoding encoding;
  try {
    encoding = std::string(attribute) == "Autodetect" ? Kavo::detectCharEncoding(raw, bytes.size())
                                                      : Kavo::parseCharEncoding(attribute);
  } catch (const std::exception&) {
    encoding = Kavo::CharEncoding::Unknown;
  }

  Kavo::TextFileReader reader(blockSize);
  if (!reader.open(Kavo::toWide(file.path()))) std::abort();
  try {
    Kavo::applyCharEncoding(KavoFuzz::silentLog(), reader, attribute);
  } catch (const std::exception&) {
    return 0;  // refused encoding: the loaders stop with its message
  }

  // The reference: everything decoded at once.
  std::u16string whole(bytes.size(), u'\0');
  auto decoder = Kavo::makeCharDecoder(encoding);
  Kavo::DecodeResult ref = decoder->decode(raw, bytes.size(), true, whole.data());
  whole.resize(ref.written);

  std::u16string lines, line;
  bool failed = false;
  try {
    bool first = true;
    while (reader.readLine(line)) {
      if (!first) lines += u'\n';
      lines += line;
      first = false;
    }
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed != static_cast<bool>(ref.error)) std::abort();
  if (!failed) {
    std::u16string expected = whole;
    if (!expected.empty() && expected.back() == u'\n') expected.pop_back();
    if (lines != expected) std::abort();
  } else if (whole.compare(0, lines.size(), lines) != 0) {
    std::abort();
  }
  return 0;
}
