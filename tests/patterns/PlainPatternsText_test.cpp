/*
 * Checks decodePlainPatternsText, which turns the raw bytes of an unencrypted patterns file into
 * UTF-16 text. A byte-order mark decides first, then the encoding named in a leading XML
 * declaration; with neither, each byte becomes one character. The decoded helper returns the
 * result as UTF-8 for readable comparison, or the refusal message. Further cases check which
 * encodings and byte sequences are refused and where, and that the XML parser takes the decoded
 * text without decoding it again by its declaration.
 */
#include "patterns/PlainPatternsText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

#include "BuildConfig.h"
#include "platform/Text.h"
#include "support/ExceptionMessage.h"
#include "xml/XmlElements.h"
#include "xml/XmlParser.h"

namespace {

using namespace std::string_literals;
using KavoTest::exceptionMessageOf;

std::string decl(const std::string& encoding) { return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n"; }

// The decoded text as UTF-8, or the message it is refused with.
std::string decoded(const std::string& bytes) {
  std::u16string text;
  const std::string error =
      exceptionMessageOf<std::invalid_argument>([&] { text = Kavo::decodePlainPatternsText(bytes); });
  return error.empty() ? Kavo::toNarrow(text) : error;
}

const std::string kChoices = " (use UTF-8, ISO-8859-1, windows-1252, US-ASCII, or UTF-16 with a byte-order mark)";

// A UTF-8 mark is dropped and wins over a declaration naming another encoding, which stays in the
// text as written; both UTF-16 byte orders decode surrogate pairs. Encoding names match regardless
// of case, quote style and spaces around the equals sign, with aliases such as utf8, latin1 and
// CP1252. Only an <?xml declaration, which may follow blank space, is read, not a later encoding
// attribute or another processing instruction. ISO-8859-1 keeps byte 80 as U+0080, while
// windows-1252 gives bytes 80 and 9F characters of their own.
TEST(PlainPatternsText, MarkThenDeclarationThenBytes) {
  const std::string strasse = "<A>STRA\u00DFE \xE9\x83\xB5\xE4\xBE\xBF</A>";  // STRAßE 郵便
  // The no-declaration case takes the first nine bytes of strasse, ending with the two UTF-8 bytes
  // of ß, so each of them becomes its own character.
  const struct {
    const char* what;
    std::string bytes, text;
  } cases[] = {
      {"UTF-8 mark", "\xEF\xBB\xBF" + strasse, strasse},
      {"UTF-8 mark beats the declaration", "\xEF\xBB\xBF" + decl("ISO-8859-1") + strasse, decl("ISO-8859-1") + strasse},
      {"UTF-16LE mark", "\xFF\xFE<\0\xDF\0\x42\xD8\x9F\xDF"s, "<\xC3\x9F\xF0\xA0\xAE\x9F"},  // <ß𠮟
      {"UTF-16BE mark", "\xFE\xFF\0<\0\xDF\xD8\x42\xDF\x9F"s, "<\xC3\x9F\xF0\xA0\xAE\x9F"},
      {"UTF-8 declared", decl("UTF-8") + strasse, decl("UTF-8") + strasse},
      {"names ignore case, quotes and spaces vary", "  \r\n<?xml version='1.0' encoding = 'utf8' ?>" + strasse,
       "  \r\n<?xml version='1.0' encoding = 'utf8' ?>" + strasse},
      {"ISO-8859-1 declared", decl("ISO-8859-1") + "<A>STRA\337E \x80</A>",
       decl("ISO-8859-1") + "<A>STRA\u00DFE \xC2\x80</A>"},
      {"Latin-1 declared", decl("latin1") + "\xE9", decl("latin1") + "\xC3\xA9"},
      {"windows-1252 declared", decl("windows-1252") + "\x80\x9F\xDF",
       decl("windows-1252") + "\xE2\x82\xAC\xC5\xB8\xC3\x9F"},
      {"cp1252 declared", decl("CP1252") + "\x8C", decl("CP1252") + "\xC5\x92"},
      {"US-ASCII declared", decl("US-ASCII") + "<A/>", decl("US-ASCII") + "<A/>"},
      // Neither mark nor encoding: one character per byte, so UTF-8 "ß" stays two characters.
      {"no declaration", strasse.substr(0, 9), "<A>STRA\xC3\x83\xC2\x9F"},
      {"declaration without encoding", "<?xml version=\"1.0\"?><A n=\"\xC3\x9F\"/>",
       "<?xml version=\"1.0\"?><A n=\"\xC3\x83\xC2\x9F\"/>"},
      {"an encoding attribute after the declaration", "<?xml version=\"1.0\"?><A encoding=\"UTF-8\">\xE9</A>",
       "<?xml version=\"1.0\"?><A encoding=\"UTF-8\">\xC3\xA9</A>"},
      {"a processing instruction is no declaration", "<?xml-stylesheet encoding=\"UTF-8\"?>\xE9",
       "<?xml-stylesheet encoding=\"UTF-8\"?>\xC3\xA9"},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.bytes), c.text);
  }
}

