// Our own bzip2 block encoder. A block goes through the format's steps in
// turn: runs of 4 to 255 equal bytes shortened, the Burrows-Wheeler
// transform, move-to-front with runs of zeros coded in the two run symbols,
// and Huffman coding with up to six tables, one chosen for each group of 50
// symbols.
//
// The transform sorts the block's rotations. libdivsufsort sorts suffixes;
// the two orders agree when the block starts at its least rotation, so the
// block is sorted turned that way round and the original start is found
// again among the sorted rows.
#include <divsufsort.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "InternalsBzip2.h"

namespace {

// Bytes of a block after the run shortening: what the decoder holds at block
// size 9, less a margin.
constexpr std::size_t kBlockCapacity = 9 * 100000 - 19;
constexpr int kGroupSize = 50;
constexpr int kMaxTables = 6;
constexpr int kMaxAlphabet = 258;
constexpr int kMaxCodeLength = 17;
constexpr int kTableIterations = 4;
constexpr uint16_t kRunA = 0;
constexpr uint16_t kRunB = 1;

}  // namespace

// A worker's buffers for one block at a time, kept from block to block.
struct Bzip2EncoderBuffers {
  std::vector<unsigned char> block;    // after run shortening
  std::vector<unsigned char> turned;   // the block from its least rotation on
  std::vector<saidx_t> sorted;         // suffix array of turned
  std::vector<unsigned char> last;     // the transform's last column
  std::vector<uint16_t> symbols;       // after move-to-front and zero runs
  std::vector<uint8_t> selectors;
};

Bzip2EncoderWork::Bzip2EncoderWork() : buffers_(std::make_unique<Bzip2EncoderBuffers>()) {}
Bzip2EncoderWork::~Bzip2EncoderWork() = default;

namespace {

using BlockWork = Bzip2EncoderBuffers;

// Fills the block from bytes[at] on with whole runs while they fit; gives
// where it stopped.
std::size_t FillBlock(const unsigned char* bytes, std::size_t at, std::size_t size,
                      std::vector<unsigned char>& block) {
  block.resize(kBlockCapacity);
  std::size_t filled = 0;
  while (at < size) {
    unsigned char byte = bytes[at];
    // Most bytes stand alone, and go in as they are.
    if (at + 1 < size && bytes[at + 1] != byte && filled < kBlockCapacity) {
      block[filled++] = byte;
      ++at;
      continue;
    }
    std::size_t longest = std::min<std::size_t>(size - at, 255);
    std::size_t run = 1;
    while (run < longest && bytes[at + run] == byte) ++run;
    std::size_t coded = run < 4 ? run : 5;
    if (filled + coded > kBlockCapacity) break;
    for (std::size_t i = 0; i < std::min<std::size_t>(run, 4); ++i) block[filled++] = byte;
    if (run >= 4) block[filled++] = static_cast<unsigned char>(run - 4);
    at += run;
  }
  block.resize(filled);
  return at;
}

// Where the lexicographically least rotation of text begins.
std::size_t LeastRotation(const unsigned char* text, std::size_t n) {
  std::size_t i = 0, j = 1, k = 0;
  while (i < n && j < n && k < n) {
    if (k == 0) {
      // Most steps find the first bytes unequal and move the greater one's
      // start on by one: taken here in a row, with nothing to wrap around.
      while (text[i] != text[j]) {
        if (text[i] > text[j]) {
          ++i;
        } else {
          ++j;
        }
        if (i == j) ++j;
        if (i >= n || j >= n) return std::min(i, j);
      }
    }
    std::size_t a = i + k, b = j + k;
    if (a >= n) a -= n;
    if (b >= n) b -= n;
    if (text[a] == text[b]) {
      ++k;
      continue;
    }
    if (text[a] > text[b]) {
      i += k + 1;
    } else {
      j += k + 1;
    }
    if (i == j) ++j;
    k = 0;
  }
  return std::min(i, j);
}

// The Burrows-Wheeler transform of the block into work.last; gives the row
// of the sorted rotations that is the block itself.
uint32_t Transform(BlockWork& w) {
  std::size_t n = w.block.size();
  std::size_t start = LeastRotation(w.block.data(), n);
  w.turned.resize(n);
  std::memcpy(w.turned.data(), w.block.data() + start, n - start);
  std::memcpy(w.turned.data() + (n - start), w.block.data(), start);
  w.sorted.resize(n);
  divsufsort(w.turned.data(), w.sorted.data(), static_cast<saidx_t>(n));
  w.last.resize(n);
  std::size_t original = (n - start) % n;
  uint32_t row = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t from = static_cast<std::size_t>(w.sorted[i]);
    if (from == original) row = static_cast<uint32_t>(i);
    w.last[i] = w.turned[from == 0 ? n - 1 : from - 1];
  }
  return row;
}

