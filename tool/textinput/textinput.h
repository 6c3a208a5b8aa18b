// Text fields: the editors that take over the keyboard and the pointer while
// a text box is edited, the text memory that offers completions, and the
// popup list behind the text actions menu. They draw straight onto the
// window through the framework's colours and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the editors share: the fields' own paste buffer, which lives for the
// whole program, and the advanced editor's field while an edit runs.
struct TextFieldState {
  std::string pasteBuffer;
  std::int32_t blinkPeriod = 0;      // idle rounds
  std::int32_t modifierTimeout = 0;  // idle rounds
  std::int32_t pause = 0;            // milliseconds slept per idle round
  bool changed = false;              // ApplyKeyAt removed a character inside the text
  std::int32_t caret = 0;            // characters before the caret
  std::int32_t firstVisible = 0;     // 1-based; 0 for an empty text
  std::int32_t lastVisible = 0;
  std::int32_t visibleWidth = 0;
  std::string text;
  bool password = false;
  std::int32_t boxX1 = 0, boxY1 = 0, boxX2 = 0, boxY2 = 0;
};

extern TextFieldState textFieldState;

// Puts the state back as it is at program start (for tests).
void ResetTextFieldState();

// ---- Editors ----
// The print position is where the text starts; width is the box's width.
// Returns the text when the user leaves the field.
std::string EditText(const std::string& text, std::int32_t width, bool password);
std::string EditTextBasic(const std::string& text, std::int32_t width, bool password);
std::string EditTextAdvanced(const std::string& text, std::int32_t width, bool password);

std::string ApplyKeyAt(const std::string& text, const std::string& key, std::int32_t caret);
std::string ShiftKey(const std::string& key);
void SkipRepeats(const std::string& key);
// Mode 1 shows the held modifiers and the key at the bottom-right corner;
// mode -1 erases that display.
void ShowKeyCombination(std::int32_t mode, bool shift, bool control, bool alt, const std::string& key);

// ---- The advanced editor's visible range ----
// Character positions are 1-based; first 0 counts as 1 and a last beyond
// the text as its length.
std::int32_t TextWidthRange(const std::string& text, std::int32_t first, std::int32_t last);
void DrawTextRange(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t first, std::int32_t last);
void RedrawField();
void InitVisibleRange(const std::string& text, std::int32_t width);
void FirstVisibleFromLast(std::int32_t limit);
void LastVisibleFromFirst(std::int32_t limit);
void ScrollRight();
void ScrollLeft();
void KeepCaretVisible();
void WordLeft();
void WordRight();

// ---- Text memory ----
void TextMemory(const std::string& command, const std::string& argument);
std::string FastTextSuggestion(const std::string& typed);
std::string RemoveGreekAccents(const std::string& text);
// Forgets every remembered text (for tests).
void ResetTextMemory();
// The remembered texts, entry 1 first.
std::vector<std::string> TextMemoryEntries();

// ---- Popup list and text actions ----
std::int32_t PopupList(std::int32_t x, std::int32_t y, std::int32_t count, const std::vector<std::string>& items);
void TextActionsMenu(std::int32_t x, std::int32_t y, std::string& text);
// The text with ASCII and Greek capitals lowered; a sigma that ends a word
// becomes the final sigma.
std::string LowerCaseText(const std::string& text);
