// Whole-archive compression with bzip2, in this process: our own block
// encoder writes the streams; our own decoder reads pieces of a file side by
// side, and libbz2 reads a file in order where it cannot be cut into pieces.
// Compress_File and UnCompress_File write their output beside the input
// under a temporary name, move it into place once complete, and only then
// remove the input. Extraction, listing and testing take the decoded bytes
// straight from Bzip2Decoding and write no copy at all.
//
// Both directions use every core. Compression cuts the input into chunks of
// kBzip2ChunkSize bytes and makes each one a complete bzip2 stream; the
// streams are written in order, so the file is the same whatever the number
// of threads, and any bzip2 reader takes it as one. Decompression cuts the
// file where a stream header stands at a byte boundary and decodes the pieces
// side by side; a cut is trusted only when the piece before it decodes to a
// stream end exactly there, since a header can also turn up by chance inside
// compressed data. A stream of several blocks, as other compressors write
// them, is cut further at its block magics, found at any bit position: each
// block is decoded on a worker from the bit where it begins and taken only
// when its own CRC and, at the stream's end, the stream's combined CRC agree.
// A block that fails is tried again with the next one joined on, for a magic
// can turn up inside a block's data too. Where that fails as well, the
// stream is decoded again from its start, in order, and the file stream
// after stream until the cuts agree again.
#include <bzlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <windows.h>

#include "Internals.h"
#include "InternalsBzip2.h"
#include "InternalsReader.h"
#include "InternalsWork.h"
#include "Progress.h"

namespace {

// A piece of compressed data is decoded on a worker only while it and what
// it decodes to stay this small; one of our own streams always does.
constexpr std::size_t kMaxPiece = 2 * kBzip2ChunkSize;
constexpr std::size_t kMaxPieceOutput = 4 * kBzip2ChunkSize;
constexpr std::size_t kReadSize = 1 << 20;
// What one block of a stream may take: more compressed bits than any block
// of the format needs, and what 900,000 bytes of shortened runs expand to.
constexpr std::size_t kMaxBlockPiece = 5 * kBzip2ChunkSize / 2;
constexpr std::size_t kMaxBlockOutput = 900000 / 5 * 255;
// How often a failed block is tried again with the next piece joined on
// before its stream is decoded in order: a magic inside a block's data is
// rare, and each try decodes the whole joined piece again.
constexpr int kMaxJoins = 4;
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

}  // namespace

std::string Bzip2ErrorText(int code) {
  switch (code) {
    case BZ_CONFIG_ERROR: return "libbz2 is built wrongly for this machine (BZ_CONFIG_ERROR)";
    case BZ_PARAM_ERROR: return "libbz2 was called wrongly (BZ_PARAM_ERROR)";
    case BZ_MEM_ERROR: return "not enough memory for bzip2 (BZ_MEM_ERROR)";
    case BZ_DATA_ERROR: return "the compressed data is damaged (BZ_DATA_ERROR)";
    case BZ_DATA_ERROR_MAGIC: return "the file is not bzip2 data (BZ_DATA_ERROR_MAGIC)";
    case BZ_UNEXPECTED_EOF: return "the compressed data ends early (BZ_UNEXPECTED_EOF)";
    default: return "libbz2 error " + std::to_string(code);
  }
}

namespace {

// The two ends of a conversion: the input file and the output's temporary.
struct Conversion {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  std::string failure;  // empty while all goes well
};

bool WriteBlock(Conversion& job, const char* bytes, std::size_t count) {
  if (count == 0 || WriteWhole(job.out, bytes, count)) {
    return true;
  }
  job.failure = "cannot write the result: " + LastErrorText();
  return false;
}

// ---- Compression ----

struct Chunk {
  std::vector<char> in;
  std::vector<char> out;
  int code = BZ_OK;
};

void CompressChunk(Chunk& chunk, Bzip2EncoderWork& work) {
  try {
    chunk.out.clear();
    EncodeBzip2Stream(reinterpret_cast<const unsigned char*>(chunk.in.data()), chunk.in.size(),
                      chunk.out, work);
    chunk.code = BZ_OK;
  } catch (const std::bad_alloc&) {
    chunk.code = BZ_MEM_ERROR;
  }
}

// Compresses what it is given, a chunk at a time on the worker threads, and
// writes the streams in order to the job's output. The chunks are cut at the
// same places however the input arrives, so the result is always the same.
class ChunkCompressor {
 public:
  explicit ChunkCompressor(Conversion& job)
      : job_(job), threads_(WorkerThreads()), work_(threads_, CompressChunk) {}

