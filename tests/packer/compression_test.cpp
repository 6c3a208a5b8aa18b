#include <bzlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Internals.h"
#include "InternalsBzip2.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

constexpr std::size_t kChunk = kBzip2ChunkSize;

// Words in a varied order: compresses about as well as ordinary text.
std::string TextLike(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"archive ", "packer ", "file ", "stream ", "block ",
                                       "the ",     "of ",     "and ",  "data\n",  "folder ",
                                       "name ",    "size ",   "42 ",   "header ", "entry\n"};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % (sizeof kWords / sizeof *kWords)];
  text.resize(size);
  return text;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// How many streams with data the bytes hold, by their byte-aligned headers
// of any block size.
int CountStreamHeaders(const std::string& bytes) {
  const std::string magic = "\x31\x41\x59\x26\x53\x59";
  int count = 0;
  for (std::size_t at = bytes.find("BZh"); at != std::string::npos;
       at = bytes.find("BZh", at + 1)) {
    if (at + 10 <= bytes.size() && bytes[at + 3] >= '1' && bytes[at + 3] <= '9' &&
        bytes.compare(at + 4, 6, magic) == 0) {
      ++count;
    }
  }
  return count;
}

void Shell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The block magics of a bzip2 file, at any bit position.
int CountBlockMagics(const std::string& file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  int count = 0;
  MagicFound found;
  for (uint64_t from = 0; FindMagic(bytes, file.size(), from, found); from = found.bit + 1) {
    if (!found.end) ++count;
  }
  return count;
}

// What libbz2 makes of the stream, with room for expectedSize bytes and one
// more; code gets its answer.
std::string Libbz2Decoded(const std::string& stream, std::size_t expectedSize, int& code) {
  std::string out(expectedSize + 1, '\0');
  auto outSize = static_cast<unsigned>(out.size());
  code = BZ2_bzBuffToBuffDecompress(out.data(), &outSize, const_cast<char*>(stream.data()),
                                    static_cast<unsigned>(stream.size()), 0, 0);
  out.resize(outSize);
  return out;
}

std::string DecodedByLibbz2(const std::string& stream, std::size_t expectedSize) {
  int code = BZ_OK;
  std::string out = Libbz2Decoded(stream, expectedSize, code);
  EXPECT_EQ(code, BZ_OK);
  return out;
}

// Every byte value, three times over in shifted orders: no runs at all.
std::string AllByteValues() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int value = 0; value < 256; ++value) {
      bytes += static_cast<char>((value * 7 + round) & 0xFF);
    }
  }
  return bytes;
}

// Runs of exactly four, which the first step of the format makes longer.
std::string RunsOfFour(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    bytes.append(4, static_cast<char>('a' + i % 26));
  }
  bytes.resize(size);
  return bytes;
}

// Bytes from exactly the set whose used-bytes map, as every encoder writes
// it after the block header, spells the block magic: bitmap 0x3141 (ranges
// 2, 3, 7, 9 and 15), then 0x5926 for range 2 and 0x5359 for range 3.
std::string BytesWhoseMapIsTheBlockMagic(std::size_t size, unsigned seed) {
  static const unsigned char kSet[] = {0x21, 0x23, 0x24, 0x27, 0x2A, 0x2D, 0x2E, 0x31, 0x33,
                                       0x36, 0x37, 0x39, 0x3B, 0x3C, 0x3F, 0x70, 0x90, 0xF0};
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < size) {
    // No byte twice in a row: the count byte of a run would join the set.
    char byte = static_cast<char>(kSet[random() % sizeof kSet]);
    if (bytes.empty() || bytes.back() != byte) bytes += byte;
  }
  return bytes;
}

class Bzip2Files : public ::testing::Test {
 protected:
  void SetUp() override { ResetInternals(); }
  void TearDown() override {
    SetWorkerThreads(0);
    ResetInternals();
  }

  // Compresses bytes as the file "data" and gives the compressed file.
  std::string Compressed(const std::string& bytes, int32_t threads) {
    WriteFile("data", bytes);
    SetWorkerThreads(threads);
    testing::internal::CaptureStdout();
    Compress_File("data");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Compressing data...\n");
    EXPECT_EQ(FailureCount(), 0);
    EXPECT_FALSE(fs::exists("data"));
    return ReadFile("data.bz2");
  }

  // Decompresses the file "data" and gives what it decoded to.
  std::string Decompressed(int32_t threads) {
    SetWorkerThreads(threads);
    testing::internal::CaptureStdout();
    UnCompress_File("data");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "UnCompressing data...\n");
    EXPECT_EQ(FailureCount(), 0);
    EXPECT_FALSE(fs::exists("data"));
    return ReadFile("data.out");
  }

  TempDir dir_;
};

