/*
 * Turns Windows-form paths into host paths: a drive letter maps to a directory taken from the
 * environment, and every backslash becomes a slash.
 */
#include <cctype>
#include <cstdlib>
#include <string>

#include "internal.h"

namespace win32 {

namespace {

bool StartsWithDrive(const char* path) {
  return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::string DriveDirectory(char letter) {
  std::string variable = "VORELPACK_DRIVE_";
  // Either case of the letter reads the same variable.
  variable += static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const char* mapped = std::getenv(variable.c_str());
  if (mapped == nullptr || *mapped == '\0') return "/";
  std::string directory = mapped;
  // The slash lets HostPath append the rest at once: with the variable set to /srv/c, "C:\a\b"
  // gives "/srv/c/a/b".
  if (directory.back() != '/') directory += '/';
  return directory;
}

}  // namespace

std::string HostPath(const char* windowsPath) {
  std::string host;
  const char* rest = windowsPath;
  if (StartsWithDrive(windowsPath)) {
    host = DriveDirectory(windowsPath[0]);
    rest = windowsPath + 2;
    // "C:\x" and "C:x" both mean x in the drive's directory.
    while (*rest == '\\' || *rest == '/') ++rest;
  }
  for (; *rest != '\0'; ++rest) host += (*rest == '\\') ? '/' : *rest;
  return host;
}

}  // namespace win32