  // Room at the end of the chunk being filled; never empty.
  char* Room(std::size_t* size) {
    if (!current_) {
      current_ = Recycled(spare_);
      current_->in.resize(kBzip2ChunkSize);
      filled_ = 0;
    }
    *size = current_->in.size() - filled_;
    return current_->in.data() + filled_;
  }

  void Commit(std::size_t count) {
    filled_ += count;
    if (filled_ == current_->in.size()) HandCurrent();
  }

  void Add(const char* bytes, std::size_t count) {
    while (count > 0) {
      std::size_t room = 0;
      char* at = Room(&room);
      std::size_t part = std::min(room, count);
      std::memcpy(at, bytes, part);
      Commit(part);
      bytes += part;
      count -= part;
    }
  }

  // Compresses what is left and writes every stream out.
  void Finish() {
    // Empty input still becomes one stream, with no block in it.
    bool emptyInput = !handedAny_;
    std::size_t room = 0;
    if (emptyInput) Room(&room);
    if (current_ && (filled_ > 0 || emptyInput)) HandCurrent();
    while (work_.Count() > 0) WriteOldest();
  }

 private:
  void HandCurrent() {
    if (!job_.failure.empty()) {  // the result is lost anyway
      filled_ = 0;
      return;
    }
    current_->in.resize(filled_);
    handedAny_ = true;
    work_.Hand(std::move(current_));
    while (work_.Count() >= 2 * threads_) WriteOldest();
  }

  void WriteOldest() {
    std::unique_ptr<Chunk> done = work_.TakeOldest();
    if (!job_.failure.empty()) {
      // Nothing more is written after a failure.
    } else if (done->code != BZ_OK) {
      job_.failure = Bzip2ErrorText(done->code);
    } else {
      WriteBlock(job_, done->out.data(), done->out.size());
    }
    spare_ = std::move(done);
  }

  Conversion& job_;
  unsigned threads_;
  OrderedWork<Chunk, Bzip2EncoderWork> work_;
  std::unique_ptr<Chunk> current_;
  std::size_t filled_ = 0;
  std::unique_ptr<Chunk> spare_;
  bool handedAny_ = false;
};

void Compress(Conversion& job) {
  ChunkCompressor compressor(job);
  while (job.failure.empty()) {
    std::size_t room = 0;
    char* at = compressor.Room(&room);
    DWORD got = 0;
    if (!ReadFile(job.in, at, static_cast<DWORD>(room), &got, nullptr)) {
      job.failure = "cannot read it: " + LastErrorText();
      return;
    }
    if (got == 0) break;
    AddProgress(got);
    compressor.Commit(got);
  }
  compressor.Finish();
}

// ---- Decompression ----

constexpr std::size_t kStreamHeaderSize = 10;

// "BZh", the block size digit, then the magic number that opens a block: how
// every stream that holds data begins.
bool IsStreamStart(const char* at) {
  static const unsigned char kBlockMagic[] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
  return at[0] == 'B' && at[1] == 'Z' && at[2] == 'h' && at[3] >= '1' && at[3] <= '9' &&
         std::memcmp(at + 4, kBlockMagic, sizeof kBlockMagic) == 0;
}

// Where the first stream header at or after from lies wholly within size bytes.
std::size_t FindStreamStart(const char* bytes, std::size_t from, std::size_t size) {
  std::size_t at = from;
  while (at + kStreamHeaderSize <= size) {
    const void* found = std::memchr(bytes + at, 'B', size - kStreamHeaderSize + 1 - at);
    if (found == nullptr) break;
    at = static_cast<std::size_t>(static_cast<const char*>(found) - bytes);
    if (IsStreamStart(bytes + at)) return at;
    ++at;
  }
  return kNotFound;
}

const unsigned char* Unsigned(const char* bytes) {
  return reinterpret_cast<const unsigned char*>(bytes);
}

// The file being decompressed, read ahead; bytes are taken off the front.
// A read that fails sets failure to the system's reason and ends the input.
class Input {
 public:
  Input(HANDLE file, std::string& failure) : file_(file), failure_(failure) {}

