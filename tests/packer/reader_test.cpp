// The archive reader decoding bzip2 data as it reads, on the worker
// threads, as extraction, -list and -test read compressed archives.
#include <gtest/gtest.h>

#include <bzlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Internals.h"
#include "InternalsReader.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ArchiveBytes;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::WriteFile;

// One stream at the block size (1 to 9, hundreds of kB).
std::string Bzip2(const std::string& data, int blockSize = 9) {
  std::vector<char> out(data.size() + data.size() / 100 + 600);
  auto size = static_cast<unsigned>(out.size());
  int code = BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                      static_cast<unsigned>(data.size()), blockSize, 0, 0);
  EXPECT_EQ(code, BZ_OK);
  return std::string(out.data(), size);
}

std::string TextLike(std::size_t size, unsigned seed) {
  static const char* const kWords[] = {"archive ", "packer ", "file ", "stream ", "block ",
                                       "the ",     "of ",     "and ",  "data\n",  "folder "};
  std::mt19937 random(seed);
  std::string text;
  while (text.size() < size) text += kWords[random() % (sizeof kWords / sizeof *kWords)];
  text.resize(size);
  return text;
}

// Our own compressed form of the bytes: a stream per chunk.
std::string OwnCompressed(const std::string& data) {
  WriteFile("own", data);
  testing::internal::CaptureStdout();
  Compress_File("own");
  testing::internal::GetCapturedStdout();
  std::string compressed = ReadFile("own.bz2");
  fs::remove("own.bz2");
  return compressed;
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetInternals(); }
  void TearDown() override {
    SetWorkerThreads(0);
    ResetInternals();
  }
  TempDir dir_;
};

// Everything the reader gives, in the pieces Next hands out.
std::string ReadAll(ArchiveReader& reader) {
  std::string bytes;
  const char* piece = nullptr;
  while (std::size_t got = reader.Next(1000, &piece)) bytes.append(piece, got);
  return bytes;
}

// Bytes with long runs and without: more than one output buffer's worth.
std::string Sample(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; bytes.size() < size; ++i) {
    bytes += std::to_string(i * 7919 % 1000) + (i % 50 == 0 ? std::string(300, 'x') : " ");
  }
  bytes.resize(size);
  return bytes;
}

TEST_F(ReaderTest, DecodesStreamAfterStreamOnEveryThreadCountAndFindsEveryDamage) {
  const std::string first = Sample(200000);
  const std::string second = "the second stream";
  const std::string stream1 = Bzip2(first);
  const std::string stream2 = Bzip2(second);
  std::string wrongChecksum = stream2;
  wrongChecksum[wrongChecksum.size() - 2] ^= 0x10;
  const std::string text = TextLike(3 * kBzip2ChunkSize + 1000, 7);
  const std::string own = OwnCompressed(text);
  const std::string blocks = Bzip2(text, 1);
  struct Case {
    const char* what;
    std::string file;
    std::string decoded;  // what is read before the end or the failure
    std::string failure;
  };
  const Case cases[] = {
      {"one stream", stream1, first, ""},
      {"two streams", stream1 + stream2, first + second, ""},
      {"a stream per chunk, as we compress", own, text, ""},
      {"one stream of many blocks", blocks, text, ""},
      {"bytes after the last stream that are no stream", stream2 + "garbage!", second, ""},
      {"a stream cut short", stream1.substr(0, stream1.size() - 5), "",
       "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"a wrong stream checksum", wrongChecksum, "", "the compressed data is damaged (BZ_DATA_ERROR)"},
      {"no stream at all", "BZ", "", "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"damage at the start", "BZh9" + std::string(40, 'q'), "",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
  };
  for (const Case& c : cases) {
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + ", threads " + std::to_string(threads));
      SetWorkerThreads(threads);
      WriteFile("a.vrp", c.file);
      ArchiveReader reader("a.vrp");
      reader.DecodeBzip2();
      std::string decoded = ReadAll(reader);
      EXPECT_EQ(reader.DecodeFailure(), c.failure);
      EXPECT_EQ(reader.ReadFailure(), "");
      if (c.failure.empty()) {
        EXPECT_TRUE(decoded == c.decoded);
      } else {
        EXPECT_EQ(DamageText(reader, "a.vrp", "ignored"), "Damaged archive a.vrp : " + c.failure);
      }
    }
  }
}

