// The bzip2 stream format at the level of bits: our own block encoder, and
// the tools that let the decompressor cut one long stream into its blocks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The buffers of the block encoder and of the block decoder, kept from block
// to block by the worker thread that owns them. They are the workers' own
// objects, not thread_local ones: a thread_local with a destructor is not
// ended reliably at thread exit by every C++ runtime.
struct Bzip2EncoderBuffers;
struct Bzip2DecoderBuffers;
class Bzip2EncoderWork {
 public:
  Bzip2EncoderWork();
  ~Bzip2EncoderWork();
  Bzip2EncoderBuffers& buffers() { return *buffers_; }

 private:
  std::unique_ptr<Bzip2EncoderBuffers> buffers_;
};
class Bzip2DecoderWork {
 public:
  Bzip2DecoderWork();
  ~Bzip2DecoderWork();
  Bzip2DecoderBuffers& buffers() { return *buffers_; }

 private:
  std::unique_ptr<Bzip2DecoderBuffers> buffers_;
};

// Appends to out one complete bzip2 stream at block size 9 holding the bytes.
// The same bytes always give the same stream. Without work, the buffers last
// for this call only.
void EncodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::vector<char>& out,
                       Bzip2EncoderWork& work);
void EncodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::vector<char>& out);

// The 48-bit numbers that open a block and end a stream.
constexpr uint64_t kBzip2BlockMagic = 0x314159265359ull;
constexpr uint64_t kBzip2EndMagic = 0x177245385090ull;

// Bits of a byte buffer, the first bit the high bit of the first byte, as the
// format counts them. Bits past the end read as zeros.
uint64_t ReadBits(const unsigned char* bytes, std::size_t size, uint64_t bit, int count);

struct MagicFound {
  uint64_t bit = 0;  // where the magic begins
  bool end = false;  // the end-of-stream magic, not a block's
};

// The first block or end-of-stream magic beginning at fromBit or later that
// lies wholly within the buffer with 32 bits more after it (the CRC that
// always follows either); false when there is none.
bool FindMagic(const unsigned char* bytes, std::size_t size, uint64_t fromBit, MagicFound& found);

// Adds a block's CRC to the CRC of the blocks before it in its stream.
inline uint32_t CombineBlockCrc(uint32_t combined, uint32_t blockCrc) {
  return ((combined << 1) | (combined >> 31)) ^ blockCrc;
}

// Writes bits the format's way, high bit first, onto the end of a byte vector.
// Whole words of four bytes are stored into room made ahead in the vector, so
// until Flush, or until the writer is gone, out may hold room past the bytes
// written; then it holds exactly them.
class BitWriter {
 public:
  explicit BitWriter(std::vector<char>& out) : out_(out), size_(out.size()) {
    out_.reserve(size_ + 4);
  }
  BitWriter(const BitWriter&) = delete;
  BitWriter& operator=(const BitWriter&) = delete;

  // Keeps the whole bytes put, as Flush does, but not a last partial one.
  ~BitWriter() { StoreWholeBytes(); }

  // count is at most 32.
  void Put(int count, uint32_t value) {
    buffer_ = (buffer_ << count) | value;
    pending_ += count;
    if (pending_ >= 32) {
      pending_ -= 32;
      StoreWord(static_cast<uint32_t>(buffer_ >> pending_));
    }
  }

  void Put48(uint64_t value) {
    Put(24, static_cast<uint32_t>(value >> 24));
    Put(24, static_cast<uint32_t>(value & 0xFFFFFF));
  }

  // Fills the last byte with zeros.
  void Flush() {
    if (pending_ % 8 != 0) Put(8 - pending_ % 8, 0);
    StoreWholeBytes();
    out_.reserve(size_ + 4);
  }

 private:
  void StoreWord(uint32_t word) {
    if (out_.size() < size_ + 8) out_.resize(std::max(2 * out_.size(), size_ + 4096));
    char* at = out_.data() + size_;
    at[0] = static_cast<char>(word >> 24);
    at[1] = static_cast<char>(word >> 16);
    at[2] = static_cast<char>(word >> 8);
    at[3] = static_cast<char>(word);
    size_ += 4;
  }

  // Cuts out down to the bytes written and adds the pending whole bytes,
  // fewer than four. The vector always has the capacity for them, so that
  // the destructor never allocates.
  void StoreWholeBytes() {
    out_.resize(size_);
    while (pending_ >= 8) {
      pending_ -= 8;
      out_.push_back(static_cast<char>(buffer_ >> pending_));
      ++size_;
    }
  }

  std::vector<char>& out_;
  std::size_t size_;  // bytes of out_ written
  uint64_t buffer_ = 0;
  int pending_ = 0;  // bits in buffer_ not written yet, fewer than 32 between calls
};

// The format's checksum (CRC-32, most significant bit first) of the bytes,
// going on from crc; a block's CRC starts from 0xFFFFFFFF and is inverted
// at its end.
uint32_t Bzip2Crc(uint32_t crc, const unsigned char* bytes, std::size_t size);

// Our own decoder of the format, which takes and refuses what libbz2 takes
// and refuses, but for blocks marked as randomised, which no compressor of
// today writes: those it leaves to libbz2.
enum class Bzip2Verdict { kWhole, kRefused, kRandomised };

// Decodes the block whose magic begins at the given bit of a stream of the
// given level (1 to 9), appending what it holds to out[made] while out may
// grow to limit bytes. Whole when the block decodes and its CRC, given in
// crc, is the one stored; end is then the bit after its last.
Bzip2Verdict DecodeBzip2Block(const unsigned char* bytes, std::size_t size, uint64_t bit,
                              int level, std::vector<char>& out, std::size_t& made,
                              std::size_t limit, uint64_t& end, uint32_t& crc,
                              Bzip2DecoderWork& work);

// Decodes the stream that begins at bytes[used] in the same way; when it is
// whole, used is just after its end.
Bzip2Verdict DecodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::size_t& used,
                               std::vector<char>& out, std::size_t& made, std::size_t limit,
                               Bzip2DecoderWork& work);
Bzip2Verdict DecodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::size_t& used,
                               std::vector<char>& out, std::size_t& made, std::size_t limit);
