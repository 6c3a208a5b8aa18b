// The archive reader decoding bzip2 data as it reads, as -list and -test
// read compressed archives.
#include <gtest/gtest.h>

#include <bzlib.h>

#include <string>
#include <vector>

#include "InternalsReader.h"
#include "TempDir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

std::string Bzip2(const std::string& data) {
  std::vector<char> out(data.size() + data.size() / 100 + 600);
  auto size = static_cast<unsigned>(out.size());
  int code = BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(data.data()),
                                      static_cast<unsigned>(data.size()), 9, 0, 0);
  EXPECT_EQ(code, BZ_OK);
  return std::string(out.data(), size);
}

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

TEST(ArchiveReader, DecodesStreamAfterStreamAndFindsEveryDamage) {
  const std::string first = Sample(200000);
  const std::string second = "the second stream";
  const std::string stream1 = Bzip2(first);
  const std::string stream2 = Bzip2(second);
  std::string wrongChecksum = stream2;
  wrongChecksum[wrongChecksum.size() - 2] ^= 0x10;
  struct Case {
    const char* what;
    std::string file;
    std::string decoded;  // what is read before the end or the failure
    std::string failure;
  };
  const Case cases[] = {
      {"one stream", stream1, first, ""},
      {"two streams", stream1 + stream2, first + second, ""},
      {"bytes after the last stream that are no stream", stream2 + "garbage!", second, ""},
      {"a stream cut short", stream1.substr(0, stream1.size() - 5), "",
       "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"a wrong stream checksum", wrongChecksum, "", "the compressed data is damaged (BZ_DATA_ERROR)"},
      {"no stream at all", "BZ", "", "the compressed data ends early (BZ_UNEXPECTED_EOF)"},
      {"damage at the start", "BZh9" + std::string(40, 'q'), "",
       "the compressed data is damaged (BZ_DATA_ERROR)"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    WriteFile("a.vrp", c.file);
    ArchiveReader reader("a.vrp");
    reader.DecodeBzip2();
    std::string decoded = ReadAll(reader);
    EXPECT_EQ(reader.DecodeFailure(), c.failure) << c.what;
    EXPECT_EQ(reader.ReadFailure(), "") << c.what;
    if (c.failure.empty()) {
      EXPECT_EQ(decoded, c.decoded) << c.what;
    } else {
      EXPECT_EQ(DamageText(reader, "a.vrp", "ignored"), "Damaged archive a.vrp : " + c.failure)
          << c.what;
    }
  }
}

}  // namespace
