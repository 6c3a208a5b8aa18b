// Registers a file type written to the classes root with the user's
// freedesktop desktop, so that opening such a file from a Linux desktop runs
// the registered command as the shell association does on Windows. Not for
// the programs above win32/.
#pragma once

#include <string>

#include "store.h"
#include "windows.h"

namespace win32::registry {

// Registers extension (".vrp") from its keys in store: a shared-mime-info
// package, the DefaultIcon as PNG icons, an opener script, a desktop entry
// running it, and the default application in mimeapps.list; then the
// desktop's caches are updated. The caller holds the store's lock
// (LockedStore), so that what the desktop runs is what the store holds.
//
// Every file is written complete beside its place first and renamed into
// place only when all are written. ERROR_SUCCESS when all are in place, and
// when there is nothing the desktop can take (no command yet, an extension
// that cannot make a MIME type, a command with a control character: the
// last is told on standard error, and an earlier registration of the type
// is taken off the desktop). Otherwise the error, with the file
// concerned noted (NoteFailure), after the type's files are taken off the
// desktop, those of an earlier registration too: the desktop then opens the
// type with nothing rather than with a command the store no longer holds.
DWORD RegisterWithDesktop(const Store& store, const std::string& extension);

}  // namespace win32::registry