// A declared name is quoted as written, and a mark is reported as the encoding it shows. UTF-32 is
// recognised from its marks only to be refused, and UTF-16 needs a mark whether it is declared or
// seen from its zero bytes. Overlong UTF-8 forms, encoded surrogates and values past U+10FFFF are
// refused, as are bytes that windows-1252 or US-ASCII leave undefined.
TEST(PlainPatternsText, RefusedEncodingsAndBytesSayWhatAndWhere) {
  // Positions count decoded characters from 1, not counting a mark, and a new line starts only
  // after LF. In the cut UTF-8 case the three-byte character is column 4, so the stray C3 is
  // column 5.
  const struct {
    const char* what;
    std::string bytes, error;
  } cases[] = {
      {"unsupported name", decl("Shift_JIS") + "<A/>",
       "Unsupported encoding \"Shift_JIS\" declared in patterns file" + kChoices},
      {"UTF-32 name", decl("UTF-32") + "<A/>", "Unsupported encoding \"UTF-32\" declared in patterns file" + kChoices},
      {"UTF-32LE mark", "\xFF\xFE\0\0<\0\0\0"s, "Unsupported encoding \"UTF-32\" in patterns file" + kChoices},
      {"UTF-32BE mark", "\0\0\xFE\xFF\0\0\0<"s, "Unsupported encoding \"UTF-32\" in patterns file" + kChoices},
      {"UTF-16 declared without a mark", decl("utf-16") + "<A/>",
       "Encoding \"utf-16\" declared in patterns file needs a byte-order mark"},
      {"UTF-16LE without a mark", "<\0?\0x\0m\0l\0"s, "UTF-16 patterns file needs a byte-order mark"},
      {"UTF-16BE without a mark", "\0<\0?\0x\0m\0l"s, "UTF-16 patterns file needs a byte-order mark"},
      // Line and column count characters: 郵 is one.
      {"cut UTF-8 sequence", decl("UTF-8") + "<A>\xE9\x83\xB5\xC3</A>",
       "Invalid UTF-8 sequence in patterns file at line 2, column 5"},
      {"stray continuation byte", "\xEF\xBB\xBF<A\r\n>\x9F",
       "Invalid UTF-8 sequence in patterns file at line 2, column 2"},
      {"Latin-1 saved but UTF-8 declared", decl("UTF-8") + "<A>STRA\337E</A>",
       "Invalid UTF-8 sequence in patterns file at line 2, column 8"},
      {"overlong form", decl("UTF-8") + "\xC0\x80", "Invalid UTF-8 sequence in patterns file at line 2, column 1"},
      {"encoded surrogate", decl("UTF-8") + "\xED\xA0\x80",
       "Invalid UTF-8 sequence in patterns file at line 2, column 1"},
      {"beyond U+10FFFF", decl("UTF-8") + "\xF4\x90\x80\x80",
       "Invalid UTF-8 sequence in patterns file at line 2, column 1"},
      {"sequence cut by the end",
       "\xEF\xBB\xBF"
       "ab\xF0\xA0\xAE",
       "Invalid UTF-8 sequence in patterns file at line 1, column 3"},
      {"lone high surrogate",
       "\xFF\xFE"
       "a\0\x3E\xD8"
       "b\0"s,
       "Invalid UTF-16 sequence in patterns file at line 1, column 2"},
      {"lone low surrogate", "\xFE\xFF\0a\xDF\x9F"s, "Invalid UTF-16 sequence in patterns file at line 1, column 2"},
      {"odd byte count",
       "\xFF\xFE"
       "a\0\n\0b"s,
       "Invalid UTF-16 sequence in patterns file at line 2, column 1"},
      {"byte outside windows-1252", decl("windows-1252") + "\x80\x81",
       "Invalid windows-1252 byte 0x81 in patterns file at line 2, column 2"},
      {"byte outside US-ASCII", decl("ascii") + "ab\xE9",
       "Invalid US-ASCII byte 0xE9 in patterns file at line 2, column 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(decoded(c.bytes), c.error);
  }
}

// The text keeps its declaration and goes to the XML parser as UTF-16 with that encoding forced:
// whatever the declaration names, the parser must take the characters as they are.
TEST(PlainPatternsText, DeclaredNameDoesNotMakeTheParserDecodeAgain) {
  for (const char* name : {"UTF-8", "utf8", "ISO-8859-1", "latin1", "windows-1252", "US-ASCII", "UTF-16"}) {
    SCOPED_TRACE(name);
    // toWide already decodes the UTF-8 source, so the parser gets ß, a three-byte character and a
    // surrogate pair as UTF-16 units, whichever encoding the declaration names.
    std::u16string text = Kavo::toWide(decl(name) + "<A n=\"STRA\u00DFE \xE9\x83\xB5\xF0\xA0\xAE\x9F\"/>");
    Vessik::XmlParser parser("", u"");
    parser.parseText(text);
    EXPECT_EQ(Kavo::toNarrow(Vessik::getAttributeWString(parser.getRootElement(), u"n")),
              "STRA\u00DFE \xE9\x83\xB5\xF0\xA0\xAE\x9F");
  }
}

}  // namespace
