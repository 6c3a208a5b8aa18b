// The association writer over the classes root: the keys and values it
// leaves in the store file, what counts as an existing association, and the
// messages and result when the store cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTest.h"
#include "association.h"
#include "testapi.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

using apptest::kStoreHeader;

class AssociationTest : public apptest::AppTest {
 protected:
  // C:\Tools\VorelPack, the program registered below, is a file of the test's
  // own folder.
  void SetUp() override {
    AppTest::SetUp();
    headless::Reset();
    setenv("VORELPACK_DRIVE_C", folder.path().c_str(), 1);
    WriteFile(folder.path() / "Tools" / "VorelPack", "");
  }
  void TearDown() override {
    unsetenv("VORELPACK_DRIVE_C");
    headless::Reset();
    AppTest::TearDown();
  }

  static bool WriteVrp() {
    return WriteAssociation(".vrp", "C:\\Tools\\VorelPack", "Extract", "Vorel Packed File", "C:\\Tools\\vrp.ico");
  }
  static bool WriteVrjob() {
    return WriteAssociation(".vrjob", "C:\\Tools\\VorelPack", "Execute Job", "VorelPacked Job",
                            "C:\\Tools\\vrjob.ico");
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const headless::MessageBoxRecord& box : headless::MessageBoxes()) {
      EXPECT_EQ(box.caption, " ");
      EXPECT_EQ(box.flags, static_cast<unsigned>(MB_OK));
      texts.push_back(box.text);
    }
    return texts;
  }
};

TEST_F(AssociationTest, BothAssociationsGiveTheirKeysAndValuesAndWritingAgainChangesNothing) {
  EXPECT_FALSE(AssociationExists(".vrp"));
  ASSERT_TRUE(WriteVrp());
  ASSERT_TRUE(WriteVrjob());
  const std::string expected = apptest::BothAssociations("C:\\Tools\\");
  EXPECT_EQ(ReadFile(Store()), expected);
  EXPECT_TRUE(AssociationExists(".vrp"));
  EXPECT_TRUE(AssociationExists(".VRJOB"));

  ASSERT_TRUE(WriteVrjob());
  ASSERT_TRUE(WriteVrp());
  EXPECT_EQ(ReadFile(Store()), expected);
  EXPECT_TRUE(Boxes().empty());
}

