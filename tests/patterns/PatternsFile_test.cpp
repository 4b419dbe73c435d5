/*
 * Checks reading and writing of patterns files. A plain .xml file is decoded as text and trimmed,
 * while an .exml container holds UTF-16 text encrypted with the PatternsKeys key and opens with a
 * bracketed header that the reader checks and strips. The fixture writes raw bytes into a scratch
 * folder and returns each path as UTF-16. writeContainer encrypts any chosen text, so the header
 * rules can be tested without the writer.
 */
#include "patterns/PatternsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BuildConfig.h"
#include "platform/Text.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

class PatternsFileTest : public ::testing::Test {
 protected:
  std::u16string write(const std::string& name, const Bytes& bytes) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Kavo::toWide((dir / name).string());
  }
  std::u16string write(const std::string& name, const std::string& bytes) {
    return write(name, Bytes(bytes.begin(), bytes.end()));
  }

  // An .exml container built from a given decrypted text: first unit in plain, the rest encrypted.
  std::u16string writeContainer(const std::string& name, const std::u16string& text, bool withMark) {
    // Units are stored low byte first, matching the FF FE mark, so u'[' becomes 5B 00.
    Bytes plain;
    for (char16_t u : text) {
      plain.push_back(static_cast<std::uint8_t>(u & 0xFF));
      plain.push_back(static_cast<std::uint8_t>(u >> 8));
    }
    Bytes file;
    // With the mark, the whole text is encrypted. Without it, the first unit stays in plain and
    // encryption starts at the second, which needs text of at least one unit.
    if (withMark) {
      file = {0xFF, 0xFE};
    } else {
      file.assign(plain.begin(), plain.begin() + 2);
      plain.erase(plain.begin(), plain.begin() + 2);
    }
    Bytes cipher = Kavo::encryptData(Kavo::PatternsKeys().key(), plain);
    file.insert(file.end(), cipher.begin(), cipher.end());
    return write(name, file);
  }

  KavoTest::ScratchFolder scratch_;
  // dir refers into scratch_, so scratch_ must stay declared first; it is then built before the
  // reference is bound.
  const fs::path& dir = scratch_.path();
};

// Any other std::exception becomes a prefixed message, so a wrong exception type shows as a
// mismatch instead of escaping the test; no exception at all gives its own message.
template <class E>
std::string failure(const std::u16string& path) {
  try {
    Kavo::readPatternsFile(path);
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("wrong exception type: ") + e.what();
  }
  return "no exception";
}

const std::u16string kXml =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<AddressPatterns name=\"Stra\u00dfe \u20ac\" version=\"1\"/>";

// The known-answer files fit one key configuration only, so the test runs only when the configured
// seed and addend are the defaults.
bool defaultKeySettings() {
  return std::strcmp(KAVO_PATTERNS_SEED, "5C2E91A4B7038DF6E215") == 0 && KAVO_PATTERNS_ADD == 3;
}

// Fixtures made by an independent ARC4 and MD5 (Python's hashlib) for the default key settings.
TEST(PatternsFileKnownAnswer, DecryptsIndependentlyMadeContainers) {
  if (!defaultKeySettings()) GTEST_SKIP() << "fixtures are made for the default patterns key settings";
  const Kavo::PatternsKeys keys;
  // The derived passphrase and key are checked first, so a change in derivation shows here rather
  // than as garbled text.
  EXPECT_EQ(keys.passphrase(), std::string_view("\x18\xe5\xf9\x90\x06\xba\xa7\x94\x31\x5f", 10));
  Kavo::PatternsKey expected = {0x59, 0x01, 0xbc, 0x89, 0xc8};
  EXPECT_EQ(keys.key(), expected);

  // Byte-order mark first; header with an extra pair; CR LF around the XML trimmed.
  EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide(TAMSIC_TEST_DATA "/known_bom.exml")), kXml);
  // First two bytes "[" in plain: the character starts the header.
  EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide(TAMSIC_TEST_DATA "/known_first_char.exml")), kXml);
}

