#include "desktop.h"

namespace win32::registry {

void RegisterWithDesktop(const Store&, const std::string&) {}

}  // namespace win32::registry
