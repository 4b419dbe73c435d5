/*
 * Stores each key once in chunks of 4 MiB and finds it by linear probing over a power-of-two slot
 * table, using the high half of a 64-bit hash as the tag. insert writes the key bytes through
 * store, then fills the first free slot from the tag's position. find walks the same probe
 * sequence and stops at the first free slot. One always exists, because insert grows the table
 * before it passes 3/4 full. A slot's ref locates the key for equals, which compares it in full.
 */
#include "sinks/RecordKeyIds.h"

#include <cstring>
#include <stdexcept>

namespace Kavo {

namespace {

// A stored key: a 32-bit header (unit count << 1 | 1 when stored with two bytes per unit), then
// the units.
constexpr std::size_t kHeader = sizeof(std::uint32_t);

// A final mix so that the low bits (the slot) and the high bits (the tag) depend on every unit.
inline std::uint64_t finishHash(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ULL;
  return h ^ (h >> 32);
}

bool fitsOneByte(std::u16string_view key) {
  for (char16_t c : key)
    if (c > 0xFF) return false;
  return true;
}

}  // namespace

// Starts with 1024 slots, a power of two, so slot positions can be taken with a mask.
RecordKeyIds::RecordKeyIds() : slots_(1024, Slot{kEmpty, 0, 0}) {}

std::uint64_t RecordKeyIds::hashOf(std::u16string_view key) {
  // Four units at a time: multiply and shift each 64-bit word into the state.
  std::uint64_t h = 0x9E3779B97F4A7C15ULL ^ key.size();
  const char16_t* p = key.data();
  std::size_t n = key.size();
  // memcpy reads each group of four units as one word whatever its alignment. Example: for a
  // six-unit key, the loop takes units 0-3 once, then units 4 and 5 fill bits 0-31 of w below. The
  // final multiply runs even when the tail is empty.
  for (; n >= 4; n -= 4, p += 4) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
    h ^= h >> 29;
  }
  std::uint64_t w = 0;
  for (std::size_t k = 0; k < n; ++k) w |= static_cast<std::uint64_t>(p[k]) << (16 * k);
  h = (h ^ w) * 0xFF51AFD7ED558CCDULL;
  return finishHash(h);
}

bool RecordKeyIds::equals(const Slot& slot, std::u16string_view key) const {
  // ref splits into the chunk index (high 32 bits) and the byte offset within that chunk (low 32
  // bits).
  const std::uint8_t* p = chunks_[slot.ref >> 32].get() + (slot.ref & 0xFFFFFFFFu);
  std::uint32_t header;
  std::memcpy(&header, p, kHeader);
  // Bit 0 of the header is the width flag and the rest is the unit count, so a length mismatch
  // fails before any key byte is read.
  if ((header >> 1) != key.size()) return false;
  p += kHeader;
  if (header & 1) return std::memcmp(p, key.data(), key.size() * sizeof(char16_t)) == 0;
  // A one-byte key is compared unit by unit: a key unit above 0xFF can never equal a stored byte,
  // so such a key never matches it.
  for (std::size_t i = 0; i < key.size(); ++i)
    if (p[i] != key[i]) return false;
  return true;
}

const std::int32_t* RecordKeyIds::find(std::u16string_view key) const {
  const std::uint64_t h = hashOf(key);
  const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32);
  const std::size_t mask = slots_.size() - 1;
  // Linear probing from the tag's low bits. The loop ends because the table is never full, and a
  // free slot proves the key absent, since slots are never cleared.
  for (std::size_t i = tag & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.ref == kEmpty) return nullptr;
    // The tag is checked first, so most slots of other keys are passed without reading the arena.
    if (slot.hash == tag && equals(slot, key)) return &slot.id;
  }
}

std::uint64_t RecordKeyIds::store(std::u16string_view key) {
  // The limit keeps size << 1 | 1 within the 32-bit header.
  if (key.size() > (std::uint32_t{0xFFFFFFFF} >> 1) / 2) throw std::length_error("Record key is too long");
  const bool wide = !fitsOneByte(key);
  const std::size_t bytes = kHeader + key.size() * (wide ? 2 : 1);
  // A key that does not fit in the rest of the current chunk starts a new chunk and leaves that
  // rest unused. used_ starts at kChunkSize, so the first store allocates. Example: a narrow
  // three-unit key needs 4 + 3 = 7 bytes.
  if (bytes > kChunkSize - used_) {
    // A key longer than a chunk gets a chunk of exactly its own size.
    const std::size_t size = bytes > kChunkSize ? bytes : kChunkSize;
    // The memory starts uninitialized; every byte that equals reads is written below first.
    chunks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size));
    arenaBytes_ += size;
    used_ = 0;
  }
  std::uint8_t* p = chunks_.back().get() + used_;
  const std::uint32_t header = static_cast<std::uint32_t>(key.size() << 1) | (wide ? 1u : 0u);
  std::memcpy(p, &header, kHeader);
  if (wide) {
    std::memcpy(p + kHeader, key.data(), key.size() * sizeof(char16_t));
  } else {
    for (std::size_t i = 0; i < key.size(); ++i) p[kHeader + i] = static_cast<std::uint8_t>(key[i]);
  }
  // The chunk index goes in the high half and the offset in the low half, the layout that equals
  // decodes.
  const std::uint64_t ref = (static_cast<std::uint64_t>(chunks_.size() - 1) << 32) | used_;
  used_ += bytes;
  return ref;
}

void RecordKeyIds::insert(std::u16string_view key, std::int32_t id) {
  // Grows before the insert that would pass 3/4 load. With 1024 slots, 768 keys fit and the 769th
  // doubles the table, since 769 * 4 = 3076 > 3072.
  if ((size_ + 1) * 4 > slots_.size() * 3) {
    // Refusing to grow beyond 2^32 slots keeps the mask within the 32 bits of the tag.
    if (slots_.size() > (std::size_t{1} << 31)) throw std::length_error("Too many record keys");
    grow();
  }
  const std::uint64_t h = hashOf(key);
  const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = tag & mask;
  while (slots_[i].ref != kEmpty) i = (i + 1) & mask;
  // store runs before the slot is written, so a throwing store leaves the table and size_
  // unchanged.
  slots_[i] = Slot{store(key), tag, id};
  ++size_;
}

void RecordKeyIds::grow() {
  // Reinserts into a table twice the size. The stored keys are distinct, so each slot just takes
  // the first free position from its tag, with no comparisons.
  std::vector<Slot> old(slots_.size() * 2, Slot{kEmpty, 0, 0});
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.ref == kEmpty) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].ref != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

std::size_t RecordKeyIds::memoryBytes() const {
  // Counts the slot vector's capacity rather than its size, plus every chunk in full, unused tails
  // included.
  return slots_.capacity() * sizeof(Slot) + arenaBytes_;
}

}  // namespace Kavo
