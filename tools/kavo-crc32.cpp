// Build tool: prints the CRC-32 of a file, or writes it as a C++ header
// (kavo-crc32 --header IN OUT) so the program can verify its schema file.
#include <boost/crc.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  bool header = argc == 4 && std::string(argv[1]) == "--header";
  if (!header && argc != 2) {
    std::cerr << "usage: kavo-crc32 FILE | kavo-crc32 --header FILE OUT.h\n";
    return 2;
  }
  std::ifstream in(argv[header ? 2 : 1], std::ios::binary);
  if (!in) {
    std::cerr << "kavo-crc32: cannot open " << argv[header ? 2 : 1] << "\n";
    return 1;
  }
  boost::crc_32_type crc;
  char block[1024];
  while (in.read(block, sizeof block) || in.gcount() > 0) crc.process_bytes(block, static_cast<size_t>(in.gcount()));
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08Xu", crc.checksum());
  if (!header) {
    std::cout << hex << "\n";
    return 0;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out << "// Generated at build time: CRC-32 of the shipped Kavo.xsd.\n#pragma once\n"
      << "#define KAVO_SCHEMA_CRC32 " << hex << "\n";
  return out ? 0 : 1;
}