// Fields of every width from 1 to 32, so that they fall at every offset in
// the words the writer stores, read back bit by bit.
TEST(Bzip2BitWriter, FieldsOfEveryWidthReadBackHighBitFirstAfterWhatWasThere) {
  std::mt19937 random(7);
  std::vector<std::pair<int, uint32_t>> fields;
  uint64_t totalBits = 0;
  for (int i = 0; i < 3000; ++i) {
    int count = 1 + static_cast<int>(random() % 32);
    uint32_t value = static_cast<uint32_t>(random());
    if (count < 32) value &= (1u << count) - 1;
    fields.emplace_back(count, value);
    totalBits += static_cast<uint64_t>(count);
  }
  std::vector<char> out = {'x', 'y'};
  BitWriter bits(out);
  for (const auto& [count, value] : fields) bits.Put(count, value);
  bits.Put48(kBzip2EndMagic);
  bits.Flush();
  totalBits += 48;

  ASSERT_EQ(out.size(), 2 + (totalBits + 7) / 8);
  EXPECT_EQ(out[0], 'x');
  EXPECT_EQ(out[1], 'y');
  const auto* written = reinterpret_cast<const unsigned char*>(out.data()) + 2;
  std::size_t size = out.size() - 2;
  uint64_t at = 0;
  for (const auto& [count, value] : fields) {
    ASSERT_EQ(ReadBits(written, size, at, count), value) << "the field at bit " << at;
    at += static_cast<uint64_t>(count);
  }
  EXPECT_EQ(ReadBits(written, size, at, 48), kBzip2EndMagic);
  int padding = static_cast<int>(8 * size - totalBits);
  if (padding > 0) {
    EXPECT_EQ(ReadBits(written, size, totalBits, padding), 0u);
  }
}

TEST(Bzip2BitWriter, AWriterGoneWithoutFlushLeavesItsWholeBytesAndFlushLetsWritingGoOn) {
  std::vector<char> out;
  {
    BitWriter bits(out);
    bits.Put(32, 0x12345678);
    bits.Put(12, 0xABC);
  }
  EXPECT_EQ(out, (std::vector<char>{0x12, 0x34, 0x56, 0x78, static_cast<char>(0xAB)}));
  {
    BitWriter bits(out);
    bits.Put(3, 5);
    bits.Flush();
    EXPECT_EQ(out.size(), 6u);
    bits.Put(8, 0x7F);
    bits.Flush();
  }
  EXPECT_EQ(out, (std::vector<char>{0x12, 0x34, 0x56, 0x78, static_cast<char>(0xAB),
                                    static_cast<char>(0xA0), 0x7F}));
}

struct SizeCase {
  const char* name;
  std::size_t size;
  int streams;  // streams with data in the result
};

TEST_F(Bzip2Files, ChunksBecomeStreamsThatStockBzip2ReadsAndWeReadBack) {
  const SizeCase cases[] = {
      {"empty", 0, 0},
      {"one byte", 1, 1},
      {"exactly one chunk", kChunk, 1},
      {"one chunk and one byte", kChunk + 1, 2},
      {"many chunks", 3 * kChunk + 12345, 4},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string original = TextLike(c.size, 7);
    std::string oneThread = Compressed(original, 1);
    std::string twoThreads = Compressed(original, 2);
    EXPECT_TRUE(oneThread == twoThreads) << "the result depends on the number of threads";
    EXPECT_EQ(CountStreamHeaders(twoThreads), c.streams);

    Shell("bzip2 -dc data.bz2 > stock.out");
    EXPECT_TRUE(ReadFile("stock.out") == original) << "stock bzip2 reads something else";

    fs::rename("data.bz2", "data");
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE(threads);
      WriteFile("data", twoThreads);
      EXPECT_TRUE(Decompressed(threads) == original);
    }
  }
}

struct EdgeCase {
  const char* name;
  std::string bytes;
  int blocks;  // in a stream of ours
};

// Inputs at the edges of the format's steps.
std::vector<EdgeCase> FormatEdgeCases() {
  return {
      {"empty", "", 0},
      {"one byte", "x", 1},
      {"a run of 4", "ab" + std::string(4, 'c') + "d", 1},
      {"a run of 4 at the end", "ab" + std::string(4, 'c'), 1},
      {"a run of 5", std::string(5, 'c'), 1},
      {"a run of 255", "a" + std::string(255, '\0') + "b", 1},
      {"a run of 256", std::string(256, '\xff'), 1},
      {"a block of one repeated byte", std::string(kChunk, 'z'), 1},
      {"exactly one block", TextLike(kChunk, 21), 1},
      {"one block and one byte", TextLike(kChunk + 1, 21), 2},
      {"runs of four that grow past one block", RunsOfFour(kChunk), 2},
      {"all 256 byte values", AllByteValues(), 1},
      {"random bytes", RandomBytes(200000, 22), 1},
  };
}

