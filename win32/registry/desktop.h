// Registers a file type written to the classes root with the user's
// freedesktop desktop, so that opening such a file from a Linux desktop runs
// the registered command as the shell association does on Windows. Not for
// the programs above win32/.
#pragma once

#include <string>

#include "store.h"

namespace win32::registry {

// Registers extension (".vrp") from its keys in store: a shared-mime-info
// package, the DefaultIcon as PNG icons, a desktop entry running the
// verb's command, and the default application in mimeapps.list; then the
// desktop's caches are updated. Does nothing when the extension's command is
// missing. A failure is told on standard error; the registry keys stay
// written, and so do the desktop's files written before it.
void RegisterWithDesktop(const Store& store, const std::string& extension);

}  // namespace win32::registry
