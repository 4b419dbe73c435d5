// Locating and verifying the configuration schema "Kavo.xsd" that is installed beside the
// program. The program refuses to run with a missing or altered schema: its CRC-32 must equal the
// checksum compiled in from the file that was shipped with this build.
#pragma once

#include <cstdint>
#include <string>

namespace Vessik {

// Path of "Kavo.xsd" in the program's folder, after checkSchemaFile. Throws as checkSchemaFile.
std::u16string findSchemaFile();

// Returns path when the file exists and has the built-in checksum. Throws std::runtime_error
// "XML schema file \"<path>\" does not exist" or "XML schema file <path> does not have correct
// checksum"; a failing existence test throws std::filesystem::filesystem_error.
std::u16string checkSchemaFile(const std::u16string& path);

// CRC-32 (zlib/PKZIP) of the file's bytes. Throws std::invalid_argument "Cannot open <path>".
std::uint32_t fileCrc32(const std::u16string& path);

}  // namespace Vessik
