// The kavo-exml program: encrypt and decrypt through the real binary.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "patterns/PatternsFile.h"
#include "platform/Text.h"
#include "support/ReadFile.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

class ExmlToolTest : public ::testing::Test {
 protected:
  // The tool's standard error goes to a file in the scratch folder; the result is the exit code,
  // or -1 when the process did not exit normally.
  int run(const std::string& args) {
    std::string command = std::string(TAMSIC_BUILD_DIR "/kavo-exml ") + args + " 2>" + (dir / "stderr").string();
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string read(const std::string& name) { return KavoTest::readFile(dir / name); }
  void write(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  // Single quotes keep the shell from splitting the path.
  std::string path(const std::string& name) { return "'" + (dir / name).string() + "'"; }

  KavoTest::ScratchFolder scratch_;
  const fs::path& dir = scratch_.path();
};

TEST_F(ExmlToolTest, EncryptThenDecryptGivesTheDocumentBack) {
  // UTF-8 with a byte-order mark and non-ASCII characters.
  const std::string xml = "<?xml version=\"1.0\"?>\r\n<AddressPatterns name=\"Stra\xC3\x9F" "e \xE2\x82\xAC\"/>";
  // The input wraps xml in a mark and a trailing CRLF, and neither comes back from the encrypted
  // file.
  write("in.xml", "\xEF\xBB\xBF" + xml + "\r\n");
  ASSERT_EQ(run("encrypt " + path("in.xml") + " " + path("out.exml")), 0) << read("stderr");
  // The encrypted file starts with the UTF-16 little-endian byte-order mark.
  EXPECT_EQ(read("out.exml").substr(0, 2), "\xFF\xFE");
  // The compiler's reader sees the real characters.
  EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide((dir / "out.exml").string())), Kavo::toWide(xml));

  // The declaration names no encoding and the text is not ASCII: written with a mark, so that the
  // compiler reads it back as the same text.
  ASSERT_EQ(run("decrypt " + path("out.exml") + " " + path("back.xml")), 0) << read("stderr");
  // The mark is written back, and the line end comes out as a single LF.
  EXPECT_EQ(read("back.xml"), "\xEF\xBB\xBF" + xml + "\n");
  EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide((dir / "back.xml").string())), Kavo::toWide(xml));
}

TEST_F(ExmlToolTest, DecryptWritesAMarkOnlyWhenTheDeclarationWouldMisleadTheCompiler) {
  const struct {
    std::string xml;
    bool mark;
  } cases[] = {
      {"<?xml version=\"1.0\"?><A n=\"ASCII\"/>", false},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><A n=\"STRA\u00DFE\"/>", false},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A n=\"STRA\u00DFE\"/>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><A/>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    // The library writes the .exml directly, so only decryption goes through the tool.
    Kavo::writeEncryptedPatternsFile(Kavo::toWide((dir / "in.exml").string()), Kavo::toWide(c.xml));
    ASSERT_EQ(run("decrypt " + path("in.exml") + " " + path("out.xml")), 0) << read("stderr");
    // No mark is written for an ASCII text with no encoding, nor for a UTF-8 declaration; one is
    // written when the declaration names ISO-8859-1 or UTF-16, since the output is UTF-8.
    EXPECT_EQ(read("out.xml"), (c.mark ? "\xEF\xBB\xBF" : "") + c.xml + "\n");
    EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide((dir / "out.xml").string())), Kavo::toWide(c.xml));
  }
}

// The tool reads a ".xml" as the compiler does: the .exml holds the text the .xml gives.
TEST_F(ExmlToolTest, EncryptReadsTheXmlAsTheCompilerDoes) {
  // The last case is 10 bytes of UTF-16 with a little-endian mark; the length argument keeps its
  // zero bytes.
  const std::string cases[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A n=\"STRA\u00DFE \xE9\x83\xB5\"/>\n",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<A n=\"STRA\337E\"/>\n",
      "<?xml version=\"1.0\"?>\n<A n=\"STRA\u00DFE\"/>\n",  // no encoding: one character per byte
      std::string("\xFF\xFE<\0A\0/\0>\0", 10),
  };
  for (const std::string& xml : cases) {
    SCOPED_TRACE(xml);
    write("in.xml", xml);
    ASSERT_EQ(run("encrypt " + path("in.xml") + " " + path("out.exml")), 0) << read("stderr");
    // Both sides go through readPatternsFile, so the .exml must hold whatever text the .xml
    // yields.
    EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide((dir / "out.exml").string())),
              Kavo::readPatternsFile(Kavo::toWide((dir / "in.xml").string())));
  }
  write("in.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A n=\"STRA\337E\"/>");
  EXPECT_EQ(run("encrypt " + path("in.xml") + " " + path("o.exml")), 1);
  EXPECT_NE(read("stderr").find("Invalid UTF-8 sequence in patterns file at line 2, column 11"), std::string::npos)
      << read("stderr");
  // A failed encryption leaves no output file.
  EXPECT_FALSE(fs::exists(dir / "o.exml"));
}

TEST_F(ExmlToolTest, FailuresExitWithOneAndAMessage) {
  write("in.xml", "<A/>");
  // Three bytes cannot be whole two-byte UTF-16 units, so decrypting this file fails.
  write("bad.exml", std::string("\xFF\xFE\x01", 3));
  const struct {
    std::string args, message;
  } cases[] = {
      {"", "Usage: kavo-exml"},
      {"scramble " + path("in.xml") + " " + path("o.exml"), "Usage: kavo-exml"},
      {"encrypt " + path("missing.xml") + " " + path("o.exml"), "Cannot open"},
      {"encrypt " + path("in.xml") + " " + path("o.xml"), "must end in .exml"},
      {"encrypt " + path("in.xml") + " " + path("no/o.exml"), "Cannot create patterns file"},
      {"decrypt " + path("bad.exml") + " " + path("o.xml"), "Size is not a multiple of sizeof(T)"},
      {"decrypt " + path("in.xml") + " " + path("o.xml"), "must end in .exml"},
      {"decrypt " + path("missing.exml") + " " + path("o.xml"), "Cannot open patterns file"},
  };
  // Every case exits with 1: no command, an unknown command, a missing input, a wrong extension
  // (.exml is required for encrypt's output and decrypt's input), a folder "no" that does not
  // exist, or a bad file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
  }
  // None of the failures leaves an output file behind.
  EXPECT_FALSE(fs::exists(dir / "o.exml"));
  EXPECT_FALSE(fs::exists(dir / "o.xml"));
}

}  // namespace
