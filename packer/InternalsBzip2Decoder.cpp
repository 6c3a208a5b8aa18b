// Our own decoder of the format's blocks, used by the workers that decode
// pieces of a file side by side. It takes and refuses exactly what libbz2
// takes and refuses, so a file decodes to the same bytes whichever of the
// two reads it; only blocks marked as randomised are left to libbz2.
//
// The speed comes from three places: Huffman codes read through a lookup
// table of their first bits; the inverse transform's chain cut into short
// walks that are followed several at a time, so that many independent
// memory reads are in flight; and the checksum taken over whole runs of
// output bytes.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "InternalsBzip2.h"

namespace {

constexpr int kGroupSize = 50;
constexpr int kMinTables = 2;
constexpr int kMaxTables = 6;
constexpr int kMaxAlphabet = 258;
constexpr int kMaxCodeLength = 20;
constexpr int kLimitEntries = 24;       // code lengths 0 to 23, as the tables are built
constexpr int kMaxSelectors = 18002;    // selectors kept; more may be stored, and are skipped
constexpr uint32_t kMaxRunWeight = 2 * 1024 * 1024;
constexpr int kFastBits = 10;           // code bits resolved by one table lookup

// Reads the format's bits, high bit first, from a byte buffer; bits past
// its end read as zeros, and Overran tells that they were taken.
class BitReader {
 public:
  BitReader(const unsigned char* bytes, std::size_t size, uint64_t bit)
      : bytes_(bytes), size_(size), next_(static_cast<std::size_t>(bit / 8)) {
    Refill();
    Skip(static_cast<int>(bit % 8));
  }

  // At least 56 bits are at hand afterwards.
  void Refill() {
    if (next_ + 8 <= size_) {
      uint64_t word = 0;
      for (int i = 0; i < 8; ++i) word = (word << 8) | bytes_[next_ + i];
      buffer_ |= word >> count_;
      int taken = (63 - count_) >> 3;
      next_ += static_cast<std::size_t>(taken);
      count_ += 8 * taken;
      return;
    }
    while (count_ <= 56) {
      uint64_t byte = next_ < size_ ? bytes_[next_] : 0;
      buffer_ |= byte << (56 - count_);
      ++next_;
      count_ += 8;
    }
  }

  // count from 1 to 32, with that many bits at hand.
  uint32_t Peek(int count) const { return static_cast<uint32_t>(buffer_ >> (64 - count)); }
  void Skip(int count) {
    buffer_ <<= count;
    count_ -= count;
  }
  uint32_t Get(int count) {
    if (count_ < count) Refill();
    uint32_t value = Peek(count);
    Skip(count);
    return value;
  }
  bool Bit() { return Get(1) != 0; }
  int Available() const { return count_; }

  uint64_t Position() const { return 8 * static_cast<uint64_t>(next_) - static_cast<uint64_t>(count_); }
  bool Overran() const { return Position() > 8 * static_cast<uint64_t>(size_); }

