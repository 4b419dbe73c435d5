// The Key1To2 of every distinct record key the writer has stored: an exact map from key text to
// id that keeps each key once, packed in an arena (one byte per unit when every unit of the key
// is below U+0100, else two), with an open-addressing table of 16-byte slots over it. Lookups
// compare the whole key, so equal hashes never merge two keys. Entries are never removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Kavo {

class RecordKeyIds {
 public:
  RecordKeyIds();
  RecordKeyIds(const RecordKeyIds&) = delete;
  RecordKeyIds& operator=(const RecordKeyIds&) = delete;

  // The id stored for `key`, or null.
  const std::int32_t* find(std::u16string_view key) const;
  // Stores `key` with `id`; the key must not be stored yet.
  void insert(std::u16string_view key, std::int32_t id);

  std::size_t size() const { return size_; }
  // Bytes held by the table and the arena.
  std::size_t memoryBytes() const;

 private:
  struct Slot {
    std::uint64_t ref;   // chunk << 32 | offset of the stored key; kEmpty for a free slot
    std::uint32_t hash;  // high half of the key's hash: its low bits pick the slot, all of it
                         // skips most comparisons, and growing needs no rehash
    std::int32_t id;
  };
  static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  static constexpr std::size_t kChunkSize = std::size_t{1} << 22;

  static std::uint64_t hashOf(std::u16string_view key);
  bool equals(const Slot& slot, std::u16string_view key) const;
  std::uint64_t store(std::u16string_view key);
  void grow();

  std::vector<Slot> slots_;  // a power of two in size, at most 3/4 full
  std::size_t size_ = 0;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
  std::size_t used_ = kChunkSize;  // bytes used in the last chunk
  std::size_t arenaBytes_ = 0;
};

}  // namespace Kavo
