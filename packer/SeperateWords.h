// The word splitter: cuts a script line into numbered words, kept in 256
// word slots (slot 0 the whole line, slots 1 ... n the words).
#pragma once

#include <cstdint>
#include <string>

int32_t seperate_words(const std::string& line);
std::string get_memory(int32_t slot);
void set_memory(int32_t slot, const std::string& text);
void set_delimeter(int32_t position, char character);
signed char get_delimeter(int32_t position);
void set_delimeter_num(int32_t count);
void default_delimeter_setup();
// Puts the splitter back in its state at program start.
void ResetWordSplitter();
