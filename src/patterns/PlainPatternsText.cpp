/*
 * Decodes the bytes of a plain patterns file into UTF-16. decodePlainPatternsText checks
 * byte-order marks first, then the encoding named in the XML declaration, and then calls the
 * UTF-8, UTF-16 or single-byte decoder. Each decoder reports a fault through fail, which places it
 * by line and column over the characters already decoded, so the message points to where decoding
 * stopped.
 */
#include "patterns/PlainPatternsText.h"

#include <cstdint>
#include <stdexcept>

#include "platform/Text.h"
#include "platform/Windows1252.h"

namespace Kavo {

namespace {

// Bytes maps every byte directly to U+0000–U+00FF and is used when no encoding is declared.
enum class Encoding { Bytes, Utf8, Latin1, Windows1252, Ascii };

const char kChoices[] = " (use UTF-8, ISO-8859-1, windows-1252, US-ASCII, or UTF-16 with a byte-order mark)";

// Only the four XML white space characters count here, not other control characters.
bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only a–z change; bytes above 0x7F pass through unchanged, so name matching does not depend on
// the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

// The value of the encoding attribute of an XML declaration at the start of text (after white
// space); empty when there is no declaration or it names no encoding. A malformed declaration is
// left for the XML parser to report.
std::string_view declaredEncoding(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isXmlSpace(text[i])) ++i;
  text.remove_prefix(i);
  // White space is required after "<?xml", so a processing instruction such as "<?xml-stylesheet"
  // is not taken for a declaration.
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !isXmlSpace(text[5])) return {};
  // Without "?>", find returns npos and the rest of the text is searched.
  const std::string_view declaration = text.substr(0, text.find("?>"));
  for (size_t at = declaration.find("encoding"); at != std::string_view::npos;
       at = declaration.find("encoding", at + 1)) {
    // The check at at - 1 is always in range because any match lies past "<?xml ". The space test
    // rejects matches inside longer names such as "myencoding".
    if (!isXmlSpace(declaration[at - 1])) continue;
    size_t k = at + 8;
    while (k < declaration.size() && isXmlSpace(declaration[k])) ++k;
    if (k == declaration.size() || declaration[k] != '=') continue;
    ++k;
    while (k < declaration.size() && isXmlSpace(declaration[k])) ++k;
    // An unquoted value yields empty, so the file is then read byte per character. For "<?xml
    // version='1.0' encoding = 'UTF-8'?>" the result is UTF-8.
    if (k == declaration.size() || (declaration[k] != '"' && declaration[k] != '\'')) return {};
    const size_t close = declaration.find(declaration[k], k + 1);
    if (close == std::string_view::npos) return {};
    return declaration.substr(k + 1, close - k - 1);
  }
  return {};
}

Encoding encodingNamed(std::string_view name) {
  static const struct {
    const char* name;
    Encoding encoding;
  } kNames[] = {
      {"UTF-8", Encoding::Utf8},         {"UTF8", Encoding::Utf8},
      {"ISO-8859-1", Encoding::Latin1},  {"ISO_8859-1", Encoding::Latin1},
      {"ISO8859-1", Encoding::Latin1},   {"LATIN1", Encoding::Latin1},
      {"LATIN-1", Encoding::Latin1},     {"WINDOWS-1252", Encoding::Windows1252},
      {"CP1252", Encoding::Windows1252}, {"US-ASCII", Encoding::Ascii},
      {"ASCII", Encoding::Ascii},
  };
  for (const auto& known : kNames)
    if (equalsIgnoringCase(name, known.name)) return known.encoding;
  const std::string quoted = "\"" + toNarrow(widenBytes(name)) + "\"";
  // UTF-16 names get their own message because such a file can still be read when it has a
  // byte-order mark.
  for (const char* utf16 : {"UTF-16", "UTF16", "UTF-16LE", "UTF-16BE"})
    if (equalsIgnoringCase(name, utf16))
      throw std::invalid_argument("Encoding " + quoted + " declared in patterns file needs a byte-order mark");
  throw std::invalid_argument("Unsupported encoding " + quoted + " declared in patterns file" + kChoices);
}

