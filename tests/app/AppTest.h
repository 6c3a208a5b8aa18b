// Fresh XDG folders and a store file for every test of the association tool,
// the store text the tool writes, and running the built tool.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"

namespace apptest {

class AppTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Store() const { return folder.path() / "store" / "registry.reg"; }

  testsupport::TempDir folder;
};

// A text as the store file writes it between quotes.
std::string Escaped(const std::string& text);

// The store file holding the tool's two associations for a start directory
// (ending in its separator), and the part of one of them.
std::string AssociationText(const std::string& extension, const std::string& verb, const std::string& description,
                            const std::string& startDirectory);
std::string BothAssociations(const std::string& startDirectory);
extern const char kStoreHeader[];

struct Run {
  int status = -1;  // -1: killed after the time limit, or no normal end
  std::string errors;  // its standard error
  std::string output;  // its standard output
};

// Runs a program in a folder with these variables added to the environment
// ("NAME=value", or "NAME" to remove one), killing it after the time limit.
Run RunProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
               const std::vector<std::string>& environment, int timeoutSeconds = 60);

// The pixels of a PNG file; empty when it cannot be read.
std::vector<std::uint32_t> PngPixels(const std::filesystem::path& png);

// Starts a program as RunProgram does, without waiting; its process id.
int StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 const std::vector<std::string>& environment, const std::filesystem::path& output = "/dev/null");
// Waits for the program's end, killing it after the time limit; its status
// or -1.
int FinishProgram(int pid, int timeoutSeconds = 60);

// Puts the packer (a link to the built one) and the two icons into folder,
// as the build and an installation place them beside the tool.
void PlaceBesideTool(const std::filesystem::path& folder);

// The value of a key of a desktop entry, as written; "" when it has none.
std::string EntryLine(const std::string& entry, const std::string& key);
// The arguments of an Exec value for one file, read as a launcher reads
// them: the value's escapes, then the quoting of arguments, then the field
// code %f.
std::vector<std::string> ExecArguments(const std::string& exec, const std::string& file);

// Compares a PNG with the golden image of that name beside the tests, or
// makes it the golden image when VORELPACK_REGENERATE_GOLDEN=1.
void ExpectGolden(const std::filesystem::path& png, const std::string& goldenName);

}  // namespace apptest