// What libbz2, decoding in order, hands out before it reports the damage:
// the bytes of a block go out before the block's CRC is compared.
std::string Libbz2HandsOutBeforeTheDamage(const std::string& file) {
  bz_stream stream{};
  EXPECT_EQ(BZ2_bzDecompressInit(&stream, 0, 0), BZ_OK);
  stream.next_in = const_cast<char*>(file.data());
  stream.avail_in = static_cast<unsigned>(file.size());
  std::string out;
  int code = BZ_OK;
  while (code == BZ_OK) {
    char buffer[4096];
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    code = BZ2_bzDecompress(&stream);
    if (code == BZ_OK || code == BZ_STREAM_END) out.append(buffer, sizeof buffer - stream.avail_out);
  }
  BZ2_bzDecompressEnd(&stream);
  EXPECT_EQ(code, BZ_DATA_ERROR);
  return out;
}

bool IsPrefix(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

TEST_F(ReaderTest, NoByteOfADamagedBlockIsHandedOut) {
  // One stream of blocks of 100 kB. A bit flipped inside a later block's
  // data often makes it decode to wrong bytes that only its CRC tells apart;
  // the first three such flips from the middle of the stream on are tried.
  const std::string text = TextLike(600000, 3);
  const std::string stream = Bzip2(text, 1);
  std::vector<std::string> damages;
  for (std::size_t offset = stream.size() / 2; offset < stream.size() && damages.size() < 3;
       offset += 7) {
    std::string damaged = stream;
    damaged[offset] ^= 1;
    if (!IsPrefix(Libbz2HandsOutBeforeTheDamage(damaged), text)) damages.push_back(damaged);
  }
  ASSERT_EQ(damages.size(), 3u);
  for (std::size_t i = 0; i < damages.size(); ++i) {
    for (int32_t threads : {1, 2}) {
      SCOPED_TRACE("damage " + std::to_string(i) + ", threads " + std::to_string(threads));
      SetWorkerThreads(threads);
      WriteFile("a.vrp", damages[i]);
      ArchiveReader reader("a.vrp");
      reader.DecodeBzip2();
      std::string decoded = ReadAll(reader);
      EXPECT_EQ(reader.DecodeFailure(), "the compressed data is damaged (BZ_DATA_ERROR)");
      EXPECT_TRUE(IsPrefix(decoded, text)) << "bytes of the damaged block were handed out";
      EXPECT_GT(decoded.size(), 0u) << "the blocks before the damage are handed out";
    }
  }
}

// Listing and testing read a compressed archive as extraction does: its
// streams are decoded apart, side by side.
TEST_F(ReaderTest, ListingAndTestingDecodeTheStreamsApart) {
  const std::string big = TextLike(2 * kBzip2ChunkSize, 5);
  WriteFile("x.vrp", OwnCompressed(ArchiveBytes(2) + RecordBytes("a.txt", "abc") +
                                   RecordBytes("big.txt", big)));
  // A file of one stream first, so that the count of pieces decoded apart
  // stands at 1 when the archive is read.
  WriteFile("one", OwnCompressed("one stream"));
  testing::internal::CaptureStdout();
  UnCompress_File("one");
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(PiecesDecodedApart(), 1);

  SetWorkerThreads(2);
  testing::internal::CaptureStdout();
  TestArchive("x.vrp");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Testing x.vrp, compressed with bzip2\n2 files, " + std::to_string(3 + big.size()) +
                " bytes: no damage found\n");
  EXPECT_EQ(PiecesDecodedApart(), 3);
  testing::internal::CaptureStdout();
  ListArchive("x.vrp");
  std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_NE(listing.find("  big.txt\n"), std::string::npos) << listing;
  EXPECT_EQ(PiecesDecodedApart(), 3);
  EXPECT_EQ(FailureCount(), 0);
}

}  // namespace
