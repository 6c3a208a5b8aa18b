// The layer's system services on the headless backend.
#include <gtest/gtest.h>

#include "services.h"
#include "testapi.h"

namespace {

class ServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    ResetWindowState();
  }
  void TearDown() override {
    headless::Reset();
    ResetWindowState();
  }
};

TEST_F(ServicesTest, AskUserAddsTheFlagsOfItsThreeWords) {
  struct Case {
    const char* buttons;
    const char* icon;
    const char* modality;
    unsigned flags;
  };
  const Case cases[] = {
      {"OK", "", "", MB_OK},
      {"ok/cancel", "X", "", MB_OKCANCEL | MB_ICONHAND},
      {"Abort/Retry/Ignore", "!", "system", MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_SYSTEMMODAL},
      {"YES/NO/CANCEL", "i", "Application", MB_YESNOCANCEL | MB_ICONASTERISK | MB_TASKMODAL},
      {"yes/no", "?", "", MB_YESNO | MB_ICONQUESTION},
      {"RETRY/CANCEL", "?", "SYSTEM", MB_RETRYCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL},
      {"maybe", "", "", MB_OK},
      {"YES / NO", "x?", "MODAL", MB_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    headless::Reset();
    AskUser("The caption", "The text", c.buttons, c.icon, c.modality);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    const auto& box = headless::MessageBoxes()[0];
    EXPECT_EQ(box.flags, c.flags);
    EXPECT_EQ(box.caption, "The caption");
    EXPECT_EQ(box.text, "The text");
  }
}

TEST_F(ServicesTest, AskUserAnswersWithTheWordOfTheResult) {
  const std::pair<int, const char*> cases[] = {
      {IDOK, "ok"},         {IDCANCEL, "cancel"}, {IDABORT, "abort"}, {IDRETRY, "retry"},
      {IDIGNORE, "ignore"}, {IDYES, "yes"},       {IDNO, "no"},       {0, ""},
      {8, ""},              {-1, ""},
  };
  for (const auto& [result, word] : cases) {
    SCOPED_TRACE(result);
    headless::AnswerMessageBox(result);
    EXPECT_EQ(AskUser("Ask", "Sure?", "yes/no", "?", ""), word);
  }
}

}  // namespace
