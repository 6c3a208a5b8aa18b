// Text fields: the editors that take over the keyboard and the pointer while
// a text box is edited, the text memory that offers completions, and the
// popup list behind the text actions menu. They draw straight onto the
// window through the framework's colours and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- Editors ----
// The print position is where the text starts; width is the box's width.
// Returns the text when the user leaves the field.
std::string EditText(const std::string& text, std::int32_t width, bool password);
std::string EditTextBasic(const std::string& text, std::int32_t width, bool password);
std::string EditTextAdvanced(const std::string& text, std::int32_t width, bool password);

// ---- Text memory ----
void TextMemory(const std::string& command, const std::string& argument);
std::string FastTextSuggestion(const std::string& typed);
std::string RemoveGreekAccents(const std::string& text);

// ---- Popup list and text actions ----
std::int32_t PopupList(std::int32_t x, std::int32_t y, std::int32_t count, const std::vector<std::string>& items);
void TextActionsMenu(std::int32_t x, std::int32_t y, std::string& text);
