// Keyboard and mouse: key names instead of codes, the English and Greek
// layouts, a small line editor, the pointer and its shape, and two Greek text
// helpers. Greek letters are single bytes of code page 1253.
#pragma once

#include <cstdint>
#include <string>

#include "graphics.h"

std::string KeyName(std::int32_t virtualKey);
std::string WaitKey();
std::string PollKey();
void WaitForKey(const std::string& name);
std::string ReadTextLine();

std::string DetectKeyboardLayout();
std::string KeyboardLayout();
void SetKeyboardLayout(const std::string& word);

std::string GreekAccent(const std::string& text);
std::string GreekUpperCase(const std::string& text);

std::int32_t MouseX();
std::int32_t MouseY();
void SetMousePosition(std::int32_t x, std::int32_t y);
void SetMouseCursor(const std::string& wordOrFile);