  const char* Data() const { return bytes_.data() + start_; }
  std::size_t Size() const { return bytes_.size() - start_; }
  bool AtEnd() const { return ended_ && Size() == 0; }
  // Where in the file the front byte stands.
  uint64_t Offset() const { return bufferOffset_ + start_; }

  // Reads until count bytes are at hand or the file ends; gives how many are.
  std::size_t Fill(std::size_t count) {
    while (Size() < count && !ended_) {
      // The bytes taken are dropped only once they outweigh the ones kept,
      // so that no byte is moved more than about once.
      if (start_ >= Size()) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
        bufferOffset_ += start_;
        start_ = 0;
      }
      std::size_t had = bytes_.size();
      bytes_.resize(had + kReadSize);
      DWORD got = 0;
      bool read = ReadFile(file_, bytes_.data() + had, kReadSize, &got, nullptr);
      bytes_.resize(had + got);
      CountProgress(bufferOffset_ + bytes_.size());
      if (!read) failure_ = LastErrorText();
      ended_ = !read || got == 0;
    }
    return Size();
  }

  void Skip(std::size_t count) { start_ += count; }

  void Take(std::size_t count, std::vector<char>& into) {
    into.assign(Data(), Data() + count);
    start_ += count;
  }

  // Reads again from the file offset given, which was read before.
  void Restart(uint64_t offset) {
    bytes_.clear();
    start_ = 0;
    bufferOffset_ = offset;
    ended_ = false;
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file_, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS) {
      failure_ = LastErrorText();
      ended_ = true;
    }
  }

 private:
  // Bytes read again after a restart are counted once.
  void CountProgress(uint64_t readUpTo) {
    if (readUpTo > counted_) AddProgress(static_cast<int64_t>(readUpTo - counted_));
    counted_ = std::max(counted_, readUpTo);
  }

  HANDLE file_;
  std::string& failure_;
  std::vector<char> bytes_;
  std::size_t start_ = 0;
  uint64_t bufferOffset_ = 0;  // where in the file bytes_ begins
  uint64_t counted_ = 0;
  bool ended_ = false;
};

struct Piece {
  std::vector<char> in;
  std::vector<char> out;
  bool whole = false;  // decoded as streams, the last ending exactly at the end
  // Where the piece's stream begins in the file: decoding in order starts
  // again there when the piece fails.
  uint64_t streamStart = 0;
  // A block cut out of a stream of several: its bits [bitFrom, bitTo) of in,
  // bitTo 0 when no block could be cut there.
  bool block = false;
  uint64_t bitFrom = 0;
  uint64_t bitTo = 0;
  char level = '9';
  uint32_t blockCrc = 0;
  bool endsStream = false;
  uint32_t streamCrc = 0;  // when it ends the stream: the combined CRC stored there
};

// Room to decode a piece into at first; the decoder makes more when it
// needs it. A block of the largest size fits, as does a piece that hardly
// compressed; every byte given is written (zeroed) and stays the piece's
// memory, so a generous guess costs on every piece in flight.
std::size_t FirstOutputRoom(const Piece& piece, std::size_t limit) {
  return std::min(limit, std::max(kReadSize, piece.in.size() + piece.in.size() / 8));
}

void DecodeBlockPiece(Piece& piece, Bzip2DecoderWork& work) {
  if (piece.bitTo == 0) return;
  piece.out.resize(FirstOutputRoom(piece, kMaxBlockOutput));
  std::size_t made = 0;
  uint64_t end = 0;
  uint32_t crc = 0;
  Bzip2Verdict verdict =
      DecodeBzip2Block(Unsigned(piece.in.data()), piece.in.size(), piece.bitFrom,
                       piece.level - '0', piece.out, made, kMaxBlockOutput, end, crc, work);
  piece.out.resize(made);
  piece.whole = verdict == Bzip2Verdict::kWhole && end == piece.bitTo;
}