// What our own decoder makes of a file of bzip2 streams; "refused" when it
// refuses one or leaves bytes over.
std::string DecodedByUs(const std::string& file) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
  std::vector<char> out;
  std::size_t made = 0;
  std::size_t used = 0;
  while (used < file.size()) {
    if (DecodeBzip2Stream(bytes, file.size(), used, out, made, std::size_t{1} << 30) !=
        Bzip2Verdict::kWhole) {
      return "refused";
    }
  }
  return std::string(out.data(), made);
}

// Encodes the case's bytes with our encoder, in the blocks expected, and has
// stock bzip2, libbz2 and our decoder each read them back, in the working
// folder.
void ExpectOurStreamReadByAll(const EdgeCase& c) {
  SCOPED_TRACE(c.name);
  std::vector<char> encoded;
  EncodeBzip2Stream(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(),
                    encoded);
  std::string stream(encoded.begin(), encoded.end());
  EXPECT_EQ(CountBlockMagics(stream), c.blocks);
  WriteFile("ours.bz2", stream);
  Shell("bzip2 -dc ours.bz2 > stock.out");
  EXPECT_TRUE(ReadFile("stock.out") == c.bytes) << "stock bzip2 reads something else";
  EXPECT_TRUE(DecodedByLibbz2(stream, c.bytes.size()) == c.bytes)
      << "libbz2 reads something else";
  EXPECT_TRUE(DecodedByUs(stream) == c.bytes) << "our decoder reads something else";
}

TEST_F(Bzip2Files, OurEncoderWritesWhatStockBzip2Libbz2AndOurDecoderReadByteForByte) {
  for (const EdgeCase& c : FormatEdgeCases()) ExpectOurStreamReadByAll(c);
}

// Little-endian 64-bit numbers below 2^32 whose four low bytes are not 0
// and no two alike side by side: each is nine bytes once runs are
// shortened, the four, then four zeros and their count. A block's room is
// no multiple of nine, so each block ends at another place in a number.
std::string SmallNumbers(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes;
  while (bytes.size() < 8 * count) {
    uint32_t value = static_cast<uint32_t>(random());
    std::string low;
    for (int i = 0; i < 4; ++i) low += static_cast<char>(value >> (8 * i));
    bool plain = true;
    for (int i = 0; i < 4; ++i) {
      if (low[i] == 0 || (i > 0 && low[i] == low[i - 1])) plain = false;
    }
    if (plain) bytes += low + std::string(4, '\0');
  }
  return bytes;
}

// A block holds kChunk bytes once runs of 4 to 255 are shortened to 4 and a
// count. What does not fit whole, a run or a single byte, must begin the
// next block, or its bytes go past the encoder's buffer and the block past
// what readers take. Text fills blocks byte for byte: no byte of it comes
// twice in a row, and no 'z'.
TEST_F(Bzip2Files, OurEncoderBeginsTheNextBlockWithWhatNoLongerFitsInAFullOne) {
  const std::string after = TextLike(1000, 50);
  const EdgeCase cases[] = {
      // The first block ends where a run of 4 zeros would pass its end by
      // one byte, the second where it is full before a number's last byte.
      {"64-bit numbers below 2^32", SmallNumbers(250000, 51), 3},
      {"a single byte where the block is full", TextLike(kChunk + 1000, 52), 2},
      {"a run of 4 that fills the block exactly", TextLike(kChunk - 5, 53) + "zzzz", 1},
      {"a single byte after a run of 4 that fills the block",
       TextLike(kChunk - 5, 54) + "zzzz" + after, 2},
      {"a run of 4 one byte too long for the block", TextLike(kChunk - 4, 55) + "zzzz" + after, 2},
      {"a run of 3 one byte too long", TextLike(kChunk - 2, 56) + "zzz" + after, 2},
      {"a run of 2 one byte too long", TextLike(kChunk - 1, 57) + "zz" + after, 2},
      {"a run of 255 from the block's last byte on",
       TextLike(kChunk - 1, 58) + std::string(255, 'z') + after, 2},
      {"a run where the block is full", TextLike(kChunk, 59) + std::string(6, 'z') + after, 2},
  };
  for (const EdgeCase& c : cases) ExpectOurStreamReadByAll(c);
}

