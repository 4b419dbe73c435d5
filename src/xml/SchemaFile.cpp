/*
 * Locates the schema beside the running program and accepts it only when its CRC-32 matches the
 * compiled-in checksum. findSchemaFile builds the path and passes it to checkSchemaFile, which
 * tests existence before hashing the bytes with fileCrc32.
 */
#include "xml/SchemaFile.h"

#include <boost/crc.hpp>

#include <fstream>
#include <stdexcept>

#include "SchemaChecksum.h"
#include "platform/FileSystem.h"
#include "platform/Program.h"
#include "platform/Text.h"

namespace Vessik {

std::u16string findSchemaFile() {
  std::u16string path = Kavo::GetProgramPath();
  path.erase(path.find_last_of(u'/') + 1);  // keep the trailing separator; npos + 1 clears all
  path += Kavo::widenBytes("Kavo.xsd");
  return checkSchemaFile(path);
}

std::u16string checkSchemaFile(const std::u16string& path) {
  if (!Kavo::fileExists(path))
    throw std::runtime_error("XML schema file \"" + Kavo::toNarrow(path) + "\" does not exist");
  if (fileCrc32(path) != KAVO_SCHEMA_CRC32)
    throw std::runtime_error("XML schema file " + Kavo::toNarrow(path) + " does not have correct checksum");
  return path;
}

std::uint32_t fileCrc32(const std::u16string& path) {
  std::ifstream in(Kavo::toFsPath(path), std::ios::binary);
  if (!in) throw std::invalid_argument("Cannot open " + Kavo::toNarrow(path));
  boost::crc_32_type crc;
  char block[1024];
  while (in.read(block, sizeof block) || in.gcount() > 0) crc.process_bytes(block, static_cast<std::size_t>(in.gcount()));
  return crc.checksum();
}

}  // namespace Vessik
