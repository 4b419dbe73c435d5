#include "input/CharRules.h"

#include <stdexcept>
#include <string>

#include "platform/CharClasses.h"

namespace Kavo {

namespace {

[[noreturn]] void refuseUnprintable(const char* prefix, char16_t unit) {
  static const char hex[] = "0123456789abcdef";
  std::string message = prefix;
  for (int shift = 12; shift >= 0; shift -= 4) message += hex[(unit >> shift) & 0xF];
  throw std::invalid_argument(message);
}

}  // namespace

std::u16string_view trimSpaces(std::u16string_view value) {
  std::size_t end = value.size();
  while (end > 0 && isSpaceChar(value[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && isSpaceChar(value[begin])) ++begin;
  return value.substr(begin, end - begin);
}

void trimSpaces(std::u16string& value) {
  std::size_t end = value.size();
  while (end > 0 && isSpaceChar(value[end - 1])) --end;
  value.resize(end);
  std::size_t begin = 0;
  while (begin < end && isSpaceChar(value[begin])) ++begin;
  if (begin > 0) value.erase(0, begin);
}

void collapseSpaces(std::u16string& value) {
  if (value.size() < 2) return;
  char16_t* data = value.data();
  const std::size_t size = value.size();
  std::size_t out = 0;
  bool inRun = false;
  for (std::size_t i = 0; i < size; ++i) {
    const char16_t c = data[i];
    if (isSpaceChar(c)) {
      if (!inRun) data[out++] = u' ';
      inRun = true;
    } else {
      data[out++] = c;
      inRun = false;
    }
  }
  value.resize(out);
}

void foldValue(std::u16string& value) {
  for (char16_t& c : value) c = toUpperChar(c);
}

void checkValueCharacters(std::u16string_view value, std::set<char16_t>& nonOcr) {
  // Most values hold only OCR characters: find the first one that is not, without touching the set.
  std::size_t i = 0;
  const std::size_t size = value.size();
  while (i < size && isOcrChar(value[i])) ++i;
  for (; i < size; ++i) {
    const char16_t c = value[i];
    const std::uint8_t flags = charFlags(c);
    if (flags & CharTables::kOcr) continue;
    if (!(flags & CharTables::kPrint)) refuseUnprintable("Field contains unprintable character 0x", c);
    nonOcr.insert(c);
  }
}

void checkAliasCharacters(std::u16string_view value) {
  for (char16_t c : value)
    if (!isPrintChar(c)) refuseUnprintable("Alias definition contains unprintable character 0x", c);
}

}  // namespace Kavo