TEST_F(Bzip2Files, OurDecoderReadsWhatStockBzip2WritesAtEveryBlockSize) {
  for (const EdgeCase& c : FormatEdgeCases()) {
    SCOPED_TRACE(c.name);
    WriteFile("data", c.bytes);
    for (const char* level : {"-1", "-5", "-9"}) {
      SCOPED_TRACE(level);
      Shell(std::string("bzip2 -c ") + level + " data > data.bz2");
      EXPECT_TRUE(DecodedByUs(ReadFile("data.bz2")) == c.bytes);
    }
  }
}

TEST_F(Bzip2Files, OurDecoderRefusesDamageThatLibbz2Refuses) {
  std::string original = TextLike(300000, 5);
  WriteFile("data", original);
  Shell("bzip2 -9 -c data > data.bz2");
  const std::string good = ReadFile("data.bz2");
  ASSERT_TRUE(DecodedByUs(good) == original);
  // A flipped bit anywhere after the stream header must never decode to
  // other bytes: libbz2 and we refuse the same files.
  // The first flip is in the block's stored CRC, which only the check of
  // the block's own CRC catches.
  constexpr std::size_t kBlockCrcByte = 4 + 6;
  std::mt19937 random(6);
  for (int round = 0; round < 40; ++round) {
    std::string damaged = good;
    std::size_t at = round == 0 ? kBlockCrcByte : 4 + random() % (damaged.size() - 4);
    damaged[at] = static_cast<char>(damaged[at] ^ (1 << (random() % 8)));
    SCOPED_TRACE(at);
    std::string out(original.size() + 1, '\0');
    auto outSize = static_cast<unsigned>(out.size());
    int code = BZ2_bzBuffToBuffDecompress(out.data(), &outSize, damaged.data(),
                                          static_cast<unsigned>(damaged.size()), 0, 0);
    out.resize(outSize);
    std::string ours = DecodedByUs(damaged);
    if (code == BZ_OK) {
      EXPECT_TRUE(ours == out);
    } else {
      EXPECT_EQ(ours, "refused");
    }
  }
}

// A stream of one block made by hand at the given block size, so that the
// only fault it can have is its length. The block is 01 01 x 01 01 ... 01,
// with `ones` bytes 01 in all and x 00 or 02. It is also what it decodes to:
// each 4 bytes 01 there are followed by a count of 01, one more 01, and the
// block ends on fewer than 4 of them unless ones % 5 is 1. Sorting its
// rotations gives the last column 01...01 00 for x 00, and 02 01...01 for
// x 02: a zero run of ones - 1 after move-to-front, with x's symbol after it
// or before it. wrapped adds 2^32 to the run's count, which takes 32 run
// symbols and is the same count in 32-bit arithmetic.
struct HandMadeBlock {
  std::string block;
  std::string stream;
};

HandMadeBlock OneRunBlock(int level, unsigned char x, std::size_t ones, bool wrapped) {
  HandMadeBlock made;
  made.block = std::string(2, '\x01') + static_cast<char>(x) + std::string(ones - 2, '\x01');
  // The block's row among its sorted rotations, which go by the bytes 01
  // in front of x: fewest first for x 00, after the one that starts with
  // 00; most first for x 02. The block has two.
  uint32_t origin = x == 0 ? 2 : static_cast<uint32_t>(ones - 2);

  std::vector<uint32_t> run;  // RUNA (0) counts 1, RUNB (1) 2, at each place twice the last
  for (uint64_t rest = ones - 1 + (wrapped ? uint64_t{1} << 32 : 0); rest > 0;) {
    uint32_t symbol = rest % 2 == 1 ? 0 : 1;
    run.push_back(symbol);
    rest = (rest - symbol - 1) / 2;
  }
  constexpr uint32_t kMoved = 2;       // the byte second in the move-to-front order
  constexpr uint32_t kEndOfBlock = 3;  // after the two used bytes
  std::vector<uint32_t> symbols = {kMoved};  // the first 01, or 02
  if (x != 0) symbols.push_back(kMoved);      // the first 01 after 02
  symbols.insert(symbols.end(), run.begin(), run.end());
  if (x == 0) symbols.push_back(kMoved);  // 00 after the run
  symbols.push_back(kEndOfBlock);

  uint32_t crc = ~Bzip2Crc(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(made.block.data()),
                           made.block.size());
  std::vector<char> out;
  BitWriter bits(out);
  for (char c : {'B', 'Z', 'h', static_cast<char>('0' + level)}) {
    bits.Put(8, static_cast<unsigned char>(c));
  }
  bits.Put48(kBzip2BlockMagic);
  bits.Put(32, crc);
  bits.Put(1, 0);  // not randomised
  bits.Put(24, origin);
  bits.Put(16, 0x8000);  // used bytes: only among the first sixteen
  bits.Put(16, (0x8000u >> 1) | (0x8000u >> x));
  bits.Put(3, 2);  // tables
  std::size_t groups = (symbols.size() + 49) / 50;
  bits.Put(15, static_cast<uint32_t>(groups));
  for (std::size_t i = 0; i < groups; ++i) bits.Put(1, 0);  // each group coded by the first table
  for (int table = 0; table < 2; ++table) {
    bits.Put(5, 2);  // every one of the 4 symbols 2 bits long
    for (int symbol = 0; symbol < 4; ++symbol) bits.Put(1, 0);
  }
  for (uint32_t symbol : symbols) bits.Put(2, symbol);  // codes 00 01 10 11 in symbol order
  bits.Put48(kBzip2EndMagic);
  bits.Put(32, CombineBlockCrc(0, crc));
  bits.Flush();
  made.stream.assign(out.begin(), out.end());
  return made;
}