struct Alphabet {
  std::array<bool, 256> used{};
  std::array<uint8_t, 256> index{};  // a used byte's place among the used ones
  int count = 0;                     // bytes in use
  int Size() const { return count + 2; }  // the two run symbols, the others, the end
};

Alphabet AlphabetOf(const std::vector<unsigned char>& block) {
  Alphabet alphabet;
  for (unsigned char byte : block) alphabet.used[byte] = true;
  for (int byte = 0; byte < 256; ++byte) {
    if (alphabet.used[byte]) alphabet.index[byte] = static_cast<uint8_t>(alphabet.count++);
  }
  return alphabet;
}

// A run of zeros, counted in the bijective base 2 of the run symbols.
void AddZeroRun(std::size_t zeros, std::vector<uint16_t>& symbols) {
  if (zeros == 0) return;
  std::size_t rest = zeros - 1;
  while (true) {
    symbols.push_back((rest & 1) ? kRunB : kRunA);
    if (rest < 2) break;
    rest = (rest - 2) / 2;
  }
}

// The move-to-front order of a block's byte indices, kept as the place of
// each index. Moving one to the front moves down all those before it: one
// pass over the alphabet without a branch, which the compiler does many
// places at a time. Searching the order instead costs a mispredicted exit
// for every byte of random data, whose places are far and scattered.
class RecencyOrder {
 public:
  // The pass runs over whole vectors: an index past count never moves, as
  // its place is beyond every place that does.
  explicit RecencyOrder(int count) : count_((count + 15) / 16 * 16) {
    for (int index = 0; index < 256; ++index) places_[index] = static_cast<uint8_t>(index);
  }

  int PlaceOf(uint8_t index) const { return places_[index]; }

  void BringToFront(uint8_t index) {
    uint8_t was = places_[index];
    // One more for a place before was, else the same; written with the
    // minimum and maximum, that take a single vector step each.
    for (int i = 0; i < count_; ++i) {
      uint8_t further = static_cast<uint8_t>(places_[i] + 1);
      places_[i] = std::max(places_[i], std::min(further, was));
    }
    places_[index] = 0;
  }

 private:
  int count_;
  std::array<uint8_t, 256> places_;
};

void MoveToFront(const std::vector<unsigned char>& last, const Alphabet& alphabet,
                 std::vector<uint16_t>& symbols) {
  RecencyOrder order(alphabet.count);
  symbols.clear();
  std::size_t zeros = 0;
  for (unsigned char byte : last) {
    uint8_t wanted = alphabet.index[byte];
    int place = order.PlaceOf(wanted);
    if (place == 0) {
      ++zeros;
      continue;
    }
    AddZeroRun(zeros, symbols);
    zeros = 0;
    order.BringToFront(wanted);
    symbols.push_back(static_cast<uint16_t>(place + 1));
  }
  AddZeroRun(zeros, symbols);
  symbols.push_back(static_cast<uint16_t>(alphabet.count + 1));
}

using Lengths = std::array<uint8_t, kMaxAlphabet>;
using Counts = std::array<uint32_t, kMaxAlphabet>;