// Names of files are the file system's bytes (UTF-8 here): they are stored
// and read back as they are, whatever the code page of the program's texts.
// Bytes that are no UTF-8 cannot be kept as they are, so they are refused,
// never stored changed.
TEST_F(AssociationTest, NamesComeBackByteForByteAndNamesTheStoreCannotKeepAreRefused) {
  const std::string greek = "/home/Φάκελος με κενά/bin\\";
  const std::string accented = "C:\\Téléchargements\\";
  for (const char* codePage : {"1252", "1253"}) {
    setenv("VORELPACK_CODEPAGE", codePage, 1);
    for (const std::string& named : {greek, accented}) {
      SCOPED_TRACE(named + " in code page " + codePage);
      ASSERT_TRUE(
          WriteAssociation(".vrp", named + "VorelPack", "Extract", "Vorel Packed File", named + "vrp.ico"));
      EXPECT_NE(ReadFile(Store()).find("@=\"" + apptest::Escaped(named) + "vrp.ico,0\"\n"), std::string::npos);
      HKEY key = nullptr;
      ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".vrp\\shell\\Extract\\command", 0, KEY_READ, &key),
                ERROR_SUCCESS);
      char text[512] = "";
      DWORD size = sizeof text;
      EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size), ERROR_SUCCESS);
      RegCloseKey(key);
      EXPECT_EQ(std::string(text), "\"" + named + "VorelPack\" %1");
    }
  }
  unsetenv("VORELPACK_CODEPAGE");

  const std::string before = ReadFile(Store());
  const std::string latin1 = "C:\\caf\xE9\\";
  EXPECT_FALSE(WriteAssociation(".vrp", latin1 + "VorelPack", "Extract", "Vorel Packed File", latin1 + "vrp.ico"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(ReadFile(Store()), before);
}

TEST_F(AssociationTest, AnEmptyIconPathGivesTheIconValueOfItsIndexAlone) {
  ASSERT_TRUE(WriteAssociation(".vrp", "C:\\Tools\\VorelPack", "Extract", "Vorel Packed File", ""));
  EXPECT_NE(ReadFile(Store()).find("[HKEY_CLASSES_ROOT\\.vrp\\DefaultIcon]\n@=\",0\"\n"), std::string::npos);
}

TEST_F(AssociationTest, AKeyWithoutValuesCountsAsAnAssociation) {
  EnsureKey(HKEY_CLASSES_ROOT, ".other");
  EXPECT_EQ(ReadFile(Store()), std::string(kStoreHeader) + "[HKEY_CLASSES_ROOT\\.other]\n\n");
  EXPECT_TRUE(AssociationExists(".other"));
  EXPECT_FALSE(AssociationExists(".vrp"));
  EXPECT_TRUE(Boxes().empty());
}

// A registered command whose program is gone cannot open anything, so its
// type counts as not associated; a command is looked at as the system starts
// it: the program is its first word, quoted or not, and must be a file.
TEST_F(AssociationTest, ATypeWhoseCommandNamesAMissingProgramIsNotAssociated) {
  const fs::path spaced = folder.path() / "a folder";
  WriteFile(spaced / "VorelPack", "");
  WriteFile(folder.path() / "plain", "");
  const std::string there = fs::canonical(spaced).string() + "\\VorelPack";
  const std::string plain = fs::canonical(folder.path() / "plain").string();
  struct Case {
    std::string command;
    bool associated;
  };
  const Case cases[] = {
      {"\"" + there + "\" %1", true},
      {plain + " %1", true},
      {plain, true},
      {"\"" + there + "\"", true},
      {"\"" + there + "-gone\" %1", false},
      {"\"" + plain + "-gone\" %1", false},
      {plain + "-gone %1", false},
      {"\"" + fs::canonical(spaced).string() + "\" %1", false},  // a folder is no program
      {fs::canonical(spaced).string() + "\\VorelPack %1", false},  // unquoted, the blank ends it
      {"", false},
      {"\"\" %1", false},
      {"viewer %1", true},  // a bare name is found by the system's search, not here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    SetKeyText(HKEY_CLASSES_ROOT, ".vrp\\shell", "", "Extract");
    SetKeyText(HKEY_CLASSES_ROOT, ".vrp\\shell\\Extract\\command", "", c.command);
    EXPECT_EQ(AssociationExists(".vrp"), c.associated);
  }
  // Without a default verb the command of "open" is the one started.
  SetKeyText(HKEY_CLASSES_ROOT, ".vrjob\\shell", "", "");
  SetKeyText(HKEY_CLASSES_ROOT, ".vrjob\\shell\\open\\command", "", "\"" + there + "-gone\" %1");
  EXPECT_FALSE(AssociationExists(".vrjob"));
  SetKeyText(HKEY_CLASSES_ROOT, ".vrjob\\shell\\open\\command", "", "\"" + there + "\" %1");
  EXPECT_TRUE(AssociationExists(".vrjob"));
  EXPECT_TRUE(Boxes().empty());
}

// A failed write leaves the reason of its first failing call as the last
// error, for the caller to tell.
TEST_F(AssociationTest, AClassesRootThatCannotBeWrittenFailsWithoutAMessage) {
  WriteFile(folder.path() / "store", "a file where the store's folder should be");
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WriteVrp());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(AssociationExists(".vrp"));
  EXPECT_TRUE(Boxes().empty());
}

// The extension's key exists, so it opens, but no change can be saved: every
// step tells its error, nothing is written, and the result is a failure.
TEST_F(AssociationTest, StepsThatFailAfterTheKeyOpenedAreEachToldAndMakeTheResultAFailure) {
  SetKeyText(HKEY_CLASSES_ROOT, ".vrp", "", "Other Program's File");
  const std::string before = ReadFile(Store());
  fs::create_directories(Store().string() + ".tmp/inside");  // the store's temporary file cannot be made
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WriteVrp());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Error RegSetValueEx set description", "Error RegCreateKeyEx",
                                               "Error RegCreateKeyEx", "Error RegCreateKeyEx",
                                               "Error RegCreateKeyEx"}));
  EXPECT_EQ(ReadFile(Store()), before);
}

TEST_F(AssociationTest, AValueThatCannotBeSetOnAnOpenedSubkeyIsTold) {
  ASSERT_TRUE(WriteVrp());
  const std::string before = ReadFile(Store());
  fs::create_directories(Store().string() + ".tmp/inside");
  SetKeyText(HKEY_CLASSES_ROOT, ".vrp\\DefaultIcon", "", "C:\\elsewhere.ico,0");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error RegSetValueEx"});
  EXPECT_EQ(ReadFile(Store()), before);
}

}  // namespace