Bzip2Verdict OurVerdict(const std::string& stream) {
  std::vector<char> out;
  std::size_t made = 0;
  std::size_t used = 0;
  return DecodeBzip2Stream(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(),
                           used, out, made, std::size_t{1} << 30);
}

struct OverfullCase {
  const char* name;
  unsigned char x;    // the one byte that is not 01
  std::size_t extra;  // bytes 01 past those that fill the block exactly
  bool wrapped;       // the run counted with 2^32 more
};

// The decoder holds a block's last column in a buffer of the block size;
// whatever would carry it past that is damage, as libbz2 judges it, and must
// never be written there.
TEST(Bzip2Decoder, ARunOrByteThatCarriesABlockPastItsSizeIsRefusedAsLibbz2RefusesIt) {
  const OverfullCase cases[] = {
      {"a zero run one byte too long for the block", 0x02, 1, false},
      {"a byte after a block that a zero run filled", 0x00, 1, false},
      {"a zero run of 32 symbols, whose count wraps around to one that fits", 0x02, 0, true},
  };
  for (int level = 1; level <= 9; ++level) {
    SCOPED_TRACE(level);
    const std::size_t capacity = 100000 * static_cast<std::size_t>(level);
    for (const OverfullCase& c : cases) {
      SCOPED_TRACE(c.name);
      HandMadeBlock full = OneRunBlock(level, c.x, capacity - 1, false);
      ASSERT_EQ(full.block.size(), capacity);
      EXPECT_TRUE(DecodedByLibbz2(full.stream, capacity) == full.block);
      EXPECT_TRUE(DecodedByUs(full.stream) == full.block);

      HandMadeBlock over = OneRunBlock(level, c.x, capacity - 1 + c.extra, c.wrapped);
      int code = BZ_OK;
      Libbz2Decoded(over.stream, over.block.size(), code);
      EXPECT_EQ(code, BZ_DATA_ERROR);
      EXPECT_EQ(OurVerdict(over.stream), Bzip2Verdict::kRefused);
      if (!c.wrapped && level < 9) {
        // Nothing but the block size is wrong with it: one size up, it is whole.
        std::string bigger = over.stream;
        bigger[3] = static_cast<char>('1' + level);
        EXPECT_TRUE(DecodedByLibbz2(bigger, over.block.size()) == over.block);
        EXPECT_TRUE(DecodedByUs(bigger) == over.block);
      }
    }
  }
}