using Weights = std::array<uint64_t, kMaxAlphabet>;

// The depths of the symbols in a Huffman tree over the weights; gives the
// greatest. The two lightest nodes are joined first, on equal weight the one
// made first: the leaves in symbol order, then the joined nodes. Joined nodes
// come out no lighter than the ones before them, so with the leaves sorted
// the lightest is always at the head of one of the two lists.
int TreeDepths(const Weights& leafWeights, int size, Lengths& depths) {
  std::array<int, kMaxAlphabet> leaves;  // lightest first
  for (int s = 0; s < size; ++s) leaves[s] = s;
  std::sort(leaves.begin(), leaves.begin() + size, [&](int x, int y) {
    return std::make_pair(leafWeights[x], x) < std::make_pair(leafWeights[y], y);
  });
  std::array<uint64_t, 2 * kMaxAlphabet> weights;  // the leaves, then the joined nodes
  std::copy(leafWeights.begin(), leafWeights.begin() + size, weights.begin());
  std::array<int, 2 * kMaxAlphabet> parent;
  int nextLeaf = 0;
  int nextJoined = size;
  int made = size;
  auto takeLightest = [&] {
    bool leaf = nextLeaf < size &&
                (nextJoined == made || weights[leaves[nextLeaf]] <= weights[nextJoined]);
    return leaf ? leaves[nextLeaf++] : nextJoined++;
  };
  while (made < 2 * size - 1) {
    int first = takeLightest();
    int second = takeLightest();
    weights[made] = weights[first] + weights[second];
    parent[first] = made;
    parent[second] = made;
    ++made;
  }
  // A parent is made after its children, so depths fill in from the root down.
  std::array<int, 2 * kMaxAlphabet> depth;
  int root = made - 1;
  depth[root] = 0;
  int longest = 0;
  for (int node = root - 1; node >= 0; --node) {
    depth[node] = depth[parent[node]] + 1;
    if (node < size) {
      depths[node] = static_cast<uint8_t>(depth[node]);
      longest = std::max(longest, depth[node]);
    }
  }
  return longest;
}

// Huffman code lengths for the counts, none longer than kMaxCodeLength; a
// symbol that never occurs still gets a code, as the format wants.
void BuildLengths(const Counts& counts, int size, Lengths& lengths) {
  Weights weights;
  for (int s = 0; s < size; ++s) weights[s] = counts[s] == 0 ? 1 : counts[s];
  while (TreeDepths(weights, size, lengths) > kMaxCodeLength) {
    for (int s = 0; s < size; ++s) weights[s] = 1 + weights[s] / 2;
  }
}

// Canonical codes: shorter codes first, equal lengths in symbol order.
void AssignCodes(const Lengths& lengths, int size, std::array<uint32_t, kMaxAlphabet>& codes) {
  uint32_t code = 0;
  for (int length = 1; length <= kMaxCodeLength; ++length) {
    for (int s = 0; s < size; ++s) {
      if (lengths[s] == length) codes[s] = code++;
    }
    code <<= 1;
  }
}

int TableCountFor(std::size_t symbols) {
  if (symbols < 200) return 2;
  if (symbols < 600) return 3;
  if (symbols < 1200) return 4;
  if (symbols < 2400) return 5;
  return kMaxTables;
}

struct Tables {
  int count = 0;
  std::array<Lengths, kMaxTables> lengths{};
};

// First guesses: each table cheap for one slice of the alphabet holding
// about an equal share of the symbols.
void StartTables(const std::vector<uint16_t>& symbols, int size, Tables& tables) {
  Counts counts{};
  for (uint16_t symbol : symbols) ++counts[symbol];
  std::size_t left = symbols.size();
  int from = 0;
  for (int t = 0; t < tables.count; ++t) {
    std::size_t share = left / static_cast<std::size_t>(tables.count - t);
    std::size_t taken = 0;
    int to = from;
    while (to < size && (taken < share || to == from)) taken += counts[to++];
    if (t == tables.count - 1) to = size;
    for (int s = 0; s < size; ++s) tables.lengths[t][s] = (s >= from && s < to) ? 0 : 15;
    left -= std::min(left, taken);
    from = to;
  }
}

