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
  int run(const std::string& args) {
    std::string command = std::string(TAMSIC_BUILD_DIR "/kavo-exml ") + args + " 2>" + (dir / "stderr").string();
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string read(const std::string& name) { return KavoTest::readFile(dir / name); }
  void write(const std::string& name, const std::string& content) {
    std::ofstream(dir / name, std::ios::binary) << content;
  }
  std::string path(const std::string& name) { return "'" + (dir / name).string() + "'"; }

  KavoTest::ScratchFolder scratch_;
  const fs::path& dir = scratch_.path();
};

TEST_F(ExmlToolTest, EncryptThenDecryptGivesTheDocumentBack) {
  // UTF-8 with a byte-order mark and non-ASCII characters.
  const std::string xml = "<?xml version=\"1.0\"?>\r\n<AddressPatterns name=\"Stra\xC3\x9F" "e \xE2\x82\xAC\"/>";
  write("in.xml", "\xEF\xBB\xBF" + xml + "\r\n");
  ASSERT_EQ(run("encrypt " + path("in.xml") + " " + path("out.exml")), 0) << read("stderr");
  EXPECT_EQ(read("out.exml").substr(0, 2), "\xFF\xFE");
  // The compiler's reader sees the real characters.
  EXPECT_EQ(Kavo::readPatternsFile(Kavo::toWide((dir / "out.exml").string())), Kavo::toWide(xml));

  ASSERT_EQ(run("decrypt " + path("out.exml") + " " + path("back.xml")), 0) << read("stderr");
  EXPECT_EQ(read("back.xml"), xml + "\n");
}

TEST_F(ExmlToolTest, FailuresExitWithOneAndAMessage) {
  write("in.xml", "<A/>");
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
  }
  EXPECT_FALSE(fs::exists(dir / "o.exml"));
  EXPECT_FALSE(fs::exists(dir / "o.xml"));
}

}  // namespace
