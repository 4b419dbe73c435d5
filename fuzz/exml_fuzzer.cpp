// The ".exml" patterns container: either the input bytes as the file, or the input encrypted with
// the build's patterns key behind a first code unit, so that the header parser sees the fuzzer's
// text after decryption.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "patterns/PatternsFile.h"
#include "platform/Text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static KavoFuzz::NamedTempFile file("patterns.exml");
  static const Kavo::PatternsKeys keys;
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();
    file.write(bytes.data(), bytes.size());
  } else {
    std::vector<std::uint8_t> first = in.ConsumeBytes<std::uint8_t>(2);
    std::vector<std::uint8_t> bytes = Kavo::encryptData(keys.key(), in.ConsumeRemainingBytes<std::uint8_t>());
    first.insert(first.end(), bytes.begin(), bytes.end());
    file.write(first.data(), first.size());
  }
  try {
    (void)Kavo::readPatternsFile(Kavo::toWide(file.path()));
  } catch (const std::exception&) {
  }
  return 0;
}
