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
  void SetUp() override {
    AppTest::SetUp();
    headless::Reset();
  }
  void TearDown() override {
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