// A stream of one block with the given last column and origin, coded with
// fixed-length codes, whatever the column: it need not be the last column
// of any block.
std::string StreamOfColumn(const std::string& column, uint32_t origin, uint32_t crc) {
  std::array<bool, 256> used{};
  for (char c : column) used[static_cast<unsigned char>(c)] = true;
  std::vector<unsigned char> order;
  for (int b = 0; b < 256; ++b) {
    if (used[static_cast<std::size_t>(b)]) order.push_back(static_cast<unsigned char>(b));
  }
  const uint32_t endOfBlock = static_cast<uint32_t>(order.size()) + 1;
  std::vector<uint32_t> symbols;
  uint64_t zeros = 0;
  auto putRun = [&] {  // RUNA (0) counts 1, RUNB (1) 2, at each place twice the last
    for (; zeros > 0; zeros = (zeros - (zeros % 2 == 1 ? 1 : 2)) / 2) {
      symbols.push_back(zeros % 2 == 1 ? 0 : 1);
    }
  };
  for (char c : column) {
    auto place = std::find(order.begin(), order.end(), static_cast<unsigned char>(c)) - order.begin();
    if (place == 0) {
      ++zeros;
      continue;
    }
    putRun();
    symbols.push_back(static_cast<uint32_t>(place) + 1);
    std::rotate(order.begin(), order.begin() + place, order.begin() + place + 1);
  }
  putRun();
  symbols.push_back(endOfBlock);
  int codeLength = 1;
  while ((1u << codeLength) < endOfBlock + 1) ++codeLength;

  std::vector<char> out;
  BitWriter bits(out);
  for (char c : {'B', 'Z', 'h', '9'}) bits.Put(8, static_cast<unsigned char>(c));
  bits.Put48(kBzip2BlockMagic);
  bits.Put(32, crc);
  bits.Put(1, 0);  // not randomised
  bits.Put(24, origin);
  uint32_t ranges = 0;
  for (int b = 0; b < 256; ++b) {
    if (used[static_cast<std::size_t>(b)]) ranges |= 0x8000u >> (b / 16);
  }
  bits.Put(16, ranges);
  for (int range = 0; range < 16; ++range) {
    if (!(ranges & (0x8000u >> range))) continue;
    uint32_t inRange = 0;
    for (int i = 0; i < 16; ++i) {
      if (used[static_cast<std::size_t>(range * 16 + i)]) inRange |= 0x8000u >> i;
    }
    bits.Put(16, inRange);
  }
  bits.Put(3, 2);  // tables
  std::size_t groups = (symbols.size() + 49) / 50;
  bits.Put(15, static_cast<uint32_t>(groups));
  for (std::size_t i = 0; i < groups; ++i) bits.Put(1, 0);  // each group coded by the first table
  for (int table = 0; table < 2; ++table) {
    bits.Put(5, static_cast<uint32_t>(codeLength));
    for (uint32_t symbol = 0; symbol <= endOfBlock; ++symbol) bits.Put(1, 0);
  }
  for (uint32_t symbol : symbols) bits.Put(codeLength, symbol);  // codes in symbol order
  bits.Put48(kBzip2EndMagic);
  bits.Put(32, CombineBlockCrc(0, crc));
  bits.Flush();
  return std::string(out.begin(), out.end());
}

// What libbz2 writes out of a stream before it judges the block's checksum.
std::string Libbz2BytesBeforeChecksum(const std::string& stream) {
  bz_stream reading{};
  EXPECT_EQ(BZ2_bzDecompressInit(&reading, 0, 0), BZ_OK);
  std::string out(1 << 20, '\0');
  reading.next_in = const_cast<char*>(stream.data());
  reading.avail_in = static_cast<unsigned>(stream.size());
  reading.next_out = out.data();
  reading.avail_out = static_cast<unsigned>(out.size());
  BZ2_bzDecompress(&reading);
  out.resize(out.size() - reading.avail_out);
  BZ2_bzDecompressEnd(&reading);
  return out;
}

struct CycleCase {
  const char* name;
  std::string column;
  uint32_t origin;
};

// Damage can leave a last column whose rows form several cycles instead of
// one; its block is then what the reference decoder makes of it, and its
// checksum, when it happens to match, takes it.
TEST(Bzip2Decoder, AColumnWhoseRowsFormSeveralCyclesDecodesAsLibbz2DecodesIt) {
  const CycleCase cases[] = {
      {"two bytes, each its own row's cycle", "ab", 0},
      {"the origin in the second cycle", "ab", 1},
      {"a short random column", RandomBytes(5000, 41), 1234},
      {"a column long enough for many cuts of the chain", RandomBytes(300000, 42), 299999},
      {"text rotated out of order", TextLike(200000, 43).substr(7) + TextLike(200000, 43).substr(0, 7), 0},
  };
  for (const CycleCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string theirs = Libbz2BytesBeforeChecksum(StreamOfColumn(c.column, c.origin, 0));
    ASSERT_FALSE(theirs.empty());
    uint32_t crc = ~Bzip2Crc(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(theirs.data()),
                             theirs.size());
    std::string stream = StreamOfColumn(c.column, c.origin, crc);
    EXPECT_TRUE(DecodedByLibbz2(stream, theirs.size()) == theirs);
    EXPECT_TRUE(DecodedByUs(stream) == theirs);
  }
}

struct SingleStreamCase {
  const char* name;
  std::string bytes;
  const char* compressor;  // writes data.bz2 from data
  int decodedApart;        // blocks decoded side by side
};

TEST_F(Bzip2Files, StockSingleStreamFilesAreDecodedBlockByBlockSideBySide) {
  const SingleStreamCase cases[] = {
      {"bzip2 -9, text", TextLike(4 * kChunk + 5000, 31), "bzip2 -9 -kf data", 5},
      {"bzip2 -1, random bytes", RandomBytes(450000, 32), "bzip2 -1 -kf data", 5},
      // The first of 7 blocks holds the block magic inside its data: it is
      // decoded again joined to the piece after it, the others apart.
      {"bzip2 -1, the block magic inside blocks",
       BytesWhoseMapIsTheBlockMagic(150000, 33) + TextLike(500000, 34), "bzip2 -1 -kf data", 6},
  };
  for (const SingleStreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("data", c.bytes);
    Shell(c.compressor);
    std::string file = ReadFile("data.bz2");
    EXPECT_EQ(CountStreamHeaders(file), 1);
    fs::remove("data");
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE(threads);
      fs::copy_file("data.bz2", "data", fs::copy_options::overwrite_existing);
      EXPECT_TRUE(Decompressed(threads) == c.bytes);
      EXPECT_EQ(PiecesDecodedApart(), c.decodedApart);
      fs::remove("data.out");
    }
  }
}

