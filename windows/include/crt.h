// The C runtime calls that take a path. On Windows the runtime's own
// functions already take Windows paths (and, with the packer's UTF-8 code
// page, its names as bytes).
#pragma once

#include <cstdio>

namespace crt {

inline std::FILE* fopen(const char* path, const char* mode) { return std::fopen(path, mode); }
inline int rename(const char* oldPath, const char* newPath) { return std::rename(oldPath, newPath); }
inline int remove(const char* path) { return std::remove(path); }

}  // namespace crt
