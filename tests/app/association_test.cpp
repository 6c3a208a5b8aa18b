// The association writer over the classes root: the keys and values it
// leaves in the store file, what counts as an existing association, and the
// messages and result when the store cannot be written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "association.h"
#include "testapi.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

const char kHeader[] = "Windows Registry Editor Version 5.00\n\n";

// The store text of one association as the tool writes it for C:\Tools\.
std::string Written(const std::string& extension, const std::string& verb, const std::string& description,
                    const std::string& icon) {
  const std::string key = "[HKEY_CLASSES_ROOT\\" + extension;
  return key + "]\n@=\"" + description + "\"\n\n" +
         key + "\\DefaultIcon]\n@=\"" + icon + ",0\"\n\n" +
         key + "\\shell]\n@=\"" + verb + "\"\n\n" +
         key + "\\shell\\" + verb + "]\n\n" +
         key + "\\shell\\" + verb + "\\command]\n@=\"\\\"C:\\\\Tools\\\\VorelPack\\\" %1\"\n\n";
}

const std::string kVrjob = Written(".vrjob", "Execute Job", "VorelPacked Job", "C:\\\\Tools\\\\vrjob.ico");
const std::string kVrp = Written(".vrp", "Extract", "Vorel Packed File", "C:\\\\Tools\\\\vrp.ico");

class AssociationTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    setenv("XDG_DATA_HOME", (folder.path() / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder.path() / "config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder.path() / "system").c_str(), 1);
    setenv("VORELPACK_REGISTRY", Store().c_str(), 1);
  }
  void TearDown() override {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "VORELPACK_REGISTRY"}) {
      unsetenv(name);
    }
    headless::Reset();
  }
  fs::path Store() const { return folder.path() / "store" / "registry.reg"; }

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

  testsupport::TempDir folder;
};

TEST_F(AssociationTest, BothAssociationsGiveTheirKeysAndValuesAndWritingAgainChangesNothing) {
  EXPECT_FALSE(AssociationExists(".vrp"));
  ASSERT_TRUE(WriteVrp());
  ASSERT_TRUE(WriteVrjob());
  const std::string expected = kHeader + kVrjob + kVrp;
  EXPECT_EQ(ReadFile(Store()), expected);
  EXPECT_TRUE(AssociationExists(".vrp"));
  EXPECT_TRUE(AssociationExists(".VRJOB"));

  ASSERT_TRUE(WriteVrjob());
  ASSERT_TRUE(WriteVrp());
  EXPECT_EQ(ReadFile(Store()), expected);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AssociationTest, AnEmptyIconPathGivesTheIconValueOfItsIndexAlone) {
  ASSERT_TRUE(WriteAssociation(".vrp", "C:\\Tools\\VorelPack", "Extract", "Vorel Packed File", ""));
  EXPECT_NE(ReadFile(Store()).find("[HKEY_CLASSES_ROOT\\.vrp\\DefaultIcon]\n@=\",0\"\n"), std::string::npos);
}

TEST_F(AssociationTest, AKeyWithoutValuesCountsAsAnAssociation) {
  EnsureKey(HKEY_CLASSES_ROOT, ".other");
  EXPECT_EQ(ReadFile(Store()), std::string(kHeader) + "[HKEY_CLASSES_ROOT\\.other]\n\n");
  EXPECT_TRUE(AssociationExists(".other"));
  EXPECT_FALSE(AssociationExists(".vrp"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AssociationTest, AClassesRootThatCannotBeWrittenFailsWithoutAMessage) {
  WriteFile(folder.path() / "store", "a file where the store's folder should be");
  EXPECT_FALSE(WriteVrp());
  EXPECT_FALSE(AssociationExists(".vrp"));
  EXPECT_TRUE(Boxes().empty());
}

// The extension's key exists, so it opens, but no change can be saved: every
// step tells its error, nothing is written, and the result is a failure.
TEST_F(AssociationTest, StepsThatFailAfterTheKeyOpenedAreEachToldAndMakeTheResultAFailure) {
  SetKeyText(HKEY_CLASSES_ROOT, ".vrp", "", "Other Program's File");
  const std::string before = ReadFile(Store());
  fs::create_directories(Store().string() + ".tmp/inside");  // the store's temporary file cannot be made
  EXPECT_FALSE(WriteVrp());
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