// Each symbol's code lengths in all the tables side by side in one word,
// kCostBits a table, so that adding up a group's words sums the group's cost
// in every table at once. A group's cost in a table never reaches the next
// field: at most kGroupSize codes of kMaxCodeLength bits.
constexpr int kCostBits = 10;
constexpr uint64_t kCostMask = (1u << kCostBits) - 1;
static_assert(kGroupSize * kMaxCodeLength <= kCostMask, "a group's cost overflows its field");
static_assert(kMaxTables * kCostBits <= 64, "the tables' costs do not fit in a word");

using PackedCosts = std::array<uint64_t, kMaxAlphabet>;

void PackCosts(const Tables& tables, int size, PackedCosts& costs) {
  for (int s = 0; s < size; ++s) {
    uint64_t packed = 0;
    for (int t = 0; t < tables.count; ++t) {
      packed |= static_cast<uint64_t>(tables.lengths[t][s]) << (kCostBits * t);
    }
    costs[s] = packed;
  }
}

// The table whose field of the packed sum is least; the first on a tie.
int CheapestTable(uint64_t sum, int tableCount) {
  int best = 0;
  uint64_t bestCost = sum & kCostMask;
  for (int t = 1; t < tableCount; ++t) {
    uint64_t cost = (sum >> (kCostBits * t)) & kCostMask;
    if (cost < bestCost) {
      bestCost = cost;
      best = t;
    }
  }
  return best;
}

// Gives each group of symbols the table that codes it in the fewest bits.
void ChooseSelectors(const std::vector<uint16_t>& symbols, const Tables& tables, int size,
                     std::vector<uint8_t>& selectors) {
  PackedCosts costs;
  PackCosts(tables, size, costs);
  selectors.clear();
  for (std::size_t start = 0; start < symbols.size(); start += kGroupSize) {
    std::size_t end = std::min(symbols.size(), start + kGroupSize);
    uint64_t sum = 0;
    for (std::size_t i = start; i < end; ++i) sum += costs[symbols[i]];
    selectors.push_back(static_cast<uint8_t>(CheapestTable(sum, tables.count)));
  }
}

void RefineTables(const std::vector<uint16_t>& symbols, int size, Tables& tables,
                  std::vector<uint8_t>& selectors) {
  tables.count = TableCountFor(symbols.size());
  StartTables(symbols, size, tables);
  for (int round = 0; round < kTableIterations; ++round) {
    ChooseSelectors(symbols, tables, size, selectors);
    std::array<Counts, kMaxTables> counts{};
    for (std::size_t group = 0; group < selectors.size(); ++group) {
      Counts& chosen = counts[selectors[group]];
      std::size_t start = group * kGroupSize;
      std::size_t end = std::min(symbols.size(), start + kGroupSize);
      for (std::size_t i = start; i < end; ++i) ++chosen[symbols[i]];
    }
    for (int t = 0; t < tables.count; ++t) BuildLengths(counts[t], size, tables.lengths[t]);
  }
  ChooseSelectors(symbols, tables, size, selectors);
}

void WriteUsedBytes(const Alphabet& alphabet, BitWriter& bits) {
  uint32_t ranges = 0;
  for (int range = 0; range < 16; ++range) {
    for (int byte = range * 16; byte < range * 16 + 16; ++byte) {
      if (alphabet.used[byte]) ranges |= 0x8000u >> range;
    }
  }
  bits.Put(16, ranges);
  for (int range = 0; range < 16; ++range) {
    if (!(ranges & (0x8000u >> range))) continue;
    uint32_t inRange = 0;
    for (int i = 0; i < 16; ++i) {
      if (alphabet.used[range * 16 + i]) inRange |= 0x8000u >> i;
    }
    bits.Put(16, inRange);
  }
}

