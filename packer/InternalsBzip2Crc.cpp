// The format's CRC-32, eight bytes a step: each of the eight tables gives
// what one byte contributes when seven, six, ... or no more bytes follow it.
#include <array>

#include "InternalsBzip2.h"

namespace {

struct CrcTables {
  std::array<std::array<uint32_t, 256>, 8> table;
  CrcTables() {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      uint32_t crc = byte << 24;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
      table[0][byte] = crc;
    }
    for (std::size_t k = 1; k < table.size(); ++k) {
      for (uint32_t byte = 0; byte < 256; ++byte) {
        uint32_t before = table[k - 1][byte];
        // Each table k gives table k-1 pushed on by one more zero byte: shift left by eight and
        // fold the byte shifted out back in through table 0.
        table[k][byte] = (before << 8) ^ table[0][before >> 24];
      }
    }
  }
};

const CrcTables kCrc;

inline uint32_t AddByte(uint32_t crc, unsigned char byte) {
  // The crc's top byte meets the incoming byte, since the checksum runs high bit first; their XOR
  // picks the entry for eight steps of the polynomial.
  return (crc << 8) ^ kCrc.table[0][(crc >> 24) ^ byte];
}

}  // namespace

uint32_t Bzip2Crc(uint32_t crc, const unsigned char* bytes, std::size_t size) {
  const auto& t = kCrc.table;
  while (size >= 8) {
    // The crc's 32 bits line up with the next four bytes, so it is XORed into them; those four
    // have seven down to four bytes after them, hence t[7] to t[4].
    uint32_t first = crc ^ (static_cast<uint32_t>(bytes[0]) << 24 |
                            static_cast<uint32_t>(bytes[1]) << 16 |
                            static_cast<uint32_t>(bytes[2]) << 8 | bytes[3]);
    crc = t[7][first >> 24] ^ t[6][(first >> 16) & 0xFF] ^ t[5][(first >> 8) & 0xFF] ^
          t[4][first & 0xFF] ^ t[3][bytes[4]] ^ t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
    bytes += 8;
    size -= 8;
  }
  while (size-- > 0) crc = AddByte(crc, *bytes++);
  return crc;
}
