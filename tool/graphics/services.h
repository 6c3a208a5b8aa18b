// The layer's system services: a message box driven by words, paths,
// programs, power, time, the clipboard and a few text helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics.h"

// ---- Messages and identity ----
std::string AskUser(const std::string& caption, const std::string& text, const std::string& buttons,
                    const std::string& icon, const std::string& modality);
void ShowUnitBanner();
std::string UnitVersion();
std::string OpenFileDialog();

// ---- Paths and programs ----
std::string FileNamePart(const std::string& path, const std::string& kind);
HANDLE StartProcess(const std::string& program, const std::string& parameters, std::int32_t showCode, bool wait);
bool RunHiddenAndWait(const std::string& commandLine, bool hidden);
void RunProgram(const std::string& commandLine, const std::string& showWord);
void OpenFolder(const std::string& path);

// ---- Computer ----
void ShutdownComputer();
void RestartComputer();
void LogOff();
bool SetPrivilege(const std::string& privilege, bool enable);
std::int32_t IsSlowMachine();
std::int32_t BootMode();
void DetachConsole();

// ---- Time ----
std::uint32_t TickCount();
void Wait(std::uint32_t milliseconds);
// Waits at most that long, and less when input for the window arrives
// first; true when it did.
bool WaitForInput(std::uint32_t milliseconds);
void GetDate(std::int16_t& day, std::int16_t& dayOfWeek, std::int16_t& month, std::int16_t& year);
void GetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second, std::int16_t& millisecond);
void BeepSound(std::uint32_t frequency, std::uint32_t duration);

// ---- Clipboard ----
bool CopyToClipboard(const std::string& text);
std::string PasteFromClipboard();

// ---- Text helpers ----
bool TextEquals(const std::string& a, const std::string& b);
std::string RemoveChar(const std::string& text, char character);
std::string IntToText(std::int32_t value);
void SortTexts(std::vector<std::string>& texts);
