// Scratch folders for the fuzz targets.
#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace fuzzing {

// A fresh, empty folder below the system's temporary folder, made once per
// process; every run of a target works inside it.
const std::filesystem::path& ScratchRoot();

// Removes everything inside the folder, leaving the folder itself.
void EmptyFolder(const std::filesystem::path& folder);

// Every path below root (relative, with '/'), folders included.
std::set<std::string> ListingOf(const std::filesystem::path& root);

// Writes bytes to a file, replacing it.
void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size);

// A file's bytes; fails the run when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// Aborts the run with the message: the fuzzer records the input.
[[noreturn]] void Fail(const std::string& message);

}  // namespace fuzzing