void DecodeStreamsPiece(Piece& piece, Bzip2DecoderWork& work) {
  piece.out.resize(FirstOutputRoom(piece, kMaxPieceOutput));
  std::size_t used = 0;
  std::size_t made = 0;
  while (used < piece.in.size()) {
    if (DecodeBzip2Stream(Unsigned(piece.in.data()), piece.in.size(), used, piece.out, made,
                          kMaxPieceOutput, work) != Bzip2Verdict::kWhole) {
      return;
    }
  }
  piece.out.resize(made);
  piece.whole = true;
}

void DecodePiece(Piece& piece, Bzip2DecoderWork& work) {
  piece.whole = false;
  try {
    if (piece.block) {
      DecodeBlockPiece(piece, work);
    } else {
      DecodeStreamsPiece(piece, work);
    }
  } catch (const std::bad_alloc&) {
    piece.whole = false;
  }
  if (!piece.whole) piece.out = {};
}

// How many bytes from the front of the input make the next piece: up to the
// next stream header, or the rest of the file; 0 at the end, kNotFound when
// no piece of a size that may be handed out ends there.
std::size_t NextPieceSize(Input& input) {
  std::size_t available = input.Fill(kMaxPiece + kStreamHeaderSize);
  if (available == 0) return 0;
  std::size_t next = FindStreamStart(input.Data(), 1, available);
  if (next != kNotFound && next <= kMaxPiece) return next;
  if (available <= kMaxPiece) return available;
  return kNotFound;
}

// A stream whose blocks are being cut into pieces of their own.
struct StreamBlocks {
  bool active = false;
  uint64_t start = 0;    // where the stream begins in the file
  char level = '9';
  uint64_t bitFrom = 0;  // where the next block begins in the input's front byte
};

// A stream header at the front whose stream has a second block magic before
// its end magic, within size bytes.
bool HoldsSeveralBlocks(const Input& input, std::size_t size) {
  constexpr uint64_t kSecondBlockFrom = 8 * 4 + 48;
  MagicFound found;
  return FindMagic(Unsigned(input.Data()), size, kSecondBlockFrom, found) && !found.end;
}

// Cuts the next block of the stream into piece. When the next magic is not
// found where a block may end, the piece is one that fails, so that the
// stream is decoded in order once the pieces before it are written.
void CutBlock(Input& input, StreamBlocks& blocks, Piece& piece) {
  piece.block = true;
  piece.streamStart = blocks.start;
  piece.level = blocks.level;
  piece.bitFrom = blocks.bitFrom;
  piece.bitTo = 0;
  piece.endsStream = false;
  std::size_t available = std::min(input.Fill(kMaxBlockPiece), kMaxBlockPiece);
  const unsigned char* bytes = Unsigned(input.Data());
  MagicFound next;
  if (!FindMagic(bytes, available, blocks.bitFrom + 48, next)) {
    blocks.active = false;
    piece.in.clear();
    return;
  }
  piece.bitTo = next.bit;
  piece.in.assign(input.Data(), input.Data() + (next.bit + 7) / 8);
  piece.blockCrc = static_cast<uint32_t>(ReadBits(bytes, available, blocks.bitFrom + 48, 32));
  if (next.end) {
    piece.endsStream = true;
    piece.streamCrc = static_cast<uint32_t>(ReadBits(bytes, available, next.bit + 48, 32));
    input.Skip(static_cast<std::size_t>((next.bit + 48 + 32 + 7) / 8));
    blocks.active = false;
  } else {
    input.Skip(static_cast<std::size_t>(next.bit / 8));
    blocks.bitFrom = next.bit % 8;
  }
}

// Joins the block piece after a failed one onto it, when both belong to the
// same stream: the magic between them was then found by chance inside the
// first block's data. False when they cannot be joined.
bool JoinBlocks(Piece& first, const Piece& next) {
  if (!first.block || !next.block || first.bitTo == 0 || next.bitTo == 0 ||
      next.streamStart != first.streamStart || first.in.size() + next.in.size() > kMaxBlockPiece) {
    return false;
  }
  std::size_t kept = static_cast<std::size_t>(first.bitTo / 8);  // next begins in that byte
  first.in.resize(kept);
  first.in.insert(first.in.end(), next.in.begin(), next.in.end());
  first.bitTo = 8 * static_cast<uint64_t>(kept) + next.bitTo;
  first.endsStream = next.endsStream;
  first.streamCrc = next.streamCrc;
  return true;
}

