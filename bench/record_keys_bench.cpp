// Memory of the writer's record-key map: reads the record keys (the first four columns, folded to
// uppercase and joined by line feeds as the writer joins them) of a file made by
// bench/gen_addresses.py and stores every distinct key with an id, once in a std::unordered_map
// of string copies and once in Kavo::RecordKeyIds. Prints the heap bytes per distinct key of
// each (malloc statistics) and the lookup time per record.
//
// Build: make bench. Run: build/bench_record_keys_bench addresses.csv
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "sinks/RecordKeyIds.h"

namespace {

// Small blocks and the large ones malloc maps by themselves.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The key of one CSV line: columns 1-4, ASCII folded to uppercase, joined by line feeds.
bool keyOf(const std::string& line, std::u16string& key) {
  key.clear();
  int column = 0;
  for (char c : line) {
    if (c == ',') {
      if (++column == 4) return true;
      key.push_back(u'\n');
    } else {
      key.push_back(static_cast<char16_t>(c >= 'a' && c <= 'z' ? c - 32 : static_cast<unsigned char>(c)));
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s addresses.csv\n", argv[0]);
    return 2;
  }
  std::vector<std::u16string> keys;  // one per record, in file order
  {
    std::ifstream in(argv[1]);
    std::string line;
    std::u16string key;
    while (std::getline(in, line))
      if (!line.empty() && line[0] != '#' && keyOf(line, key)) keys.push_back(key);
  }

  std::size_t before = heapInUse();
  auto start = std::chrono::steady_clock::now();
  std::unordered_map<std::u16string, std::int32_t> map;
  for (const std::u16string& key : keys) map.try_emplace(key, static_cast<std::int32_t>(map.size() + 1));
  const double mapSeconds = secondsSince(start);
  const std::size_t mapBytes = heapInUse() - before;

  before = heapInUse();
  start = std::chrono::steady_clock::now();
  Kavo::RecordKeyIds ids;
  for (const std::u16string& key : keys)
    if (ids.find(key) == nullptr) ids.insert(key, static_cast<std::int32_t>(ids.size() + 1));
  const double idsSeconds = secondsSince(start);
  const std::size_t idsBytes = heapInUse() - before;

  std::size_t keyUnits = 0;
  for (const auto& entry : map) keyUnits += entry.first.size();
  const double n = static_cast<double>(map.size());
  std::printf("records %zu, distinct keys %zu, mean key length %.1f units\n", keys.size(), map.size(),
              static_cast<double>(keyUnits) / n);
  std::printf("unordered_map<u16string,int32>: %.1f bytes per key, %.1f ns per record\n", mapBytes / n,
              1e9 * mapSeconds / static_cast<double>(keys.size()));
  std::printf("RecordKeyIds:                   %.1f bytes per key (%zu reported), %.1f ns per record\n",
              idsBytes / n, ids.memoryBytes(), 1e9 * idsSeconds / static_cast<double>(keys.size()));
  return ids.size() == map.size() ? 0 : 1;
}
