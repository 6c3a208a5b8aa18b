// What the packer prints about names and fields it did not choose: a hostile
// archive or file name must not reach the terminal as control sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Internals.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Le32;
using testsupport::ReadFile;
using testsupport::RecordBytes;
using testsupport::TempDir;
using testsupport::WriteFile;

// Flushes first so buffered output reaches the capture; pairs with a CaptureStdout call.
std::string Captured() {
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// Any byte from 0x80 up also counts, so output fed only escaped names must be pure printable ASCII
// plus line feeds.
bool HasControlBytes(const std::string& printed) {
  for (unsigned char c : printed) {
    if (c != '\n' && (c < 0x20 || c == 0x7F || c >= 0x80)) return true;
  }
  return false;
}

TEST(Messages, ControlCharactersAndBytesThatAreNoUtf8AreEscaped) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // Well-formed UTF-8 passes through unchanged. Control characters, the C1 character encoded as c2
  // 9b, and malformed, overlong, surrogate or out-of-range sequences are shown as \xNN, one per
  // byte.
  const Case cases[] = {
      {"plain path with blanks", "docs\\a b.txt", "docs\\a b.txt"},
      {"Greek letters", "\xcf\x83\xce\xb7\xce\xbc.txt", "\xcf\x83\xce\xb7\xce\xbc.txt"},
      {"four-byte character", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"escape sequence", "\x1b[31mred", "\\x1b[31mred"},
      {"line feed, tab, carriage return", "a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd"},
      {"NUL and DEL", std::string("\0\x7f", 2), "\\x00\\x7f"},
      {"C1 control character", "\xc2\x9b" "2J", "\\xc2\\x9b" "2J"},
      {"lone high bytes", "\xe9t\xe9\xff", "\\xe9t\\xe9\\xff"},
      {"sequence cut short", "a\xce", "a\\xce"},
      {"overlong form", "\xc0\xaf", "\\xc0\\xaf"},
      {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.text), c.shown);
  }
}

TEST(Messages, ArchiveNamesAndHeaderFieldsAreShownEscapedAndFilesKeepTheirNames) {
  TempDir dir;
  ResetInternals();
  // An escape sequence inside a real entry name: the message must escape it, yet the file on disk
  // must keep the exact name.
  const std::string title = "\x1b]0;owned\x07.txt";
  // Header fields holding ESC, 0x9b and NUL, so the printed header lines must show them escaped.
  std::string header = std::string("\x1b[\x9b\0", 4) + Le32(0) + Le32(3);
  // The second name climbs out of the target folder and must fail to write. The last record
  // declares more data than the five bytes that follow.
  WriteFile("x.vrp", header + RecordBytes(title, "a") + RecordBytes("..\\\x1b[2J", "x") +
                         Le32(9) + Le32(5) + "\xc2\x9b" "1mZ" + "short");
  ::testing::internal::CaptureStdout();
  unpackfiles("x.vrp");
  std::string printed = Captured();
  EXPECT_FALSE(HasControlBytes(printed)) << printed;
  EXPECT_NE(printed.find("\\x1b[\nPassword protection = \\x9b\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Could not write `..\\\\x1b[2J`"), std::string::npos) << printed;
  EXPECT_NE(printed.find("the data of \\xc2\\x9b1mZ ends early"), std::string::npos) << printed;
  // Escaping is only for display; the extracted file is named by the raw bytes.
  EXPECT_EQ(ReadFile(title), "a");
}

TEST(Messages, SourceNamesAreShownEscapedWhenPacking) {
  TempDir dir;
  ResetInternals();
  // A source that does not exist, whose name holds a clear-screen sequence, so the open failure is
  // reported with that name.
  system_add_file("gone\x1b[2J.txt", "gone.txt", 0);
  ::testing::internal::CaptureStdout();
  pack2files("x.vrp");
  std::string printed = Captured();
  EXPECT_FALSE(HasControlBytes(printed)) << printed;
  EXPECT_NE(printed.find("Cannot Open File gone\\x1b[2J.txt! "), std::string::npos) << printed;
}

}  // namespace