// "at line L, column C" for a fault after the characters decoded so far.
std::string whereAfter(std::u16string_view decoded) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < decoded.size();) {
    if (nextCodePoint(decoded, i) == u'\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "at line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string hexByte(unsigned char b) {
  static const char kHex[] = "0123456789ABCDEF";
  // For example, the byte 0x9D gives "0x9D".
  return std::string("0x") + kHex[b >> 4] + kHex[b & 0xF];
}

[[noreturn]] void fail(const std::string& what, std::u16string_view decoded) {
  throw std::invalid_argument("Invalid " + what + " in patterns file " + whereAfter(decoded));
}

std::u16string decodeUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t c;
    // The fault is placed after the characters decoded before the bad sequence.
    if (!readUtf8Sequence(text, i, c)) fail("UTF-8 sequence", out);
    appendUtf16(out, c);
  }
  return out;
}

std::u16string decodeUtf16(std::string_view text, bool bigEndian) {
  std::u16string out;
  out.reserve(text.size() / 2);
  // A trailing odd byte is left out of this loop and reported only after the surrogate check.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const unsigned char first = static_cast<unsigned char>(text[i]), second = static_cast<unsigned char>(text[i + 1]);
    out += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  // A pair is checked once both units are in, so a fault is reported before its first unit.
  for (size_t i = 0; i < out.size(); ++i) {
    if (isHighSurrogate(out[i]) && i + 1 < out.size() && isLowSurrogate(out[i + 1])) {
      ++i;
    } else if (isSurrogate(out[i])) {
      fail("UTF-16 sequence", std::u16string_view(out).substr(0, i));
    }
  }
  // A leftover odd byte is placed after all the decoded text.
  if (text.size() % 2 != 0) fail("UTF-16 sequence", out);
  return out;
}

std::u16string decodeSingleBytes(std::string_view text, Encoding encoding) {
  std::u16string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const unsigned char b = static_cast<unsigned char>(byte);
    char16_t unit = b;
    if (encoding == Encoding::Ascii && b >= 0x80) fail("US-ASCII byte " + hexByte(b), out);
    // Only 0x80–0x9F are looked up; every other windows-1252 byte, like every Latin-1 and Bytes
    // byte, keeps its own value as the code point.
    if (encoding == Encoding::Windows1252 && b >= 0x80 && b <= 0x9F) {
      unit = kWindows1252.unit[b];
      if (unit == kNoWindows1252Char) fail("windows-1252 byte " + hexByte(b), out);
    }
    out += unit;
  }
  return out;
}

}  // namespace

std::u16string decodePlainPatternsText(std::string_view bytes) {
  // The UTF-32LE mark begins with the UTF-16LE mark FF FE, so it must be tested first.
  if (bytes.substr(0, 4) == std::string_view("\xFF\xFE\0\0", 4) ||
      bytes.substr(0, 4) == std::string_view("\0\0\xFE\xFF", 4))
    throw std::invalid_argument(std::string("Unsupported encoding \"UTF-32\" in patterns file") + kChoices);
  // When a byte-order mark is found, the declaration is not consulted.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return decodeUtf8(bytes.substr(3));
  if (bytes.substr(0, 2) == "\xFF\xFE") return decodeUtf16(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return decodeUtf16(bytes.substr(2), true);
  // "<?" in UTF-16 without a mark: the declaration cannot be read, and the bytes would only reach
  // the XML parser as text full of NUL characters.
  if (bytes.substr(0, 4) == std::string_view("<\0?\0", 4) || bytes.substr(0, 4) == std::string_view("\0<\0?", 4))
    throw std::invalid_argument("UTF-16 patterns file needs a byte-order mark");

  const std::string_view name = declaredEncoding(bytes);
  // Neither a declaration nor an encoding attribute means one character per byte.
  if (name.empty()) return decodeSingleBytes(bytes, Encoding::Bytes);
  const Encoding encoding = encodingNamed(name);
  // The whole text is decoded, including the declaration, which the XML parser still receives.
  if (encoding == Encoding::Utf8) return decodeUtf8(bytes);
  return decodeSingleBytes(bytes, encoding);
}

}  // namespace Kavo