// The inner newline between declaration and element is kept, since only the two ends are trimmed;
// an empty file gives empty text.
TEST_F(PatternsFileTest, PlainFileIsTakenAsBytesAndTrimmed) {
  // UTF-8 "ß" (C3 9F) stays two characters; blank lines, tabs and a no-break space are trimmed.
  std::string content = "\r\n\n \t<?xml version=\"1.0\"?>\n<A n=\"Stra\xC3\x9F" "e\"/>\r\n\xA0\n";
  std::u16string expected = u"<?xml version=\"1.0\"?>\n<A n=\"Stra\u00C3\u009Fe\"/>";
  EXPECT_EQ(Kavo::readPatternsFile(write("p.xml", content)), expected);
  EXPECT_EQ(Kavo::readPatternsFile(write("empty.xml", std::string())), u"");
}

TEST_F(PatternsFileTest, PlainFileHonoursMarkAndDeclaredEncoding) {
  // The mark is dropped before trimming; the declared encoding decodes the rest.
  EXPECT_EQ(Kavo::readPatternsFile(write("bom.xml", "\xEF\xBB\xBF\r\n<A n=\"Stra\u00DFe\"/>\r\n")),
            u"<A n=\"Stra\u00DFe\"/>");
  // The declaration stays in the returned text, and only the byte DF is decoded through it.
  EXPECT_EQ(
      Kavo::readPatternsFile(write("latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A n=\"\xDF\"/>\n")),
      u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A n=\"\u00DF\"/>");
  EXPECT_EQ(failure<std::invalid_argument>(write("bad.xml", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><A/>")),
            "Unsupported encoding \"EUC-JP\" declared in patterns file (use UTF-8, ISO-8859-1, windows-1252, "
            "US-ASCII, or UTF-16 with a byte-order mark)");
}

TEST_F(PatternsFileTest, RoundTripThroughWriter) {
  const std::u16string texts[] = {
      kXml,
      u"",
      u"<A>\U0001F600 ] [ ; = \uFEFF\u0000 \uFFFF</A>"s,  // brackets after the header, a surrogate pair, NUL
  };
  for (const auto& text : texts) {
    std::u16string path = Kavo::toWide((dir / "r.exml").string());
    Kavo::writeEncryptedPatternsFile(path, text);
    std::ifstream in(dir / "r.exml", std::ios::binary);
    char mark[2] = {};
    in.read(mark, 2);
    EXPECT_EQ(mark[0], '\xFF');
    EXPECT_EQ(mark[1], '\xFE');
    // The size is 2 bytes of mark plus 2 per unit of the default header and the text. The empty
    // text gives 2 + 2 × 23 = 48, so the writer adds no padding.
    EXPECT_EQ(fs::file_size(dir / "r.exml"), 2 + 2 * (std::u16string(u"[format=exml;version=1]").size() + text.size()));
    EXPECT_EQ(Kavo::readPatternsFile(path), text);
  }
  // The reader trims the XML text after the header.
  std::u16string path = Kavo::toWide((dir / "t.exml").string());
  // Leading and trailing CR, LF, spaces and tabs around the XML are removed, and the writer's own
  // header is not part of the result.
  Kavo::writeEncryptedPatternsFile(path, u"\r\n  <A/>\t\r\n");
  EXPECT_EQ(Kavo::readPatternsFile(path), u"<A/>");
}

TEST_F(PatternsFileTest, WriterReportsUncreatableFile) {
  EXPECT_THROW(Kavo::writeEncryptedPatternsFile(Kavo::toWide((dir / "no" / "x.exml").string()), u"<A/>"),
               std::runtime_error);
}

// Opening comes before the extension check: an existing p.XML is refused for its name, but a
// missing missing.XML is reported as unopenable, as is a folder named like an .xml file. The name
// check is case-sensitive and looks only at the final extension.
TEST_F(PatternsFileTest, ExtensionAndOpenErrors) {
  const std::string bad = "Invalid file name extension for patterns file";
  for (const char* name : {"p.XML", "p.Xml", "p.EXML", "p", "p.txt", "p.xml.bak"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failure<std::invalid_argument>(write(name, std::string("<A/>"))), bad);
  }
  for (const char* name : {"missing.xml", "missing.exml", "missing.XML"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failure<std::runtime_error>(Kavo::toWide((dir / name).string())), "Cannot open patterns file");
  }
  fs::create_directory(dir / "folder.xml");
  EXPECT_EQ(failure<std::runtime_error>(Kavo::toWide((dir / "folder.xml").string())), "Cannot open patterns file");
}

// The header must start the decrypted text and close with a bracket, or it counts as missing.
// Inside, format=exml and version=1 are both required, and names and values are matched exactly.
// Empty entries, bare names and a repeated format are refused. Other names, values holding '=',
// and empty values are accepted, in any order.
TEST_F(PatternsFileTest, HeaderChecks) {
  const std::string missing = "Patterns file header is missing", invalid = "Invalid patterns file header";
  struct Case {
    std::u16string text;
    std::string error;  // empty: accepted, the XML text is "<A/>"
  };
  const Case cases[] = {
      {u"<A/>", missing},
      {u" [format=exml;version=1]<A/>", missing},
      {u"[format=exml;version=1<A/>", missing},
      {u"", missing},
      {u"[]<A/>", invalid},
      {u"[format=exml]<A/>", invalid},
      {u"[version=1]<A/>", invalid},
      {u"[format=xml;version=1]<A/>", invalid},
      {u"[format=exml;version=2]<A/>", invalid},
      {u"[format=exml;version=1 ]<A/>", invalid},
      {u"[Format=exml;version=1]<A/>", invalid},
      {u"[format=exml;version=1;]<A/>", invalid},
      {u"[format=exml;;version=1]<A/>", invalid},
      {u"[format=exml;version=1;note]<A/>", invalid},
      {u"[format=exml;version=1;=x]<A/>", invalid},
      {u"[format=exml;version=1;format=xml]<A/>", invalid},
      {u"[format=exml;version=1]<A/>", ""},
      {u"[version=1;format=exml;tool=kavo-exml 1.0;note=a=b;empty=]\r\n<A/>", ""},
  };
  for (const Case& c : cases) {
    for (bool withMark : {true, false}) {
      // Without the mark, writeContainer leaves the first unit plain, which empty text does not
      // have.
      if (!withMark && c.text.empty()) continue;
      SCOPED_TRACE(Kavo::toNarrow(c.text) + (withMark ? " (with mark)" : " (first unit plain)"));
      std::u16string path = writeContainer("h.exml", c.text, withMark);
      if (c.error.empty())
        EXPECT_EQ(Kavo::readPatternsFile(path), u"<A/>");
      else
        EXPECT_EQ(failure<std::invalid_argument>(path), c.error);
    }
  }
}

// An odd byte count after the mark or after the plain first unit fails the generic size check with
// a runtime_error. A file of one byte or none is too short for a header.
TEST_F(PatternsFileTest, OddAndShortContainers) {
  const std::string odd = "Size is not a multiple of sizeof(T)";
  EXPECT_EQ(failure<std::runtime_error>(write("a.exml", Bytes{0xFF, 0xFE, 1, 2, 3})), odd);
  EXPECT_EQ(failure<std::runtime_error>(write("b.exml", Bytes{0x5B, 0x00, 1})), odd);
  EXPECT_EQ(failure<std::invalid_argument>(write("c.exml", Bytes{0xFF})), "Patterns file header is missing");
  EXPECT_EQ(failure<std::invalid_argument>(write("d.exml", Bytes{})), "Patterns file header is missing");
}

}  // namespace
