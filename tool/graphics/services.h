// The layer's system services: a message box driven by words, paths,
// programs, power, time, the clipboard and a few text helpers.
#pragma once

#include <cstdint>
#include <string>

#include "graphics.h"

// ---- Messages and identity ----
std::string AskUser(const std::string& caption, const std::string& text, const std::string& buttons,
                    const std::string& icon, const std::string& modality);
