// Throughput of the data file line reading: writes a large address-like file in each encoding,
// then reads it line by line through TextFileReader, and also runs trim, collapse, fold and the
// character check over every line. Prints MB/s of file bytes.
//
// Build: make bench. Run: build/bench_decode_bench [megabytes]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "input/CharRules.h"
#include "input/TextFileReader.h"
#include "log/KavoLog.h"
#include "platform/Text.h"

namespace {

std::string makeLines(std::size_t bytes) {
  static const char* streets[] = {"MAIN ST", "Hauptstra\xC3\x9F" "e", "Rue de l'\xC3\x89glise", "OAK AVENUE",
                                  "Calle Pe\xC3\xB1" "a"};
  std::string out;
  unsigned n = 0;
  while (out.size() < bytes) {
    out += std::to_string(10000 + n % 89999) + "|" + streets[n % 5] + "|" + std::to_string(n % 997) + "-" +
           std::to_string(n % 997 + 40) + "|SPRINGFIELD   |IL|62704\r\n";
    ++n;
  }
  return out;
}

std::string encode(const std::u16string& text, bool bigEndian) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t u : text) {
    out += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
    out += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
  }
  return out;
}

double run(const std::string& path, const char* encoding, std::size_t bytes, bool rules) {
  // A master without streams: the encoding's log lines are formatted and dropped, written nowhere.
  auto master = std::make_shared<Kavo::MasterLog>();
  Kavo::Log log(master, u"BENCH");
  Kavo::TextFileReader reader;
  if (!reader.open(Kavo::toWide(path))) std::abort();
  Kavo::applyCharEncoding(log, reader, encoding);
  std::u16string line;
  std::set<char32_t> nonOcr;
  std::size_t lines = 0, refused = 0;
  const auto start = std::chrono::steady_clock::now();
  while (reader.readLine(line)) {
    if (rules) {
      Kavo::trimSpaces(line);
      Kavo::collapseSpaces(line);
      Kavo::foldValue(line);
      try {
        Kavo::checkValueCharacters(line, nonOcr);
      } catch (...) {
        ++refused;
      }
    }
    ++lines;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (lines == 0) std::abort();
  if (refused > 0) std::printf("(%zu of %zu lines refused)\n", refused, lines);
  return bytes / 1e6 / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
  const std::string utf8 = makeLines(megabytes * 1000000);
  const std::u16string wide = Kavo::toWide(utf8);
  std::string latin;
  for (char16_t u : wide) latin += static_cast<char>(u);
  struct File {
    const char* name;
    const char* encoding;
    std::string bytes;
  } files[] = {
      {"Windows-1252", "Windows-1252", latin},
      {"UTF-8", "UTF-8", utf8},
      {"UTF-8 as 1252", "Windows-1252", utf8},  // read by mistake: the decoder watches every sequence
      {"UTF-16LE", "UTF-16LE", encode(wide, false)},
      {"UTF-16BE", "UTF-16BE", encode(wide, true)},
  };
  const std::string path = "/tmp/decode_bench.txt";
  for (const auto& f : files) {
    std::ofstream(path, std::ios::binary) << f.bytes;
    const double decode = run(path, f.encoding, f.bytes.size(), false);
    const double withRules = run(path, f.encoding, f.bytes.size(), true);
    std::printf("%-13s %7.0f MB  read lines %7.0f MB/s   + trim/collapse/fold/check %7.0f MB/s\n", f.name,
                f.bytes.size() / 1e6, decode, withRules);
  }
  std::remove(path.c_str());
}