TEST_F(Bzip2Files, ChunkedOutputIsWithinOnePercentOfStockBzip2) {
  std::string original = TextLike(4 * kChunk, 3) + RandomBytes(kChunk / 2, 4);
  WriteFile("stock", original);
  Shell("bzip2 -9 -c stock > stock.bz2");
  std::size_t stockSize = fs::file_size("stock.bz2");
  std::size_t ourSize = Compressed(original, 2).size();
  EXPECT_LE(ourSize, stockSize + stockSize / 100);
}

// Packs the folder "tree" into "x.vrp" and, with compression on, compresses
// it after, as PACK does; gives what was printed. The compressed form made
// along with the archive lies ready before the compression step, if it could
// be made: readyAlong gets it.
std::string PackTree(bool compressed, int32_t threads, std::string* readyAlong = nullptr) {
  ResetInternals();
  SetWorkerThreads(threads);
  compression = compressed;
  add_a_dir("", "tree", true);
  testing::internal::CaptureStdout();
  pack2files("x.vrp");
  if (readyAlong != nullptr && fs::is_regular_file("x.vrp.bz2.vorelpack-part")) {
    *readyAlong = ReadFile("x.vrp.bz2.vorelpack-part");
  }
  if (compressed) CompressNewArchive("x.vrp");
  return testing::internal::GetCapturedStdout();
}

TEST_F(Bzip2Files, PackingWithCompressionOnCompressesAsTheArchiveIsWritten) {
  // An archive of several chunks, with chunk borders inside small files.
  WriteFile("tree/text.txt", TextLike(2 * kChunk + 777, 11));
  WriteFile("tree/random.bin", RandomBytes(kChunk / 3, 12));
  for (int i = 0; i < 300; ++i) WriteFile("tree/small/" + std::to_string(i), TextLike(2000 + i, i));
  WriteFile("tree/empty", "");
  PackTree(false, 0);
  std::string plain = ReadFile("x.vrp");
  std::string expected = Compressed(plain, 1);
  for (int32_t threads : {1, 2}) {
    SCOPED_TRACE(threads);
    std::string along;
    std::string printed = PackTree(true, threads, &along);
    EXPECT_TRUE(along == expected) << "nothing or something else was compressed along";
    const std::string ending = "\nCompressing x.vrp...\nRenaming x.vrp.bz2\nto x.vrp\n";
    EXPECT_EQ(printed.substr(printed.size() - ending.size()), ending);
    EXPECT_EQ(FailureCount(), 0);
    EXPECT_TRUE(ReadFile("x.vrp") == expected);
    EXPECT_FALSE(fs::exists("x.vrp.bz2"));
    EXPECT_FALSE(fs::exists("x.vrp.vorelpack-part"));
    EXPECT_FALSE(fs::exists("x.vrp.bz2.vorelpack-part"));
  }
}

TEST_F(Bzip2Files, WhenCompressingAlongFailsTheArchiveIsCompressedAfreshAndReported) {
  WriteFile("tree/a.txt", TextLike(5000, 1));
  // A folder where the compressed result would be made.
  fs::create_directories("x.vrp.bz2.vorelpack-part/inside");
  std::string printed = PackTree(true, 2);
  EXPECT_NE(printed.find("Compressing x.vrp...\nError : Cannot compress x.vrp : cannot create "
                         "x.vrp.bz2.vorelpack-part: "),
            std::string::npos)
      << printed;
  EXPECT_EQ(FailureCount(), 1);
  EXPECT_EQ(ReadFile("x.vrp").substr(0, 3), "VR1") << "the archive must be kept uncompressed";
  EXPECT_TRUE(fs::exists("x.vrp.bz2.vorelpack-part/inside"));
}

struct ForeignCase {
  const char* name;
  const char* command;  // makes "data" from the files "a", "b", "long" and "zeros"
  std::string expected;
};