enum class Cut { kHanded, kEnd, kInOrder };

// Cuts the next piece off the input: a block of the stream being cut into
// blocks, or the bytes up to the next stream header.
Cut CutPiece(Input& input, StreamBlocks& blocks, Piece& piece) {
  piece.block = false;
  if (blocks.active) {
    CutBlock(input, blocks, piece);
    return Cut::kHanded;
  }
  std::size_t size = NextPieceSize(input);
  if (size == 0) return Cut::kEnd;
  bool header = input.Size() >= kStreamHeaderSize && IsStreamStart(input.Data());
  if (header && (size == kNotFound || HoldsSeveralBlocks(input, size))) {
    blocks = {true, input.Offset(), input.Data()[3], 0};
    input.Skip(4);
    CutBlock(input, blocks, piece);
    return Cut::kHanded;
  }
  if (size == kNotFound) return Cut::kInOrder;
  piece.streamStart = input.Offset();
  input.Take(size, piece.in);
  return Cut::kHanded;
}

// What decoding in order knows of the stream whose blocks it takes.
struct BlocksTaken {
  uint64_t stream = kNotFound;  // where the stream begins in the file
  uint32_t combinedCrc = 0;
  uint64_t written = 0;  // bytes of output
};

// Takes a piece decoded on a worker, in its turn: true when it holds what
// its place in the file decodes to; false when it failed and its stream must
// be decoded in order.
bool TakePiece(const Piece& piece, BlocksTaken& taken) {
  if (!piece.whole) return false;
  if (piece.block) {
    if (taken.stream != piece.streamStart) taken = {piece.streamStart, 0, 0};
    uint32_t combined = CombineBlockCrc(taken.combinedCrc, piece.blockCrc);
    if (piece.endsStream && combined != piece.streamCrc) return false;
    taken.combinedCrc = combined;
    taken.written += piece.out.size();
  }
  return true;
}

// Pieces the last decompression decoded apart (PiecesDecodedApart).
int32_t piecesDecodedApart = 0;

}  // namespace

// The decoding runs as a loop that stops whenever it has bytes to hand out:
// a piece decoded on a worker, or what libbz2 made of a stream decoded in
// order, a buffer at a time.
struct Bzip2Decoding::State {
  State(HANDLE file, bool checked)
      : checkedOnly(checked), threads(WorkerThreads()), input(file, readFailure),
        work(threads, DecodePiece) {}

  enum class Mode { kPieces, kInOrder, kEnded };

  bool Failed() const { return !readFailure.empty() || !decodeFailure.empty(); }

  std::size_t Next(const char** bytes);
  std::size_t NextPiece(const char** bytes);
  std::size_t NextInOrder(const char** bytes);
  void GoInOrder(const Piece& failed);
  int CheckStream();
  bool EndStreamInOrder(int code);

  const bool checkedOnly;
  const unsigned threads;
  std::string readFailure;
  std::string decodeFailure;
  Input input;
  Mode mode = Mode::kPieces;
  bool sawStream = false;
  // Cutting stopped where no piece can be cut: once the pieces before are
  // taken, the data from the input's front on is decoded in order.
  bool inOrderNext = false;
  StreamBlocks blocks;
  BlocksTaken taken;
  std::unique_ptr<Piece> current;  // handed out by the last Next
  std::unique_ptr<Piece> spare;
  // Decoding in order: the stream under way, and the bytes at its start
  // that were handed out already.
  bool inStream = false;
  bz_stream stream{};
  uint64_t skip = 0;
  std::vector<char> out;
  Bzip2DecoderWork joinedWork;  // for the joined blocks this thread decodes again
  OrderedWork<Piece, Bzip2DecoderWork> work;  // last, so that its threads end first

  ~State() {
    if (inStream) BZ2_bzDecompressEnd(&stream);
  }
};

std::size_t Bzip2Decoding::State::Next(const char** bytes) {
  if (current) spare = std::move(current);
  while (!Failed()) {
    std::size_t size = 0;
    switch (mode) {
      case Mode::kPieces:
        size = NextPiece(bytes);
        break;
      case Mode::kInOrder:
        size = NextInOrder(bytes);
        break;
      case Mode::kEnded:
        if (!sawStream) decodeFailure = Bzip2ErrorText(BZ_UNEXPECTED_EOF);
        return 0;
    }
    if (size > 0) return size;
  }
  return 0;
}

