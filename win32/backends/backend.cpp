// Chooses the backend once, by VORELPACK_BACKEND.
#include "backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../user/user.h"

namespace win32::backend {

const Backend& Current() {
  // The static is set on the first call only, so VORELPACK_BACKEND is read once and later changes
  // to it are ignored.
  static const Backend* chosen = [] {
    const char* name = std::getenv("VORELPACK_BACKEND");
    if (name == nullptr || name[0] == '\0' || std::strcmp(name, "sdl") == 0) return &sdl;
    if (std::strcmp(name, "headless") == 0) return &headless;
    // An unset or empty variable also selects sdl, with no warning.
    std::fprintf(stderr, "VORELPACK_BACKEND=%s is neither sdl nor headless; using sdl\n", name);
    return &sdl;
  }();
  return *chosen;
}

}  // namespace win32::backend

namespace win32::user {
const backend::Backend& Backend() { return backend::Current(); }
}  // namespace win32::user
