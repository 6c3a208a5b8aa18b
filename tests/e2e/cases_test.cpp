// Runs the packer on every case folder below cases/: the folder "in" becomes
// the working directory, "args" holds one argument a line, and the run must
// print "stdout" byte for byte, end with the status in "status" (0 when
// missing) and leave exactly the files of "out". With
// VORELPACK_REGENERATE=1 a run writes its results back as the expectations,
// to be read over before they are committed.
//
// With VORELPACK_E2E_WINDOWS_EXE naming the Windows build of the packer, the
// same cases run that program under wine (VORELPACK_E2E_WINE, by default
// "wine", with WINEPREFIX set): drive C: is wine's system drive there, so the
// cases' C: becomes V:, mapped to the working folder; wine's wording of a
// system error becomes Windows' own; a case folder holding a file
// "linux-only" (its reason inside) is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "PackerRun.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::TreeOf;
using testsupport::WriteFile;

const char* WindowsProgram() { return std::getenv("VORELPACK_E2E_WINDOWS_EXE"); }

// The drive the cases name, and the one they get under wine.
constexpr char kCaseDrive[] = "C:\\";
constexpr char kWineDrive[] = "V:\\";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// What a case expects, for the drive the program sees.
std::string ForDrive(const std::string& text) {
  return WindowsProgram() != nullptr ? Replaced(text, kCaseDrive, kWineDrive) : text;
}

// Wine's texts for system errors where they differ from Windows'.
std::string AsOnWindows(std::string text) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"File not found.", "The system cannot find the file specified."},
      {"Path not found.", "The system cannot find the path specified."},
      {"Access denied.", "Access is denied."},
  };
  for (const auto& [wine, windows] : kTexts) text = Replaced(text, wine, windows);
  return text;
}

// Job scripts are the files that name the drive.
bool NamesDrive(const fs::path& file) {
  return file.extension() == ".vrjob" || file.filename() == "script.txt";
}

using RunResult = e2e::SpawnedRun;

// Runs the packer in the working directory with C: mapped to it.
RunResult RunPacker(const std::vector<std::string>& arguments) {
  setenv("VORELPACK_DRIVE_C", fs::current_path().c_str(), 1);
  std::vector<std::string> words = {VORELPACK_BINARY};
  if (WindowsProgram() != nullptr) {
    const char* wine = std::getenv("VORELPACK_E2E_WINE");
    words = {wine != nullptr ? wine : "wine", WindowsProgram()};
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix != nullptr) {
      fs::path drive = fs::path(prefix) / "dosdevices" / "v:";
      fs::remove(drive);
      fs::create_directory_symlink(fs::current_path(), drive);
    }
  }
  words.insert(words.end(), arguments.begin(), arguments.end());
  RunResult result = e2e::Spawn(words, fs::current_path());
  unsetenv("VORELPACK_DRIVE_C");
  if (WindowsProgram() != nullptr) result.out = AsOnWindows(result.out);
  return result;
}

std::vector<std::string> ArgumentsOf(const fs::path& file) {
  std::vector<std::string> arguments;
  if (!fs::exists(file)) return arguments;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) arguments.push_back(line);
  return arguments;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(E2E_CASES_DIR)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Regenerate(const fs::path& caseDir, const RunResult& result, const fs::path& workDir) {
  WriteFile(caseDir / "stdout", result.out);
  if (result.status != 0) {
    WriteFile(caseDir / "status", std::to_string(result.status) + "\n");
  } else {
    fs::remove(caseDir / "status");
  }
  fs::remove_all(caseDir / "out");
  for (const auto& [name, bytes] : TreeOf(workDir)) WriteFile(caseDir / "out" / name, bytes);
}

class PackerCase : public ::testing::TestWithParam<std::string> {};

TEST_P(PackerCase, PrintsWritesAndEndsAsExpected) {
  fs::path caseDir = fs::path(E2E_CASES_DIR) / GetParam();
  if (WindowsProgram() != nullptr && fs::exists(caseDir / "linux-only")) {
    GTEST_SKIP() << "Linux only: " << ReadFile(caseDir / "linux-only");
  }
  TempDir work;
  if (fs::exists(caseDir / "in")) {
    fs::copy(caseDir / "in", work.path(), fs::copy_options::recursive);
    for (const auto& [name, bytes] : TreeOf(work.path())) {
      if (NamesDrive(name)) WriteFile(work.path() / name, ForDrive(bytes));
    }
  }
  RunResult result = RunPacker(ArgumentsOf(caseDir / "args"));
  fs::current_path(work.path());
  if (std::getenv("VORELPACK_REGENERATE") != nullptr) Regenerate(caseDir, result, work.path());

  EXPECT_EQ(result.out, ForDrive(ReadFile(caseDir / "stdout")));
  EXPECT_EQ(result.err, "");
  int expectedStatus = fs::exists(caseDir / "status") ? std::stoi(ReadFile(caseDir / "status")) : 0;
  EXPECT_EQ(result.status, expectedStatus);
  std::map<std::string, std::string> expectedTree;
  if (fs::exists(caseDir / "out")) expectedTree = TreeOf(caseDir / "out");
  for (auto& [name, bytes] : expectedTree) {
    if (NamesDrive(name)) bytes = ForDrive(bytes);
  }
  EXPECT_EQ(TreeOf(work.path()), expectedTree);
}

// The case help-option holds what -help prints; its other spellings print
// the same, and any other first argument that begins with '-' is an option.
TEST(Options, EverySpellingOfHelpPrintsTheUsage) {
  TempDir work;
  RunResult help = RunPacker({"-help"});
  EXPECT_EQ(help.status, 0);
  for (const char* spelling : {"--help", "-h", "-HELP", "--HELP"}) {
    RunResult run = RunPacker({spelling});
    EXPECT_EQ(run.out, help.out) << spelling;
    EXPECT_EQ(run.status, 0) << spelling;
  }
  std::size_t usage = help.out.find("Usage:");
  ASSERT_NE(usage, std::string::npos);
  for (const char* mistyped : {"-", "--list", "-tset", "-lists"}) {
    RunResult run = RunPacker({mistyped, "x.vrp"});
    std::string expected = help.out.substr(0, usage) + "Unknown option " + mistyped + "\n" +
                           help.out.substr(usage);
    EXPECT_EQ(run.out, expected) << mistyped;
    EXPECT_EQ(run.status, 2) << mistyped;
  }
  EXPECT_TRUE(TreeOf(work.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PackerCase, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