// The next piece decoded on a worker with bytes in it; 0 when there is none,
// and mode says what comes next.
std::size_t Bzip2Decoding::State::NextPiece(const char** bytes) {
  while (!Failed()) {
    while (!inOrderNext && work.Count() < 2 * threads) {
      std::unique_ptr<Piece> piece = Recycled(spare);
      Cut cut = CutPiece(input, blocks, *piece);
      if (cut == Cut::kHanded) {
        work.Hand(std::move(piece));
        continue;
      }
      spare = std::move(piece);
      inOrderNext = cut == Cut::kInOrder;
      break;
    }
    if (Failed()) return 0;
    if (work.Count() == 0) {
      // Every piece is taken: the file is read, or the rest goes in order.
      mode = inOrderNext ? Mode::kInOrder : Mode::kEnded;
      inOrderNext = false;
      skip = 0;
      return 0;
    }
    std::unique_ptr<Piece> piece = work.TakeOldest();
    bool apart = true;
    // A block that does not end where the next magic stands may end at a
    // later one: it is decoded again here with the next piece joined on.
    for (int joins = 0; joins < kMaxJoins && !piece->whole && piece->block && piece->bitTo != 0;
         ++joins) {
      std::unique_ptr<Piece> next;
      if (work.Count() > 0) {
        next = work.TakeOldest();
      } else if (blocks.active) {
        next = std::make_unique<Piece>();
        CutBlock(input, blocks, *next);
      }
      if (!next || !JoinBlocks(*piece, *next)) break;
      DecodePiece(*piece, joinedWork);
      apart = false;
    }
    if (!TakePiece(*piece, taken)) {
      GoInOrder(*piece);
      return 0;
    }
    if (apart) ++piecesDecodedApart;
    sawStream = true;
    if (piece->out.empty()) {
      spare = std::move(piece);
      continue;
    }
    current = std::move(piece);
    *bytes = current->out.data();
    return current->out.size();
  }
  return 0;
}

// A cut after or inside the failed piece was no boundary, or the piece is no
// plain stream data: its stream is decoded again from its start, in order,
// past what was handed out of it already.
void Bzip2Decoding::State::GoInOrder(const Piece& failed) {
  while (work.Count() > 0) work.TakeOldest();
  blocks.active = false;
  inOrderNext = false;
  skip = failed.block && taken.stream == failed.streamStart ? taken.written : 0;
  input.Restart(failed.streamStart);
  taken = {};
  mode = Mode::kInOrder;
}

// Decodes the stream at the input's front through to its end and throws
// what it decodes away; the input is left after the stream. libbz2 hands
// out a block's bytes before it compares the block's CRC, so a stream to be
// decoded in order is checked this way before any of it is handed out.
int Bzip2Decoding::State::CheckStream() {
  bz_stream check{};
  int code = BZ2_bzDecompressInit(&check, 0, 0);
  while (code == BZ_OK) {
    input.Fill(1);
    if (Failed()) break;
    check.next_in = const_cast<char*>(input.Data());
    check.avail_in = static_cast<unsigned>(input.Size());
    check.next_out = out.data();
    check.avail_out = static_cast<unsigned>(out.size());
    code = BZ2_bzDecompress(&check);
    input.Skip(input.Size() - check.avail_in);
    if (code == BZ_OK && input.AtEnd() && check.avail_out > 0) code = BZ_UNEXPECTED_EOF;
  }
  BZ2_bzDecompressEnd(&check);
  return code;
}

// What follows a stream decoded in order that ended with code: false when
// decoding in order goes on no further.
bool Bzip2Decoding::State::EndStreamInOrder(int code) {
  if (Failed()) return false;
  // Bytes after the last complete stream that are no stream are ignored,
  // as bzip2 itself ignores them.
  if (code == BZ_DATA_ERROR_MAGIC && sawStream) {
    mode = Mode::kEnded;
    return false;
  }
  if (code != BZ_STREAM_END) {
    decodeFailure = Bzip2ErrorText(code);
    return false;
  }
  return true;
}

