// The job script reader: the whole script is read into a table of lines
// before it runs, and handed out one line at a time.
#pragma once

#include <cstdint>
#include <string>

void ReadScript(const std::string& fileName);
bool ScriptEOF();
void ContinueScript();
std::string ReturnScriptLine();
std::string ReturnScriptLineln();
uint32_t GetScriptSize();
uint32_t GetScriptPointer();
uint32_t GetScriptProgress();
std::string GetScriptError();
void ClearScript();