 private:
  const unsigned char* bytes_;
  std::size_t size_;
  std::size_t next_;   // the next byte to load
  uint64_t buffer_ = 0;  // bits at hand, the next one highest
  int count_ = 0;
};

// One Huffman table, in the form the format's reference decoder uses: a
// code of length n is read as the number zvec, taken when it is at most
// limit[n], and names perm[zvec - base[n]]. Reading codes this way also
// defines what a damaged table (too many or too few codes) decodes to, so
// our lookup table is filled by running exactly that procedure.
struct HuffmanTable {
  std::array<int32_t, kLimitEntries> limit{};
  std::array<int32_t, kLimitEntries> base{};
  std::array<uint16_t, kMaxAlphabet> perm{};
  int minLength = 0;
  // For each kFastBits-bit prefix: symbol << 5 | length, or 0 when the code
  // is longer or the prefix leads to an error.
  std::array<uint16_t, 1 << kFastBits> fast{};
};

// Where the procedure ends for the bits of value (the first of them at bit
// width - 1): the code length, and the symbol; length 0 when it needs more
// than width bits, -1 when the bits are no code.
void ResolveCode(const HuffmanTable& table, uint32_t value, int width, int& length, int& symbol) {
  int n = table.minLength;
  if (n > width) {
    length = 0;
    return;
  }
  int32_t zvec = static_cast<int32_t>(value >> (width - n));
  while (zvec > table.limit[n]) {
    ++n;
    if (n > kMaxCodeLength) {
      length = -1;
      return;
    }
    if (n > width) {
      length = 0;
      return;
    }
    zvec = static_cast<int32_t>(value >> (width - n));
  }
  int32_t index = zvec - table.base[n];
  if (index < 0 || index >= kMaxAlphabet) {
    length = -1;
    return;
  }
  length = n;
  symbol = table.perm[static_cast<std::size_t>(index)];
}

void BuildTable(const uint8_t* lengths, int alphabetSize, HuffmanTable& table) {
  int minLength = kMaxCodeLength;
  int maxLength = 0;
  for (int s = 0; s < alphabetSize; ++s) {
    minLength = std::min<int>(minLength, lengths[s]);
    maxLength = std::max<int>(maxLength, lengths[s]);
  }
  table.minLength = minLength;
  int place = 0;
  for (int length = minLength; length <= maxLength; ++length) {
    for (int s = 0; s < alphabetSize; ++s) {
      if (lengths[s] == length) table.perm[static_cast<std::size_t>(place++)] = static_cast<uint16_t>(s);
    }
  }
  std::array<int32_t, kLimitEntries> shorter{};  // shorter[n]: codes shorter than n
  for (int s = 0; s < alphabetSize; ++s) ++shorter[static_cast<std::size_t>(lengths[s] + 1)];
  for (int n = 1; n < kLimitEntries; ++n) shorter[n] += shorter[n - 1];
  table.limit.fill(0);
  table.base = shorter;
  int32_t code = 0;
  for (int n = minLength; n <= maxLength; ++n) {
    code += shorter[n + 1] - shorter[n];
    table.limit[n] = code - 1;
    code <<= 1;
  }
  for (int n = minLength + 1; n <= maxLength; ++n) {
    table.base[n] = ((table.limit[n - 1] + 1) << 1) - shorter[n];
  }
  for (uint32_t prefix = 0; prefix < table.fast.size(); ++prefix) {
    int length = 0;
    int symbol = 0;
    ResolveCode(table, prefix, kFastBits, length, symbol);
    table.fast[prefix] = length > 0 ? static_cast<uint16_t>(symbol << 5 | length) : 0;
  }
}

// Reads one symbol; -1 when the bits are no code. At least kMaxCodeLength
// bits must be at hand.
inline int ReadSymbol(BitReader& bits, const HuffmanTable& table) {
  uint16_t entry = table.fast[bits.Peek(kFastBits)];
  if (entry != 0) {
    bits.Skip(entry & 31);
    return entry >> 5;
  }
  int length = 0;
  int symbol = 0;
  ResolveCode(table, bits.Peek(kMaxCodeLength), kMaxCodeLength, length, symbol);
  if (length <= 0) return -1;
  bits.Skip(length);
  return symbol;
}

constexpr uint32_t kLanes = 8;  // walks of the inverse transform followed side by side

// A stretch of the inverse transform's chain: its bytes lie in its lane's
// buffer from offset on, and next is the row at which the following walk
// begins.
struct Walk {
  uint32_t lane;
  uint32_t offset;
  uint32_t length;
  uint32_t next;
};

// A worker's buffers, kept from block to block.
struct DecoderWork {
  std::vector<unsigned char> bytes;  // the transform's last column
  std::vector<uint32_t> forward;     // row -> next row << 8 | first byte of the row
  std::vector<Walk> walks;
  // Each lane's walks, one after another; a lane may take the whole block.
  // Only the parts written are ever touched.
  std::array<std::unique_ptr<unsigned char[]>, kLanes> laneBytes;
  std::size_t laneCapacity = 0;
  std::array<HuffmanTable, kMaxTables> tables;
  std::vector<uint8_t> selectors;
};

}  // namespace

struct Bzip2DecoderBuffers {
  DecoderWork work;
};

Bzip2DecoderWork::Bzip2DecoderWork() : buffers_(std::make_unique<Bzip2DecoderBuffers>()) {}
Bzip2DecoderWork::~Bzip2DecoderWork() = default;