// The next bytes of the streams decoded in order; 0 when decoding in order
// stops, and mode says what comes next.
std::size_t Bzip2Decoding::State::NextInOrder(const char** bytes) {
  if (out.empty()) out.resize(kReadSize);
  while (!Failed()) {
    if (!inStream) {
      if (input.Fill(1) == 0) {
        if (!Failed()) mode = Mode::kEnded;
        return 0;
      }
      if (checkedOnly) {
        uint64_t start = input.Offset();
        if (!EndStreamInOrder(CheckStream())) return 0;
        input.Restart(start);
      }
      stream = bz_stream{};
      int code = BZ2_bzDecompressInit(&stream, 0, 0);
      if (code != BZ_OK) {
        decodeFailure = Bzip2ErrorText(code);
        return 0;
      }
      inStream = true;
    }
    input.Fill(1);
    if (Failed()) return 0;
    stream.next_in = const_cast<char*>(input.Data());
    stream.avail_in = static_cast<unsigned>(input.Size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<unsigned>(out.size());
    int code = BZ2_bzDecompress(&stream);
    input.Skip(input.Size() - stream.avail_in);
    std::size_t made = 0;
    if (code == BZ_OK || code == BZ_STREAM_END) made = out.size() - stream.avail_out;
    std::size_t left = static_cast<std::size_t>(std::min<uint64_t>(skip, made));
    skip -= left;
    if (code == BZ_OK && input.AtEnd() && stream.avail_out > 0) code = BZ_UNEXPECTED_EOF;
    if (code != BZ_OK) {
      BZ2_bzDecompressEnd(&stream);
      inStream = false;
      // What was made before the end of the data or a failure is not
      // handed out.
      if (!EndStreamInOrder(code)) return 0;
      sawStream = true;
      skip = 0;
      // Where a stream header follows, pieces can be cut again.
      if (input.Fill(kStreamHeaderSize) >= kStreamHeaderSize && IsStreamStart(input.Data())) {
        mode = Mode::kPieces;
      }
    }
    if (Failed()) return 0;
    if (made > left) {
      *bytes = out.data() + left;
      return made - left;
    }
    if (mode != Mode::kInOrder) return 0;
  }
  return 0;
}

Bzip2Decoding::Bzip2Decoding(HANDLE file, bool checkedOnly)
    : state_(std::make_unique<State>(file, checkedOnly)) {
  piecesDecodedApart = 0;
}

Bzip2Decoding::~Bzip2Decoding() = default;

std::size_t Bzip2Decoding::Next(const char** bytes) { return state_->Next(bytes); }

const std::string& Bzip2Decoding::ReadFailure() const { return state_->readFailure; }

const std::string& Bzip2Decoding::DecodeFailure() const { return state_->decodeFailure; }

namespace {

void Decompress(Conversion& job) {
  Bzip2Decoding decoding(job.in, false);
  const char* bytes = nullptr;
  while (std::size_t size = decoding.Next(&bytes)) {
    if (!WriteBlock(job, bytes, size)) return;
  }
  if (!decoding.ReadFailure().empty()) {
    job.failure = "cannot read it: " + decoding.ReadFailure();
  } else if (!decoding.DecodeFailure().empty()) {
    job.failure = decoding.DecodeFailure();
  }
}

// Why a conversion failed; no reason when it did not.
struct ConversionFailure {
  std::string reason;
  bool opening = false;  // the input could not be opened
};

// Converts input into the file output, made anew; on failure nothing is
// left of it. The input is left as it is.
ConversionFailure ConvertInto(const std::string& input, const std::string& output,
                              void (*convert)(Conversion&)) {
  Conversion job;
  job.in = CreateFileA(input.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (job.in == INVALID_HANDLE_VALUE) return {LastErrorText(), true};
  job.out = CreateFileA(output.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (job.out == INVALID_HANDLE_VALUE) {
    job.failure = "cannot create " + Shown(output) + ": " + LastErrorText();
  } else {
    convert(job);
    if (!CloseHandle(job.out) && job.failure.empty()) {
      job.failure = "cannot write the result: " + LastErrorText();
    }
  }
  CloseHandle(job.in);
  if (!job.failure.empty()) DeleteFileA(output.c_str());
  return {job.failure, false};
}

// Converts path into path + suffix, written under a temporary name beside it
// and moved into place once complete. The input is left as it is.
ConversionFailure ConvertBeside(const std::string& path, const char* suffix,
                                void (*convert)(Conversion&)) {
  std::string target = path + suffix;
  std::string part = target + kPartSuffix;
  ConversionFailure failure = ConvertInto(path, part, convert);
  if (failure.reason.empty() &&
      !MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    failure = {"cannot move the result to " + Shown(target) + ": " + LastErrorText(), false};
    DeleteFileA(part.c_str());
  }
  return failure;
}

void ReportConversionFailure(const char* verb, const std::string& path,
                             const ConversionFailure& failure) {
  std::string line =
      "Error : Cannot " + std::string(verb) + " " + Shown(path) + " : " + failure.reason;
  ReportFailure(failure.opening ? line + "\n" : line + "; the file is left as it was\n");
}

// Runs the conversion from path into path + suffix; the input is removed
// only when the output is complete and in place.
void Convert(const std::string& path, const char* suffix, void (*convert)(Conversion&),
             const char* verb) {
  ConversionFailure failure = ConvertBeside(path, suffix, convert);
  if (!failure.reason.empty()) {
    ReportConversionFailure(verb, path, failure);
    return;
  }
  DeleteFileA(path.c_str());
}

}  // namespace

struct CompressWhileWriting::State {
  std::string part;
  Conversion job;
  std::unique_ptr<ChunkCompressor> compressor;
  bool created = false;
  bool finished = false;
};

CompressWhileWriting::CompressWhileWriting(const std::string& compressedPath)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.part = compressedPath;
  state.job.out = CreateFileA(state.part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  state.created = state.job.out != INVALID_HANDLE_VALUE;
  if (state.created) state.compressor = std::make_unique<ChunkCompressor>(state.job);
}

CompressWhileWriting::~CompressWhileWriting() {
  State& state = *state_;
  state.compressor.reset();
  if (state.job.out != INVALID_HANDLE_VALUE) CloseHandle(state.job.out);
  if (state.created && !state.finished) DeleteFileA(state.part.c_str());
}

void CompressWhileWriting::Add(const char* bytes, std::size_t count) {
  State& state = *state_;
  if (state.compressor && state.job.failure.empty()) state.compressor->Add(bytes, count);
}

void CompressWhileWriting::Finish() {
  State& state = *state_;
  if (!state.compressor) return;
  state.compressor->Finish();
  state.compressor.reset();
  bool closed = CloseHandle(state.job.out);
  state.job.out = INVALID_HANDLE_VALUE;
  state.finished = closed && state.job.failure.empty();
}

void Compress_File(const std::string& path) {
  Print("Compressing " + Shown(path) + "...\n");
  ProgressLine progress("Compressing", SizeForProgress(path));
  Convert(path, ".bz2", Compress, "compress");
}

void CompressNewArchive(const std::string& target) {
  std::string fresh = NewArchivePath(target);
  std::string compressed = NewCompressedPath(target);
  Print("Compressing " + Shown(target) + "...\n");
  // It is there complete when it could be made while the archive was packed.
  if (!FileExists(compressed)) {
    ProgressLine progress("Compressing", SizeForProgress(fresh));
    ConversionFailure failure = ConvertInto(fresh, compressed, Compress);
    if (!failure.reason.empty()) {
      ReportConversionFailure("compress", target, failure);
      PlaceNewArchive(fresh, target);  // complete, if uncompressed
      return;
    }
  }
  PrintRenaming(target + ".bz2", target);
  PlaceNewArchive(compressed, target);
  DeleteFileA(fresh.c_str());
}

void UnCompress_File(const std::string& path) {
  Print("UnCompressing " + Shown(path) + "...\n");
  ProgressLine progress("Decompressing", SizeForProgress(path));
  Convert(path, ".out", Decompress, "decompress");
}

int32_t PiecesDecodedApart() { return piecesDecodedApart; }

bool is_BZ2(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char start[2] = {};
  DWORD got = 0;
  ReadFile(file, start, 2, &got, nullptr);
  CloseHandle(file);
  return got == 2 && start[0] == 'B' && start[1] == 'Z';
}

void Toggle_Compressed(bool on) { compression = on; }

