// Message boxes: the buttons each kind has, and our own box that the window
// system shows: its keys, pointer, layout, look and picture.
// VORELPACK_REGENERATE_GOLDEN=1 writes its golden images anew (on purpose only).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gdi/gdi.h"
#include "testapi.h"
#include "user/boxwindow.h"

namespace {

using win32::user::BoxView;

// ButtonsOf gives the type's buttons in order, the default index from MB_DEFBUTTONn and the Escape
// answer; a default number past the button count falls back to the first button, and
// Abort/Retry/Ignore has no Escape answer, 0.
TEST(MessageBoxButtons, EachKindHasItsButtonsDefaultAndEscapeAnswer) {
  struct Case {
    UINT type;
    std::vector<int> ids;
    int returnAnswer;
    int escapeAnswer;
  };
  const Case cases[] = {
      {MB_OK, {IDOK}, IDOK, IDOK},
      {MB_OK | MB_DEFBUTTON2, {IDOK}, IDOK, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK, IDCANCEL},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_ICONHAND, {IDABORT, IDRETRY, IDIGNORE}, IDABORT, 0},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {IDYES, IDNO, IDCANCEL}, IDNO, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, IDYES, IDNO},
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES, IDNO},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, {IDRETRY, IDCANCEL}, IDCANCEL, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    win32::BoxButtons b = win32::ButtonsOf(c.type);
    std::vector<int> ids;
    // Only the first count entries of buttons are read.
    for (int i = 0; i < b.count; ++i) ids.push_back(b.buttons[i].id);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(b.buttons[b.defaultIndex].id, c.returnAnswer);
    EXPECT_EQ(b.escapeAnswer, c.escapeAnswer);
  }
}

// Each key goes through BoxKey, where 0 means the box stays open. Return and Space answer the
// focused button, which starts as the default; Tab, Shift+Tab and the arrow keys move the focus
// and wrap around; Escape gives the Escape answer, or nothing when there is none; 'A' does
// nothing.
TEST(OwnMessageBox, KeysAnswerAsOnWindows) {
  struct Key {
    int key;
    bool shift;
  };
  struct Case {
    UINT type;
    std::vector<Key> keys;
    int answer;  // after the last key; every earlier key leaves the box open
  };
  const Case cases[] = {
      {MB_OK, {{VK_RETURN, false}}, IDOK},
      {MB_OK, {{VK_ESCAPE, false}}, IDOK},
      {MB_OKCANCEL, {{VK_ESCAPE, false}}, IDCANCEL},
      {MB_YESNO, {{VK_ESCAPE, false}}, IDNO},
      {MB_YESNOCANCEL, {{VK_ESCAPE, false}}, IDCANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {{VK_RETURN, false}}, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {{VK_RETURN, false}}, IDIGNORE},
      {MB_ABORTRETRYIGNORE, {{VK_ESCAPE, false}, {'A', false}, {VK_RETURN, false}}, IDABORT},
      {MB_YESNOCANCEL, {{VK_TAB, false}, {VK_TAB, false}, {VK_RETURN, false}}, IDCANCEL},
      {MB_YESNOCANCEL, {{VK_TAB, true}, {VK_SPACE, false}}, IDCANCEL},
      {MB_YESNO, {{VK_RIGHT, false}, {VK_RIGHT, false}, {VK_RETURN, false}}, IDYES},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, {{VK_LEFT, false}, {VK_RETURN, false}}, IDRETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type << ", " << std::dec << c.keys.size()
                                    << " keys");
    BoxView view = win32::user::LayOutBox("Text", "Caption", c.type);
    // Every key but the last must leave the box open.
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
      EXPECT_EQ(win32::user::BoxKey(view, c.keys[i].key, c.keys[i].shift), 0) << "key " << i;
    }
    EXPECT_EQ(win32::user::BoxKey(view, c.keys.back().key, c.keys.back().shift), c.answer);
  }
}