namespace {

// What a block's header says before its symbols.
struct BlockHeader {
  uint32_t origin = 0;   // the row of the sorted rotations that is the block
  std::array<unsigned char, 256> used{};  // the used bytes, in order
  int usedCount = 0;
  int tableCount = 0;
};

bool ReadUsedBytes(BitReader& bits, BlockHeader& header) {
  uint32_t ranges = bits.Get(16);
  for (int range = 0; range < 16; ++range) {
    if (!(ranges & (0x8000u >> range))) continue;
    uint32_t inRange = bits.Get(16);
    for (int i = 0; i < 16; ++i) {
      if (inRange & (0x8000u >> i)) {
        header.used[static_cast<std::size_t>(header.usedCount++)] =
            static_cast<unsigned char>(range * 16 + i);
      }
    }
  }
  return header.usedCount > 0;
}

bool ReadSelectors(BitReader& bits, int tableCount, std::vector<uint8_t>& selectors) {
  uint32_t stored = bits.Get(15);
  if (stored < 1) return false;
  std::array<uint8_t, kMaxTables> order = {0, 1, 2, 3, 4, 5};
  selectors.clear();
  for (uint32_t i = 0; i < stored; ++i) {
    int place = 0;
    while (bits.Bit()) {
      if (++place >= tableCount) return false;
    }
    uint8_t table = order[static_cast<std::size_t>(place)];
    for (int k = place; k > 0; --k) order[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(k - 1)];
    order[0] = table;
    if (i < kMaxSelectors) selectors.push_back(table);
    if (bits.Overran()) return false;
  }
  return true;
}

bool ReadTables(BitReader& bits, int tableCount, int alphabetSize,
                std::array<HuffmanTable, kMaxTables>& tables) {
  std::array<uint8_t, kMaxAlphabet> lengths{};
  for (int t = 0; t < tableCount; ++t) {
    int current = static_cast<int>(bits.Get(5));
    for (int s = 0; s < alphabetSize; ++s) {
      while (true) {
        if (current < 1 || current > kMaxCodeLength) return false;
        if (!bits.Bit()) break;
        current += bits.Bit() ? -1 : 1;
      }
      lengths[static_cast<std::size_t>(s)] = static_cast<uint8_t>(current);
    }
    if (bits.Overran()) return false;
    BuildTable(lengths.data(), alphabetSize, tables[static_cast<std::size_t>(t)]);
  }
  return true;
}

inline void MoveToFront(unsigned char* order, int place) {
  unsigned char byte = order[place];
  if (place < 16) {
    for (int i = place; i > 0; --i) order[i] = order[i - 1];
  } else {
    std::memmove(order + 1, order, static_cast<std::size_t>(place));
  }
  order[0] = byte;
}

// Decodes the symbols into the transform's last column; gives its length,
// or -1 when the data is damaged. counts gets how often each byte occurs.
int64_t ReadLastColumn(BitReader& bits, const BlockHeader& header, DecoderWork& w,
                       std::size_t capacity, std::array<uint32_t, 256>& counts) {
  const int endOfBlock = header.usedCount + 1;
  std::array<unsigned char, 256> order = header.used;
  unsigned char* column = w.bytes.data();
  std::size_t filled = 0;
  std::size_t group = 0;
  int leftInGroup = 0;
  const HuffmanTable* table = nullptr;
  uint32_t run = 0;        // a run of the front byte being counted
  uint32_t runWeight = 1;  // what the next run symbol counts for
  while (true) {
    if (leftInGroup == 0) {
      if (group >= w.selectors.size()) return -1;
      table = &w.tables[w.selectors[group++]];
      leftInGroup = kGroupSize;
    }
    --leftInGroup;
    if (bits.Available() < kMaxCodeLength) bits.Refill();
    int symbol = ReadSymbol(bits, *table);
    if (symbol < 0) return -1;
    if (symbol <= 1) {  // the two run symbols count in bijective base 2
      if (runWeight >= kMaxRunWeight) return -1;
      run += runWeight << symbol;
      runWeight <<= 1;
      continue;
    }
    if (run > 0) {
      if (run > capacity - filled) return -1;
      std::memset(column + filled, order[0], run);
      counts[order[0]] += run;
      filled += run;
      run = 0;
      runWeight = 1;
    }
    if (symbol == endOfBlock) break;
    if (filled >= capacity) return -1;
    MoveToFront(order.data(), symbol - 1);
    column[filled++] = order[0];
    ++counts[order[0]];
  }
  if (bits.Overran()) return -1;
  return static_cast<int64_t>(filled);
}

// The inverse transform follows one chain of rows, each read depending on
// the one before; done naively, the processor waits for memory at every
// step. So the chain is cut at every kWalkSpacing-th row and at the origin,
// and the stretches between cuts, the walks, are followed kLanes at a time.
// Each lane writes its walks one after another into a buffer of its own;
// the walks are then read in the block's order.

constexpr uint32_t kWalkSpacing = 1024;
constexpr uint32_t kNextStartsWalk = 0x80000000u;  // in a row's entry: the row it leads to is a cut

// Which walks a block has: one from each row that is a multiple of
// kWalkSpacing, and one from the origin when it is not such a row.
struct WalkPlan {
  uint32_t origin;
  uint32_t regular;  // walks from multiples of kWalkSpacing

