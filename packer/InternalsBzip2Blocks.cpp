// Finding the blocks of a bzip2 stream without decoding it: a block begins
// with its 48-bit magic at any bit position, since the blocks before it end
// wherever their Huffman codes end.
#include <array>

#include "InternalsBzip2.h"

namespace {

// The magic found at bit 8 * k + shift has the byte at k + 1 wholly inside
// it, whatever the shift; only where that byte is one of these 16 values
// can a magic begin in the byte before. For each byte value: bit shift set
// for a block magic at that shift, bit 8 + shift for an end magic.
struct MagicFilter {
  std::array<uint16_t, 256> shifts{};
  MagicFilter() {
    for (int shift = 0; shift < 8; ++shift) {
      shifts[(kBzip2BlockMagic >> (32 + shift)) & 0xFF] |= static_cast<uint16_t>(1u << shift);
      shifts[(kBzip2EndMagic >> (32 + shift)) & 0xFF] |= static_cast<uint16_t>(1u << (8 + shift));
    }
  }
};

const MagicFilter kFilter;

constexpr uint64_t kMagicBits = 48;
constexpr uint64_t kCrcBits = 32;

}  // namespace

uint64_t ReadBits(const unsigned char* bytes, std::size_t size, uint64_t bit, int count) {
  uint64_t first = bit / 8;
  if (count <= 56 && first + 8 <= size) {
    uint64_t word = 0;
    for (uint64_t i = 0; i < 8; ++i) word = (word << 8) | bytes[first + i];
    return (word << (bit % 8)) >> (64 - count);
  }
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    uint64_t at = bit + static_cast<uint64_t>(i);
    uint64_t byte = at / 8;
    unsigned set = byte < size ? (bytes[byte] >> (7 - at % 8)) & 1 : 0;
    value = (value << 1) | set;
  }
  return value;
}

bool FindMagic(const unsigned char* bytes, std::size_t size, uint64_t fromBit, MagicFound& found) {
  uint64_t totalBits = static_cast<uint64_t>(size) * 8;
  for (uint64_t k = fromBit / 8; k + 1 < size; ++k) {
    uint16_t shifts = kFilter.shifts[bytes[k + 1]];
    if (shifts == 0) continue;
    for (int shift = 0; shift < 8; ++shift) {
      bool block = shifts & (1u << shift);
      bool end = shifts & (1u << (8 + shift));
      uint64_t bit = 8 * k + static_cast<uint64_t>(shift);
      if ((!block && !end) || bit < fromBit) continue;
      if (bit + kMagicBits + kCrcBits > totalBits) return false;
      uint64_t bits = ReadBits(bytes, size, bit, 48);
      if ((block && bits == kBzip2BlockMagic) || (end && bits == kBzip2EndMagic)) {
        found.bit = bit;
        found.end = bits == kBzip2EndMagic;
        return true;
      }
    }
  }
  return false;
}
