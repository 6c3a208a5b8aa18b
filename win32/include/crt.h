// The C runtime calls that take a path, accepting Windows-form paths. On
// Windows these are the runtime's own functions.
#pragma once

#include <cstdio>

namespace crt {

std::FILE* fopen(const char* path, const char* mode);
int rename(const char* oldPath, const char* newPath);
int remove(const char* path);

}  // namespace crt