  uint32_t Count() const { return regular + (origin % kWalkSpacing != 0 ? 1 : 0); }
  uint32_t StartOf(uint32_t walk) const { return walk < regular ? walk * kWalkSpacing : origin; }
  uint32_t WalkOf(uint32_t row) const { return row % kWalkSpacing == 0 ? row / kWalkSpacing : regular; }
};

struct Lane {
  unsigned char* bytes = nullptr;  // the lane's buffer
  unsigned char* out = nullptr;    // where its next byte goes
  uint32_t index = 0;
  uint32_t row = 0;   // the next row to read
  uint32_t walk = 0;  // the walk under way
  bool done = false;  // no walk was left for it
};

// Reads the lane's next row; true when the walk ended there.
inline bool Step(const uint32_t* forward, Lane& lane) {
  uint32_t entry = forward[lane.row];
  *lane.out++ = static_cast<unsigned char>(entry);
  lane.row = (entry & ~kNextStartsWalk) >> 8;
  return (entry & kNextStartsWalk) != 0;
}

// The walks of a block, handed to the lanes in turn.
class WalkQueue {
 public:
  WalkQueue(const WalkPlan& plan, std::vector<Walk>& walks) : plan_(plan), walks_(walks) {
    walks_.resize(plan.Count());
  }

  // Gives the lane the next walk, or marks it done when none is left.
  void Begin(Lane& lane) {
    if (taken_ == walks_.size()) {
      lane.done = true;
      return;
    }
    lane.walk = taken_++;
    lane.row = plan_.StartOf(lane.walk);
    walks_[lane.walk] = {lane.index, static_cast<uint32_t>(lane.out - lane.bytes), 0, 0};
  }

  // Notes the walk the lane ended, and where the chain goes on.
  void End(const Lane& lane) {
    Walk& walk = walks_[lane.walk];
    walk.length = static_cast<uint32_t>(lane.out - lane.bytes) - walk.offset;
    walk.next = lane.row;
  }

 private:
  const WalkPlan& plan_;
  std::vector<Walk>& walks_;
  uint32_t taken_ = 0;
};

// Fills the row entries: row -> the row it leads to << 8 | its byte, marked
// when the row it leads to starts a walk.
void LinkRows(DecoderWork& w, std::size_t n, uint32_t origin, const std::array<uint32_t, 256>& counts) {
  std::array<uint32_t, 256> next{};
  uint32_t sum = 0;
  for (int c = 0; c < 256; ++c) {
    next[static_cast<std::size_t>(c)] = sum;
    sum += counts[static_cast<std::size_t>(c)];
  }
  const unsigned char* bytes = w.bytes.data();
  uint32_t* forward = w.forward.data();
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t mark = (i % kWalkSpacing == 0 || i == origin) ? kNextStartsWalk : 0;
    forward[next[bytes[i]]++] = mark | i << 8 | bytes[i];
  }
}

