// The user's own classes: HKEY_CURRENT_USER\Software\Classes is the classes
// root's store, so what the tool writes there per user reads back through
// HKEY_CLASSES_ROOT, as Windows merges the two.
#include <gtest/gtest.h>

#include <windows.h>

#include "RegistryTest.h"

namespace registrytest {
namespace {

LSTATUS CreateUserKey(const char* subKey, HKEY* key) {
  return RegCreateKeyExA(HKEY_CURRENT_USER, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                         nullptr, key, nullptr);
}

TEST_F(RegistryTest, KeysWrittenAmongTheUsersClassesAreReadThroughTheClassesRoot) {
  // Any spelling of the two names, as Windows takes them.
  for (const char* path : {"Software\\Classes\\.vrp", "SOFTWARE\\classes\\.vrjob\\shell\\open\\command"}) {
    HKEY key = nullptr;
    ASSERT_EQ(CreateUserKey(path, &key), ERROR_SUCCESS) << path;
    const char text[] = "\"C:\\Program Files\\VorelPack\\VorelPack.exe\" %1";
    ASSERT_EQ(RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  EXPECT_EQ(TextOf(".vrp"), "\"C:\\Program Files\\VorelPack\\VorelPack.exe\" %1");
  EXPECT_EQ(TextOf(".vrjob\\shell\\open\\command"), "\"C:\\Program Files\\VorelPack\\VorelPack.exe\" %1");

  // And what the classes root holds opens among the user's classes.
  ASSERT_EQ(SetText(".other", "", "Other"), ERROR_SUCCESS);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\.other", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_READ, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExA(key, ".other", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(RegistryTest, NoOtherKeyOfTheUsersExistsOrCanBeMade) {
  for (const char* path : {"Software", "Software\\Other\\.vrp", "Software\\ClassesX\\.vrp", "Environment",
                           "Software\\Classes.vrp"}) {
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND) << path;
    EXPECT_EQ(key, nullptr) << path;
    key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(CreateUserKey(path, &key), ERROR_ACCESS_DENIED) << path;
    EXPECT_EQ(key, nullptr) << path;
  }
  // Nothing reached the store.
  EXPECT_FALSE(std::filesystem::exists(StoreFile()));
}

}  // namespace
}  // namespace registrytest