// A press on a button both presses and focuses it; releasing elsewhere drops the press with no
// answer, a press off every button does nothing, and press and release on the same button, even at
// its last inside pixel, answer its id. BoxClose gives the Escape answer, 0 when there is none.
TEST(OwnMessageBox, AButtonAnswersWhenPressedAndReleasedOnIt) {
  BoxView view = win32::user::LayOutBox("Save the changes?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION);
  // The rectangles are in button order, so for Yes/No/Cancel index 1 is No and index 2 is Cancel.
  const RECT no = view.buttonRects[1], cancel = view.buttonRects[2];
  EXPECT_EQ(win32::user::BoxPointer(view, true, no.left + 2, no.top + 2), 0);
  EXPECT_EQ(view.pressed, 1);
  EXPECT_EQ(view.focused, 1);
  EXPECT_EQ(win32::user::BoxPointer(view, false, cancel.left + 2, cancel.top + 2), 0) << "released elsewhere";
  EXPECT_EQ(view.pressed, -1);
  EXPECT_EQ(win32::user::BoxPointer(view, true, 2, 2), 0) << "not on a button";
  EXPECT_EQ(win32::user::BoxPointer(view, false, 2, 2), 0);
  win32::user::BoxPointer(view, true, no.right - 1, no.bottom - 1);
  EXPECT_EQ(win32::user::BoxPointer(view, false, no.right - 1, no.bottom - 1), IDNO);
  EXPECT_EQ(win32::user::BoxClose(view), IDCANCEL);
  BoxView yesNo = win32::user::LayOutBox("Sure?", "Ask", MB_YESNO);
  EXPECT_EQ(win32::user::BoxClose(yesNo), IDNO);
  BoxView abortRetry = win32::user::LayOutBox("Failed", "Disk", MB_ABORTRETRYIGNORE);
  EXPECT_EQ(win32::user::BoxClose(abortRetry), 0) << "the box stays, as Escape does nothing";
}

// A look as the tool's window gives it in the dark skin: its font, and its
// window background, text and button colours.
win32::backend::BoxLook DarkSkinLook() {
  win32::backend::BoxLook look;
  look.fontFace = "ARIAL";
  look.fontHeight = 15;
  look.coloured = true;
  look.background = RGB(36, 39, 46);
  look.text = RGB(210, 214, 222);
  look.buttonFace = RGB(70, 76, 88);
  return look;
}

// In a window's look the box is drawn in its colours, every other shade
// mixed from them, and laid out in its font.
TEST(OwnMessageBox, AWindowsLookGivesTheBoxItsColoursAndFont) {
  const win32::backend::BoxLook look = DarkSkinLook();
  BoxView own = win32::user::LayOutBox("Sure?", "Ask", MB_YESNO);
  // The same box laid out twice, once with the box's own look and once with the dark look, so
  // their sizes can be compared.
  BoxView dark = win32::user::LayOutBox("Sure?", "Ask", MB_YESNO, look);
  EXPECT_GT(dark.lineHeight, own.lineHeight) << "15 pixels high, not the box's own 12";
  const std::vector<std::uint32_t> pixels = win32::user::PaintBox(dark);
  // Pixels are row-major with width pixels per row; ColourOf turns a backend pixel back into a
  // COLORREF.
  auto at = [&](int x, int y) { return win32::gdi::ColourOf(pixels[static_cast<std::size_t>(y) * dark.width + x]); };
  EXPECT_EQ(at(2, 2), look.background);
  const RECT no = dark.buttonRects[1];  // not focused: the default is Yes
  EXPECT_EQ(at(no.left + 2, no.top + 2), look.buttonFace);
  int textPixels = 0;
  // Counts text-coloured pixels on the first text line, from where the text starts to the box's
  // right edge.
  for (int y = dark.textAt.y; y < dark.textAt.y + dark.lineHeight; ++y) {
    for (int x = dark.textAt.x; x < dark.width; ++x) textPixels += at(x, y) == look.text;
  }
  EXPECT_GT(textPixels, 10) << "the text in the window's text colour";
  const RECT yes = dark.buttonRects[0];
  // Yes is focused as the default, and its focus frame at the button's corner is drawn in the text
  // colour.
  EXPECT_EQ(at(yes.left, yes.top), look.text) << "the focus frame";
  // The bottom band is a colour mixed from the background: different from it, but less than 30
  // apart in red.
  const COLORREF band = at(2, dark.height - 2);
  EXPECT_NE(band, look.background);
  EXPECT_LT(GetRValue(band) - GetRValue(look.background), 30) << "the band is a shade of the background";
}

// Long paragraphs wrap at spaces, "\r\n" ends a line like "\n", an empty line is kept, and a word
// wider than a line moves to a line of its own.
TEST(OwnMessageBox, LongTextIsWrappedInsideTheBox) {
  std::string word(120, 'W');
  std::string text = "A first paragraph that is much too long to stand on one line of a message box, so "
                     "it is wrapped at its spaces.\r\n\nThen " + word;
  BoxView view = win32::user::LayOutBox(text.c_str(), "Wrapped", MB_OK | MB_ICONEXCLAMATION);
  ASSERT_GE(view.lines.size(), 6u);
  std::string joined;
  for (const std::string& line : view.lines) joined += line + "|";
  EXPECT_NE(joined.find(" wrapped at its spaces.||Then|WWW"), std::string::npos)
      << "the empty paragraph stays; a word wider than a line starts a line: " << joined;
  // No carriage return survives into any line.
  EXPECT_EQ(joined.find('\r'), std::string::npos);
  // However long the text, the width stays within the sum shown, 512 pixels.
  EXPECT_LE(view.width, 14 + 32 + 12 + 440 + 14);
  EXPECT_GT(view.lineHeight, 0);
  // The button strip starts below the last text line, and every button lies within the strip and
  // inside the box.
  EXPECT_GE(view.stripTop, view.textAt.y + view.lineHeight * static_cast<int>(view.lines.size()));
  for (int i = 0; i < view.buttons.count; ++i) {
    EXPECT_GE(view.buttonRects[i].top, view.stripTop);
    EXPECT_LE(view.buttonRects[i].right, view.width);
    EXPECT_LE(view.buttonRects[i].bottom, view.height);
  }
}

// The pictures of our box, against golden images.
TEST(OwnMessageBox, DrawsAsTheGoldenImagesAndLeavesNoGdiObjectBehind) {
  // Each case names a golden PNG, the box's text, caption and type, the code page its bytes are
  // read in, and a look, empty for the box's own.
  struct Case {
    const char* file;
    const char* text;
    const char* caption;
    UINT type;
    const char* codePage;
    win32::backend::BoxLook look;
  };
  const Case cases[] = {
      {"messagebox-question-yesnocancel.png", "Save the changes to the picture before closing?", "VorelPackTool",
       MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, "1252", {}},
      {"messagebox-warning-ok.png", "Could not register new window", "Vorel`s Graphic System Error",
       MB_OK | MB_ICONWARNING, "1252", {}},
      {"messagebox-error-abortretryignore-long.png",
       "The file could not be read: the disk is not ready, or the file is in use by another program. "
       "Put the disk in the drive and try again.\n\nC:\\Pictures\\Holidays\\Beach.vps",
       "Read error", MB_ABORTRETRYIGNORE | MB_ICONERROR, "1252", {}},
      {"messagebox-information-greek.png", "\xC7 \xE5\xE9\xEA\xFC\xED\xE1 \xE1\xF0\xEF\xE8\xE7\xEA\xE5\xFD\xF4\xE7\xEA\xE5.",
       "\xD0\xEB\xE7\xF1\xEF\xF6\xEF\xF1\xDF\xE1", MB_OK | MB_ICONINFORMATION, "1253", {}},
      {"messagebox-dark-skin-yesno.png",
       "Are you sure you want to close this application ?\nAny unsaved progress will be lost..",
       "Closing VorelGUI application", MB_YESNO | MB_ICONWARNING, "1252", DarkSkinLook()},
  };
  // Only the exact value "1" turns on writing; any other value, or none, compares against the
  // stored images.
  const char* regenerate = std::getenv("VORELPACK_REGENERATE_GOLDEN");
  bool write = regenerate != nullptr && std::string(regenerate) == "1";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The code page must be set before layout since the text bytes are read in it; it is removed
    // after the loop so later tests see none.
    setenv("VORELPACK_CODEPAGE", c.codePage, 1);
    // Laying out and painting must free every GDI object they make.
    std::size_t live = win32::gdi::LiveObjectCount();
    BoxView view = win32::user::LayOutBox(c.text, c.caption, c.type, c.look);
    std::vector<std::uint32_t> pixels = win32::user::PaintBox(view);
    EXPECT_EQ(win32::gdi::LiveObjectCount(), live);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(view.width) * view.height);
    const std::string golden = std::string(GRAPHICS_GOLDEN_DIR) + "/" + c.file;
    if (write) {
      ASSERT_TRUE(headless::WritePng(golden, pixels, view.width, view.height));
      // When writing, the image is stored and the comparison for this case is skipped.
      continue;
    }
    std::vector<std::uint32_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(headless::ReadPng(golden, &expected, &width, &height)) << golden;
    ASSERT_EQ(view.width, width);
    ASSERT_EQ(view.height, height);
    // On a mismatch this run's image is written to the temp directory and named in the failure,
    // and the loop goes on with the next case.
    if (pixels != expected) {
      std::string saved = (std::filesystem::temp_directory_path() / c.file).string();
      headless::WritePng(saved, pixels, view.width, view.height);
      ADD_FAILURE() << "the box differs from " << golden << "; this run's image: " << saved;
    }
  }
  unsetenv("VORELPACK_CODEPAGE");
  // A writing run ends as skipped, so it is never counted as a pass.
  if (write) GTEST_SKIP() << "wrote the golden images";
}

}  // namespace
