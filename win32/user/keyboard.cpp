// The name of the current keyboard layout: Windows keyboard layout
// identifiers from the desktop's XKB layout names.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../kernel/internal.h"

namespace {

struct LayoutId {
  const char* xkb;
  DWORD id;
};

constexpr LayoutId kLayouts[] = {
    {"us", 0x0409}, {"gb", 0x0809}, {"gr", 0x0408}, {"de", 0x0407}, {"fr", 0x040C}, {"it", 0x0410},
    {"es", 0x040A}, {"pt", 0x0816}, {"br", 0x0416}, {"nl", 0x0413}, {"be", 0x080C}, {"ch", 0x0807},
    {"at", 0x0C07}, {"se", 0x041D}, {"no", 0x0414}, {"dk", 0x0406}, {"fi", 0x040B}, {"is", 0x040F},
    {"ie", 0x1809}, {"ca", 0x1009}, {"pl", 0x0415}, {"cz", 0x0405}, {"sk", 0x041B}, {"hu", 0x040E},
    {"ro", 0x0418}, {"bg", 0x0402}, {"hr", 0x041A}, {"si", 0x0424}, {"rs", 0x0C1A}, {"ru", 0x0419},
    {"ua", 0x0422}, {"by", 0x0423}, {"tr", 0x041F}, {"il", 0x040D}, {"ara", 0x0401}, {"jp", 0x0411},
    {"kr", 0x0412}, {"cn", 0x0804}, {"tw", 0x0404}, {"lt", 0x0427}, {"lv", 0x0426}, {"ee", 0x0425},
};

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The layout of a group in an XKB layout list such as "us,gr".
std::string LayoutOfGroup(const std::string& layouts, int group) {
  std::vector<std::string> names = Split(layouts, ',');
  return group >= 0 && static_cast<std::size_t>(group) < names.size() ? names[static_cast<std::size_t>(group)]
                                                                       : names[0];
}

// The X server's current layout: the layout list of its XKB rule names and
// the keyboard's current group; empty when there is no X server.
std::string XkbLayout() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return "";
  std::string layouts;
  Atom rules = XInternAtom(display, "_XKB_RULES_NAMES", True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (rules != None && XGetWindowProperty(display, DefaultRootWindow(display), rules, 0, 1024, False, XA_STRING,
                                          &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 8) {
    // rules, model, layout, variant, options: texts ending in zero bytes
    std::vector<std::string> fields = Split(std::string(reinterpret_cast<char*>(data), count), '\0');
    if (fields.size() > 2) layouts = fields[2];
  }
  if (data != nullptr) XFree(data);
  XkbStateRec state{};
  int group = XkbGetState(display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
  XCloseDisplay(display);
  return layouts.empty() ? "" : LayoutOfGroup(layouts, group);
}

// The console keyboard setting of the system, its first layout.
std::string SystemLayout() {
  std::ifstream settings("/etc/default/keyboard");
  const std::string key = "XKBLAYOUT=";
  for (std::string line; std::getline(settings, line);) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return LayoutOfGroup(value, 0);
  }
  return "";
}

bool IsIdentifier(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The identifier of an XKB layout name, or of the identifier itself; empty
// when the name is unknown.
std::string IdentifierOf(const std::string& layout) {
  if (IsIdentifier(layout)) return layout;
  for (const LayoutId& entry : kLayouts) {
    if (layout == entry.xkb) {
      char identifier[KL_NAMELENGTH];
      std::snprintf(identifier, sizeof identifier, "%08X", static_cast<unsigned>(entry.id));
      return identifier;
    }
  }
  return "";
}

}  // namespace

BOOL WINAPI GetKeyboardLayoutNameA(LPSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* chosen = std::getenv("VORELPACK_KEYBOARD_LAYOUT");
  std::string identifier;
  if (chosen != nullptr && *chosen != '\0') identifier = IdentifierOf(LayoutOfGroup(chosen, 0));
  if (identifier.empty() && chosen == nullptr) identifier = IdentifierOf(XkbLayout());
  if (identifier.empty() && chosen == nullptr) identifier = IdentifierOf(SystemLayout());
  if (identifier.empty()) identifier = "00000409";
  win32::CopyToField(identifier, name, KL_NAMELENGTH);
  return TRUE;
}
