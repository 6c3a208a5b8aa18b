// Fresh XDG folders and store for each registry test, and the association
// the tool writes, made with the same registry calls.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

#include "TempDir.h"

namespace registrytest {

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest();
  ~RegistryTest() override;

  std::filesystem::path StoreFile() const { return temp_.path() / "data/vorelpack/registry.reg"; }
  std::filesystem::path DataHome() const { return temp_.path() / "data"; }
  std::filesystem::path ConfigHome() const { return temp_.path() / "config"; }
  const std::filesystem::path& Root() const { return temp_.path(); }

 private:
  testsupport::TempDir temp_;
};

// The keys and default values that associate extension with program: the
// description, the icon, the verb and its command.
void WriteAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                      const std::string& description, const std::string& icon);

// The same, answering the first call's status that was not ERROR_SUCCESS.
LSTATUS TryAssociation(const std::string& extension, const std::string& program, const std::string& verb,
                       const std::string& description, const std::string& icon);

// Sets a value of a subkey of the classes root, creating the key.
LSTATUS SetText(const std::string& subKey, const std::string& name, const std::string& text);
// A value of a subkey of the classes root, or "(error N)".
std::string TextOf(const std::string& subKey, const std::string& name = "");

}  // namespace registrytest
