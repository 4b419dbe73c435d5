/*
 * Tests finding, checksumming and checking the schema file. findSchemaFile must return the copy in
 * the build folder, and fileCrc32 must give the zlib CRC-32 of a file however many blocks it
 * spans. checkSchemaFile returns the path when the checksum matches KAVO_SCHEMA_CRC32 and throws
 * runtime_error otherwise, quoting the path only when the file does not exist.
 */
#include "xml/SchemaFile.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SchemaChecksum.h"
#include "platform/Text.h"
#include "support/CodecFiles.h"
#include "support/ExceptionMessage.h"
#include "support/ScratchFolder.h"

using Vessik::checkSchemaFile;
using Vessik::fileCrc32;
using Vessik::findSchemaFile;

namespace {

const std::string kBuiltSchema = std::string(TAMSIC_BUILD_DIR) + "/Kavo.xsd";

std::string messageOf(const std::u16string& path) {
  return KavoTest::exceptionMessageOf<std::runtime_error>([&] { checkSchemaFile(path); });
}

}  // namespace

TEST(SchemaFile, ShippedSchemaBesideTheProgramIsFoundAndMatchesItsChecksum) {
  // The test programs are built into the build folder, beside the installed schema.
  EXPECT_EQ(Kavo::toNarrow(findSchemaFile()), kBuiltSchema);
  // Both the built copy and the source copy must match the compiled checksum, so editing the
  // source schema without updating that value fails here.
  EXPECT_EQ(fileCrc32(Kavo::toWide(kBuiltSchema)), KAVO_SCHEMA_CRC32);
  EXPECT_EQ(fileCrc32(Kavo::toWide(std::string(TAMSIC_SOURCE_DIR) + "/schema/Kavo.xsd")), KAVO_SCHEMA_CRC32);
}

TEST(SchemaFile, Crc32IsTheZlibChecksumOverEveryBlock) {
  KavoTest::ScratchFolder dir;
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::uint32_t crc;
  } cases[] = {
      {{}, 0x00000000u},
      {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0xCBF43926u},
      {std::vector<std::uint8_t>(1024, 'a'), 0x7C5597B9u},  // exactly one block
      {std::vector<std::uint8_t>(2500, 0), 0xE9558BF9u},    // two full blocks and a partial one
  };
  for (const Case& c : cases) {
    // Every case rewrites the same file, and the byte count in the failure message tells the cases
    // apart.
    KavoTest::writeBytes(dir.file("f"), c.bytes);
    EXPECT_EQ(fileCrc32(Kavo::toWide(dir.file("f"))), c.crc) << c.bytes.size() << " bytes";
  }
}

TEST(SchemaFile, AlteredSchemaIsRefusedWithThePathWithoutQuotes) {
  KavoTest::ScratchFolder dir;
  const std::vector<std::uint8_t> original = KavoTest::readBytes(kBuiltSchema);

  std::vector<std::uint8_t> oneByte = original;
  std::size_t at = std::string(oneByte.begin(), oneByte.end()).find("DirectoryDefinition");
  ASSERT_NE(at, std::string::npos);
  // Changing one letter keeps the XML well-formed, so only the checksum can reject it.
  oneByte[at] = 'd';  // still well-formed XML

  std::vector<std::uint8_t> crlf;
  for (std::uint8_t b : original) {
    // Turning each LF into CR LF changes the bytes but not the text, and must be refused as well.
    if (b == '\n') crlf.push_back('\r');
    crlf.push_back(b);
  }

  for (const auto& bytes : {oneByte, crlf}) {
    const std::string path = dir.file("Kavo.xsd");
    KavoTest::writeBytes(path, bytes);
    EXPECT_EQ(messageOf(Kavo::toWide(path)), "XML schema file " + path + " does not have correct checksum");
  }

  KavoTest::writeBytes(dir.file("Kavo.xsd"), original);
  // The unchanged bytes pass, and checkSchemaFile returns the path it was given.
  EXPECT_EQ(checkSchemaFile(Kavo::toWide(dir.file("Kavo.xsd"))), Kavo::toWide(dir.file("Kavo.xsd")));
}

TEST(SchemaFile, MissingSchemaIsRefusedWithThePathInQuotes) {
  KavoTest::ScratchFolder dir;
  const std::string path = dir.file("Kavo.xsd");
  EXPECT_EQ(messageOf(Kavo::toWide(path)), "XML schema file \"" + path + "\" does not exist");
  try {
    // For a missing file fileCrc32 throws invalid_argument, unlike checkSchemaFile's
    // runtime_error.
    fileCrc32(Kavo::toWide(path));
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open " + path);
  }
}
