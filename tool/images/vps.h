// The .vps picture reader. A file is a stream of 8-bit characters: anything,
// an id header "*...=id*", then a body in the dialect the id names ("vps":
// bracket commands; "vps1": bracket header, "&", packed letter commands;
// "vps2": as "vps1" plus coordinates written as raw bytes). The body sizes a
// rectangle, fills it with a background colour and paints single pixels in a
// current colour, at the store's load origin. The LENGTH, WIDTH, background
// and current colour carry over from one file to the next.
#pragma once

#include <cstddef>
#include <string>

#include "store.h"

// Reads current directory + "\" + name + ".vps" into the store at the load
// origin and registers it as name.
void LoadVps(const std::string& name);
// LoadVps of a file already in memory: the bytes stand for its content.
void LoadVpsBytes(const std::string& name, const unsigned char* data, std::size_t size);

// Splits a command text at "(", ",", "." and ")" into the store's token table.
void SplitCommand(const std::string& text);
// The same into any table.
void SplitCommandInto(const std::string& text, TokenTable& table);

// Read the body of the file being read, one per dialect.
void ReadVpsText();
void ReadVps1();
void ReadVps2();

// Format limits: longer ids and command texts keep their first characters.
constexpr std::size_t VPS_ID_LIMIT = 40;
constexpr std::size_t VPS_COMMAND_LIMIT = 100;