void WriteSelectors(const std::vector<uint8_t>& selectors, int tableCount, BitWriter& bits) {
  bits.Put(3, static_cast<uint32_t>(tableCount));
  bits.Put(15, static_cast<uint32_t>(selectors.size()));
  std::array<uint8_t, kMaxTables> order = {0, 1, 2, 3, 4, 5};
  for (uint8_t selector : selectors) {
    int place = 0;
    while (place < kMaxTables - 1 && order[place] != selector) ++place;
    for (int i = place; i > 0; --i) order[i] = order[i - 1];
    order[0] = selector;
    for (int i = 0; i < place; ++i) bits.Put(1, 1);
    bits.Put(1, 0);
  }
}

// Each table's lengths as differences from the one before.
void WriteLengths(const Tables& tables, int size, BitWriter& bits) {
  for (int t = 0; t < tables.count; ++t) {
    int current = tables.lengths[t][0];
    bits.Put(5, static_cast<uint32_t>(current));
    for (int s = 0; s < size; ++s) {
      int wanted = tables.lengths[t][s];
      for (; current < wanted; ++current) bits.Put(2, 2);
      for (; current > wanted; --current) bits.Put(2, 3);
      bits.Put(1, 0);
    }
  }
}

void WriteSymbols(const std::vector<uint16_t>& symbols, const std::vector<uint8_t>& selectors,
                  const Tables& tables, int size, BitWriter& bits) {
  std::array<std::array<uint32_t, kMaxAlphabet>, kMaxTables> codes{};
  for (int t = 0; t < tables.count; ++t) AssignCodes(tables.lengths[t], size, codes[t]);
  for (std::size_t group = 0; group < selectors.size(); ++group) {
    const Lengths& lengths = tables.lengths[selectors[group]];
    const std::array<uint32_t, kMaxAlphabet>& code = codes[selectors[group]];
    std::size_t start = group * kGroupSize;
    std::size_t end = std::min(symbols.size(), start + kGroupSize);
    for (std::size_t i = start; i < end; ++i) bits.Put(lengths[symbols[i]], code[symbols[i]]);
  }
}

void EncodeBlock(BlockWork& w, uint32_t crc, BitWriter& bits) {
  uint32_t row = Transform(w);
  Alphabet alphabet = AlphabetOf(w.block);
  MoveToFront(w.last, alphabet, w.symbols);
  Tables tables;
  RefineTables(w.symbols, alphabet.Size(), tables, w.selectors);

  bits.Put48(kBzip2BlockMagic);
  bits.Put(32, crc);
  bits.Put(1, 0);  // not randomised
  bits.Put(24, row);
  WriteUsedBytes(alphabet, bits);
  WriteSelectors(w.selectors, tables.count, bits);
  WriteLengths(tables, alphabet.Size(), bits);
  WriteSymbols(w.symbols, w.selectors, tables, alphabet.Size(), bits);
}

}  // namespace

void EncodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::vector<char>& out) {
  Bzip2EncoderWork work;
  EncodeBzip2Stream(bytes, size, out, work);
}

void EncodeBzip2Stream(const unsigned char* bytes, std::size_t size, std::vector<char>& out,
                       Bzip2EncoderWork& own) {
  BlockWork& work = own.buffers();
  BitWriter bits(out);
  for (char c : {'B', 'Z', 'h', '9'}) bits.Put(8, static_cast<unsigned char>(c));
  uint32_t combined = 0;
  std::size_t at = 0;
  while (at < size) {
    std::size_t end = FillBlock(bytes, at, size, work.block);
    uint32_t crc = ~Bzip2Crc(0xFFFFFFFFu, bytes + at, end - at);
    at = end;
    combined = CombineBlockCrc(combined, crc);
    EncodeBlock(work, crc, bits);
  }
  bits.Put48(kBzip2EndMagic);
  bits.Put(32, combined);
  bits.Flush();
}
