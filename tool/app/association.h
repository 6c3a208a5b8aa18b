// The shell association writer: whether a file extension is registered under
// the classes root, and writing one extension's description, icon and single
// verb whose command starts a program on the clicked file. Everything is
// written at the extension's own key; no separate class key is made.
#pragma once

#include <string>

#include "windows.h"

// True when the extension's key exists, whatever program wrote it, unless
// the command of its default verb starts a program that does not exist.
bool AssociationExists(const std::string& extension);

// Writes the extension's key among the user's own classes
// (HKEY_CURRENT_USER\Software\Classes) with the description, DefaultIcon = icon + ",0",
// shell = verb and shell\<verb>\command = "program" %1. Registry errors on
// the way are shown in message boxes and the rest is still written; the
// result is true only when everything was written. When it is false, the
// last error is that of the first registry call that failed.
bool WriteAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                      const std::string& description, const std::string& icon);

// The file the failure of the last failed WriteAssociation concerns (the
// store, or one of the desktop's files), as the registry names it; empty
// when it names none.
std::string FileOfFailedWrite();

// Opens or creates the subkey and sets its named value (the empty name: its
// default value) to the text.
void SetKeyText(HKEY parent, const std::string& subkey, const std::string& valueName, const std::string& data);

// Opens or creates the subkey.
void EnsureKey(HKEY parent, const std::string& subkey);