TEST_F(Bzip2Files, ReadsWhatOtherCompressorsWrite) {
  std::string a = TextLike(300000, 1);
  std::string b = TextLike(2 * kChunk + 5, 2);
  // Compresses to more than a piece that is decoded on its own may hold.
  std::string longer = RandomBytes(2 * kChunk + 100000, 5);
  // Decodes to more than a piece may hold.
  std::string zeros(9 * kChunk, '\0');
  WriteFile("a", a);
  WriteFile("b", b);
  WriteFile("long", longer);
  WriteFile("zeros", zeros);
  Shell("bzip2 -9 -k a b long zeros");
  const ForeignCase cases[] = {
      {"bzip2, one stream", "cp a.bz2 data", a},
      {"bzip2, one stream of several blocks", "bzip2 -1 -c b > data", b},
      {"bzip2, a stream too long to decode as a piece", "cp long.bz2 data", longer},
      {"pbzip2, many streams", "pbzip2 -9 -p2 -c b > data", b},
      {"lbzip2", "lbzip2 -9 -n2 -c b > data", b},
      {"two streams one after the other", "cat a.bz2 b.bz2 > data", a + b},
      {"a long stream between short ones", "cat a.bz2 long.bz2 b.bz2 > data", a + longer + b},
      {"a stream that decodes to much, between others", "cat a.bz2 zeros.bz2 b.bz2 > data",
       a + zeros + b},
      {"an empty stream between two",
       "bzip2 -c < /dev/null > e.bz2 && cat a.bz2 e.bz2 b.bz2 > data", a + b},
      {"bytes after the last stream", "cat a.bz2 > data && printf 'no stream' >> data", a},
      {"bytes that are no stream end the data, though a stream follows",
       "cp a.bz2 data && printf 'no stream' >> data && cat b.bz2 >> data", a},
  };
  for (const ForeignCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE(threads);
      Shell(c.command);
      EXPECT_TRUE(Decompressed(threads) == c.expected);
      fs::remove("data.out");
    }
  }
}

struct DamageCase {
  const char* name;
  const char* command;  // makes "data" from the files "a.bz2", "blocks.bz2" and "many.bz2"
  const char* reason;
};

TEST_F(Bzip2Files, DamagedInputIsLeftAsItWasWithAMessage) {
  WriteFile("a", TextLike(300000, 1));
  Shell("bzip2 -9 a");
  WriteFile("blocks", TextLike(600000, 2));
  Shell("bzip2 -1 blocks");
  Compressed(TextLike(3 * kChunk, 9), 2);
  fs::rename("data.bz2", "many.bz2");
  const DamageCase cases[] = {
      {"a block in the middle of a stream of several damaged",
       "cp blocks.bz2 data && printf 'XXXXXXXX' | "
       "dd of=data bs=1 seek=$(($(stat -c %s data) / 2)) conv=notrunc status=none",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
      {"a block whose stored CRC is wrong",
       "cp blocks.bz2 data && printf \"\\\\x$(printf %02x $(( $(od -An -tu1 -j10 -N1 data) ^ 1 )))\" | "
       "dd of=data bs=1 seek=10 conv=notrunc status=none",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
      {"a stream of several blocks cut short", "head -c -1000 blocks.bz2 > data",
       "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"a stream of several blocks whose combined CRC is wrong",
       "cp blocks.bz2 data && printf '\\x5a' | "
       "dd of=data bs=1 seek=$(($(stat -c %s data) - 2)) conv=notrunc status=none",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
      {"starts with BZ but is no bzip2 data", "printf 'BZ, but no bzip2 data' > data",
       "the file is not bzip2 data (BZ_DATA_ERROR_MAGIC)"},
      {"empty", ": > data", "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"a stream cut short", "head -c 20000 a.bz2 > data",
       "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"the last of many streams cut short", "head -c -100 many.bz2 > data",
       "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"a damaged second stream",
       "cp a.bz2 data && printf 'BZh91AY&SYdamaged data after a stream header' >> data",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
      {"damage inside a stream among many",
       "cp many.bz2 data && printf 'XXXXXXXX' | "
       "dd of=data bs=1 seek=$(($(stat -c %s data) / 2)) conv=notrunc status=none",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE(threads);
      ResetInternals();
      Shell(c.command);
      std::string before = ReadFile("data");
      SetWorkerThreads(threads);
      testing::internal::CaptureStdout();
      UnCompress_File("data");
      EXPECT_EQ(testing::internal::GetCapturedStdout(),
                std::string("UnCompressing data...\nError : Cannot decompress data : ") + c.reason +
                    "; the file is left as it was\n");
      EXPECT_EQ(FailureCount(), 1);
      EXPECT_TRUE(ReadFile("data") == before);
      EXPECT_FALSE(fs::exists("data.out"));
      EXPECT_FALSE(fs::exists("data.out.vorelpack-part"));
    }
  }
}

}  // namespace