// Follows every walk, kLanes side by side while there are enough of them.
void FollowWalks(DecoderWork& w, const WalkPlan& plan) {
  const uint32_t* forward = w.forward.data();
  WalkQueue queue(plan, w.walks);
  std::array<Lane, kLanes> lanes;
  bool allBusy = true;
  for (uint32_t l = 0; l < kLanes; ++l) {
    Lane& lane = lanes[l];
    lane.bytes = lane.out = w.laneBytes[l].get();
    lane.index = l;
    queue.Begin(lane);
    allBusy = allBusy && !lane.done;
  }
  while (allBusy) {
    for (Lane& lane : lanes) {
      if (!Step(forward, lane)) continue;
      queue.End(lane);
      queue.Begin(lane);
      allBusy = allBusy && !lane.done;
    }
  }
  // The last few walks, each on its own.
  for (Lane& lane : lanes) {
    while (!lane.done) {
      while (!Step(forward, lane)) {
      }
      queue.End(lane);
      queue.Begin(lane);
    }
  }
}

// Room for count more bytes at out[made], growing out up to limit.
bool MakeRoom(std::vector<char>& out, std::size_t made, std::size_t count, std::size_t limit) {
  if (count > limit || made > limit - count) return false;
  if (made + count > out.size()) out.resize(std::min(limit, std::max(made + count, 2 * out.size())));
  return true;
}

// Undoes the format's first step, which writes each 4 equal bytes as those
// 4 and a count of more; takes the block's bytes in order, a stretch at a
// time, and appends what they stand for to out.
class RunExpander {
 public:
  RunExpander(std::vector<char>& out, std::size_t& made, std::size_t limit)
      : out_(out), made_(made), limit_(limit) {}

  // False when out would pass its limit.
  bool Add(const unsigned char* bytes, std::size_t n) {
    std::size_t copied = 0;  // bytes before this one are in out
    std::size_t at = 0;
    if (countNext_ && n > 0) {
      if (!Repeat(bytes[0])) return false;
      copied = at = 1;
    }
    while (at < n) {
      unsigned char byte = bytes[at++];
      equal_ = (equal_ > 0 && byte == last_) ? equal_ + 1 : 1;
      last_ = byte;
      if (equal_ < 4) continue;
      if (!Copy(bytes + copied, at - copied)) return false;
      copied = at;
      countNext_ = true;
      if (at == n) return true;  // the count begins the next stretch
      if (!Repeat(bytes[at])) return false;
      copied = ++at;
    }
    return Copy(bytes + copied, n - copied);
  }

  // False when the block ended after 4 equal bytes, with no count.
  bool Finish() const { return !countNext_; }

 private:
  bool Copy(const unsigned char* bytes, std::size_t count) {
    if (!MakeRoom(out_, made_, count, limit_)) return false;
    std::memcpy(out_.data() + made_, bytes, count);
    made_ += count;
    return true;
  }

  bool Repeat(unsigned char count) {
    if (!MakeRoom(out_, made_, count, limit_)) return false;
    std::memset(out_.data() + made_, last_, count);
    made_ += count;
    countNext_ = false;
    equal_ = 0;
    return true;
  }

  std::vector<char>& out_;
  std::size_t& made_;
  std::size_t limit_;
  int equal_ = 0;  // how many bytes up to the last are equal to it
  unsigned char last_ = 0;
  bool countNext_ = false;
};

// Turns the last column back into the block and expands its runs into out;
// false when the runs cannot be expanded.
bool InverseTransform(DecoderWork& w, std::size_t n, uint32_t origin,
                      const std::array<uint32_t, 256>& counts, RunExpander& expander) {
  LinkRows(w, n, origin, counts);
  WalkPlan plan{origin, static_cast<uint32_t>((n + kWalkSpacing - 1) / kWalkSpacing)};
  FollowWalks(w, plan);
  // The walks in the block's order, from the origin's on. Damaged data can
  // make the rows form more than one cycle, and the chain then comes back
  // to the origin before the block is full; it is then read round and round,
  // as the reference decoder reads it, for the checksum to judge.
  std::size_t left = n;
  uint32_t row = origin;
  while (left > 0) {
    const Walk& walk = w.walks[plan.WalkOf(row)];
    std::size_t part = std::min<std::size_t>(walk.length, left);
    if (!expander.Add(w.laneBytes[walk.lane].get() + walk.offset, part)) return false;
    left -= part;
    row = walk.next;
  }
  return expander.Finish();
}

bool ReadHeader(BitReader& bits, int level, BlockHeader& header, std::vector<uint8_t>& selectors,
                std::array<HuffmanTable, kMaxTables>& tables) {
  header.origin = bits.Get(24);
  if (header.origin > 10 + 100000u * static_cast<uint32_t>(level)) return false;
  if (!ReadUsedBytes(bits, header)) return false;
  header.tableCount = static_cast<int>(bits.Get(3));
  if (header.tableCount < kMinTables || header.tableCount > kMaxTables) return false;
  if (!ReadSelectors(bits, header.tableCount, selectors)) return false;
  return ReadTables(bits, header.tableCount, header.usedCount + 2, tables) && !bits.Overran();
}

}  // namespace

Bzip2Verdict DecodeBzip2Block(const unsigned char* bytes, std::size_t size, uint64_t bit,
                              int level, std::vector<char>& out, std::size_t& made,
                              std::size_t limit, uint64_t& end, uint32_t& crc,
                              Bzip2DecoderWork& work) {
  constexpr Bzip2Verdict kRefused = Bzip2Verdict::kRefused;
  BitReader bits(bytes, size, bit);
  if ((static_cast<uint64_t>(bits.Get(24)) << 24 | bits.Get(24)) != kBzip2BlockMagic) return kRefused;
  uint32_t stored = bits.Get(32);
  if (bits.Bit()) return Bzip2Verdict::kRandomised;
  DecoderWork& w = work.buffers().work;
  BlockHeader header;
  if (!ReadHeader(bits, level, header, w.selectors, w.tables)) return kRefused;
  std::size_t capacity = 100000u * static_cast<std::size_t>(level);
  w.bytes.resize(capacity);
  std::array<uint32_t, 256> counts{};
  int64_t n = ReadLastColumn(bits, header, w, capacity, counts);
  if (n <= 0 || header.origin >= static_cast<uint64_t>(n)) return kRefused;
  std::size_t length = static_cast<std::size_t>(n);
  w.forward.resize(capacity);
  if (w.laneCapacity < capacity) {
    for (auto& lane : w.laneBytes) lane.reset(new unsigned char[capacity]);
    w.laneCapacity = capacity;
  }
  std::size_t from = made;
  RunExpander expander(out, made, limit);
  if (!InverseTransform(w, length, header.origin, counts, expander)) return kRefused;
  crc = ~Bzip2Crc(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(out.data() + from), made - from);
  end = bits.Position();
  return crc == stored ? Bzip2Verdict::kWhole : kRefused;
}

Bzip2Verdict DecodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::size_t& used,
                               std::vector<char>& out, std::size_t& made, std::size_t limit) {
  Bzip2DecoderWork work;
  return DecodeBzip2Stream(bytes, size, used, out, made, limit, work);
}

Bzip2Verdict DecodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::size_t& used,
                               std::vector<char>& out, std::size_t& made, std::size_t limit,
                               Bzip2DecoderWork& work) {
  constexpr Bzip2Verdict kRefused = Bzip2Verdict::kRefused;
  if (used > size || size - used < 4) return kRefused;
  const unsigned char* header = bytes + used;
  if (header[0] != 'B' || header[1] != 'Z' || header[2] != 'h' || header[3] < '1' ||
      header[3] > '9') {
    return kRefused;
  }
  int level = header[3] - '0';
  uint64_t bit = 8 * static_cast<uint64_t>(used + 4);
  uint64_t totalBits = 8 * static_cast<uint64_t>(size);
  uint32_t combined = 0;
  while (bit + 48 + 32 <= totalBits) {
    if (ReadBits(bytes, size, bit, 48) == kBzip2EndMagic) {
      if (static_cast<uint32_t>(ReadBits(bytes, size, bit + 48, 32)) != combined) return kRefused;
      used = static_cast<std::size_t>((bit + 48 + 32 + 7) / 8);
      return Bzip2Verdict::kWhole;
    }
    uint64_t end = 0;
    uint32_t crc = 0;
    Bzip2Verdict verdict = DecodeBzip2Block(bytes, size, bit, level, out, made, limit, end, crc, work);
    if (verdict != Bzip2Verdict::kWhole) return verdict;
    if (end > totalBits) return kRefused;
    combined = CombineBlockCrc(combined, crc);
    bit = end;
  }
  return kRefused;
}
