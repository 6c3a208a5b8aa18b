// The classes root kept in its store file: the layout on disk, escaping,
// letter case, writers in two processes, a crash before the rename, damaged
// files, folders that cannot be written and hostile key names.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RegistryTest.h"
#include "storefile.h"

namespace {

namespace fs = std::filesystem;
using registrytest::RegistryTest;
using registrytest::SetText;
using registrytest::TextOf;
using registrytest::WriteAssociation;
using testsupport::ReadFile;
using testsupport::WriteFile;

const char kTwoAssociations[] =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrjob]\n"
    "@=\"VorelPacked Job\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrjob\\DefaultIcon]\n"
    "@=\"C:\\\\Tools\\\\vrjob.ico,0\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrjob\\shell]\n"
    "@=\"Execute Job\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrjob\\shell\\Execute Job]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrjob\\shell\\Execute Job\\command]\n"
    "@=\"\\\"C:\\\\Tools\\\\VorelPack.exe\\\" %1\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrp]\n"
    "@=\"Vorel Packed File\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrp\\DefaultIcon]\n"
    "@=\"C:\\\\Tools\\\\vrp.ico,0\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrp\\shell]\n"
    "@=\"Extract\"\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrp\\shell\\Extract]\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\.vrp\\shell\\Extract\\command]\n"
    "@=\"\\\"C:\\\\Tools\\\\VorelPack.exe\\\" %1\"\n"
    "\n";

void WriteBothAssociations() {
  WriteAssociation(".vrp", "C:\\Tools\\VorelPack.exe", "Extract", "Vorel Packed File", "C:\\Tools\\vrp.ico");
  WriteAssociation(".vrjob", "C:\\Tools\\VorelPack.exe", "Execute Job", "VorelPacked Job", "C:\\Tools\\vrjob.ico");
}

// Writing the same associations a second time must not change one byte of the file.
TEST_F(RegistryTest, TheToolsTwoAssociationsGiveThisFileAgainAndAgain) {
  WriteBothAssociations();
  EXPECT_EQ(ReadFile(StoreFile()), kTwoAssociations);
  WriteBothAssociations();
  EXPECT_EQ(ReadFile(StoreFile()), kTwoAssociations);
  EXPECT_EQ(TextOf(".vrp\\shell\\Extract\\command"), "\"C:\\Tools\\VorelPack.exe\" %1");
  EXPECT_EQ(TextOf(".vrjob\\DefaultIcon"), "C:\\Tools\\vrjob.ico,0");
}

TEST_F(RegistryTest, TheFileIsWhereTheEnvironmentSaysAndKeysAreReadBackFromIt) {
  // The chosen file may begin with a UTF-8 byte-order mark, use CRLF line ends and hold comment
  // lines, and must still be read.
  WriteFile(Root() / "chosen.reg",
            "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n; a comment\r\n"
            "[HKEY_CLASSES_ROOT\\.abc\\shell]\r\n@=\"open\"\r\n\"Named\"=\"x \\\"y\\\" \\\\z\"\r\n");
  // VORELPACK_REGISTRY overrides the usual store, so reading through it must never create
  // StoreFile.
  setenv("VORELPACK_REGISTRY", (Root() / "chosen.reg").c_str(), 1);
  EXPECT_EQ(TextOf(".abc\\shell"), "open");
  EXPECT_EQ(TextOf(".abc\\shell", "named"), "x \"y\" \\z");
  // Error 2 is ERROR_FILE_NOT_FOUND: .abc exists only because .abc\shell lies below it, and it has
  // no default value.
  EXPECT_EQ(TextOf(".abc"), "(error 2)");  // the parent exists, without a value
  unsetenv("VORELPACK_REGISTRY");
  EXPECT_FALSE(fs::exists(StoreFile()));

  // Without XDG_DATA_HOME the store falls back to HOME/.local/share/vorelpack/registry.reg,
  // checked once HOME is put back.
  unsetenv("XDG_DATA_HOME");
  // HOME is saved, as empty when unset, so that later tests see it again.
  std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  setenv("HOME", Root().c_str(), 1);
  EXPECT_EQ(SetText(".home", "", "here"), ERROR_SUCCESS);
  setenv("HOME", home.c_str(), 1);
  EXPECT_TRUE(fs::exists(Root() / ".local/share/vorelpack/registry.reg"));
}

TEST_F(RegistryTest, TextsAreEscapedOnDiskAndInUtf8AndComeBackAsWritten) {
  struct Case {
    std::string text;    // the bytes given, UTF-8 as names of files are
    std::string onDisk;  // the value line
  };
  // Each case gives a text and the exact value line it must become; reading it back must return
  // the same bytes, UTF-8 included, and brackets, equals signs, at signs and semicolons stay
  // unescaped inside the quotes.
  const std::vector<Case> cases = {
      {"C:\\Tools\\", "@=\"C:\\\\Tools\\\\\""},
      {"say \"hi\"", "@=\"say \\\"hi\\\"\""},
      {"\\\"\\", "@=\"\\\\\\\"\\\\\""},
      {"caf\xC3\xA9 \xE2\x82\xAC", "@=\"caf\xC3\xA9 \xE2\x82\xAC\""},
      {"[x]=@;", "@=\"[x]=@;\""},
      {"", "@=\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(SetText(".esc", "", c.text), ERROR_SUCCESS);
    // The search includes the key's header line, so the value must be the first line under it.
    EXPECT_NE(ReadFile(StoreFile()).find("[HKEY_CLASSES_ROOT\\.esc]\n" + c.onDisk + "\n"), std::string::npos);
    EXPECT_EQ(TextOf(".esc"), c.text);
  }
  // Value names are escaped like texts, and are found again under other letter case.
  ASSERT_EQ(SetText(".esc", "we\"ird\\", "v"), ERROR_SUCCESS);
  EXPECT_NE(ReadFile(StoreFile()).find("\"we\\\"ird\\\\\"=\"v\"\n"), std::string::npos);
  EXPECT_EQ(TextOf(".esc", "WE\"IRD\\"), "v");
}

TEST_F(RegistryTest, KeyAndValueNamesDoNotDependOnLetterCase) {
  ASSERT_EQ(SetText(".vrp\\Shell", "Name", "one"), ERROR_SUCCESS);
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Opening with different letter case finds the key written first instead of making a second one.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".VRP\\SHELL", 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  HKEY child = nullptr;
  // A child made under the handle from the differently cased open is new, and lands under the
  // first spelling.
  ASSERT_EQ(RegCreateKeyExA(key, "Open", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                            &child, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  RegCloseKey(child);
  RegCloseKey(key);
  // A write with a third spelling replaces the value named Name instead of adding another.
  ASSERT_EQ(SetText(".Vrp\\sHELL", "NAME", "two"), ERROR_SUCCESS);

  EXPECT_EQ(TextOf(".vrp\\shell", "name"), "two");
  std::string file = ReadFile(StoreFile());
  // The spelling first written stays, for keys below it too.
  EXPECT_NE(file.find("[HKEY_CLASSES_ROOT\\.vrp\\Shell\\Open]\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\"Name\"=\"two\"\n"), std::string::npos) << file;
  // No upper-case spelling used later reaches the file.
  EXPECT_EQ(file.find("VRP"), std::string::npos) << file;
}

TEST_F(RegistryTest, OpeningAndQueryingAnswerTheErrorsCallersExpect) {
  HKEY key = nullptr;
  // A failed open leaves the out handle null.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".none", 0, MAXIMUM_ALLOWED, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_FALSE(fs::exists(StoreFile()));  // looking writes nothing

  ASSERT_EQ(SetText(".vrp", "", "Vorel Packed File"), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, ".vrp", &key), ERROR_SUCCESS);
  char small[4];
  DWORD size = sizeof small;
  // A 4-byte buffer is too small: the call answers ERROR_MORE_DATA and sets size to what is
  // needed, the 17 characters of Vorel Packed File plus its zero, 18.
  EXPECT_EQ(RegQueryValueExA(key, "", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 18u);  // the text and its terminating zero
  size = 0;
  // A null buffer asks for the size only, and a null name means the default value, as the empty
  // name does.
  EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 18u);
  EXPECT_EQ(RegQueryValueExA(key, "missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // A value of type 4 (REG_DWORD) rather than REG_SZ is refused with ERROR_NOT_SUPPORTED.
  EXPECT_EQ(RegSetValueExA(key, "", 0, 4, reinterpret_cast<const BYTE*>("abcd"), 4), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The first close frees the handle, so the second finds it unknown.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".vrp", 0, KEY_READ, &key), ERROR_SUCCESS);
  // A handle opened with KEY_READ alone refuses writes, and the value stays as before.
  EXPECT_EQ(RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_ACCESS_DENIED);
  RegCloseKey(key);
  EXPECT_EQ(TextOf(".vrp"), "Vorel Packed File");
}

// Two forked writers each set 30 keys at the same time; all 60 must be in the file afterwards, so
// each change must read, change and replace the store without another process's change slipping in
// between.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  const int kKeys = 30;
  std::vector<pid_t> writers;
  for (const char* name : {"first", "second"}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kKeys; ++i) {
        std::string key = std::string(".") + name + "\\k" + std::to_string(i);
        if (SetText(key, "", name + std::to_string(i)) != ERROR_SUCCESS) ++failures;
      }
      // The child leaves with _exit so that no test framework teardown or exit handler runs in it;
      // the parent reads success from the exit status.
      _exit(failures == 0 ? 0 : 1);
    }
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const char* name : {"first", "second"}) {
    for (int i = 0; i < kKeys; ++i) {
      EXPECT_EQ(TextOf(std::string(".") + name + "\\k" + std::to_string(i)), name + std::to_string(i));
    }
  }
}

TEST_F(RegistryTest, ACrashBeforeTheRenameLeavesTheOldFileAndTheNextChangeCleansUp) {
  ASSERT_EQ(SetText(".vrp", "", "old"), ERROR_SUCCESS);
  std::string before = ReadFile(StoreFile());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // beforeStoreRename runs just before the temporary file would replace the store; ending the
    // process there with status 7 leaves the files as a crash at that point would.
    win32::registry::beforeStoreRename = [] { _exit(7); };
    SetText(".vrp", "", "new");
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Status 7 proves the child stopped in the hook and not after a completed change.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);

  fs::path leftover = StoreFile().string() + ".tmp";
  EXPECT_TRUE(fs::exists(leftover));
  // The store and what is read from it are still the old ones; the new value in the temporary file
  // is not seen.
  EXPECT_EQ(ReadFile(StoreFile()), before);
  EXPECT_EQ(TextOf(".vrp"), "old");
  // An unrelated change removes the leftover and keeps the old value of .vrp.
  ASSERT_EQ(SetText(".vrjob", "", "next"), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(TextOf(".vrp"), "old");
  EXPECT_EQ(TextOf(".vrjob"), "next");
}

TEST_F(RegistryTest, AStoreThatIsASymbolicLinkIsChangedWhereTheLinkLeads) {
  // A user who keeps dotfiles in a repository links the store there.
  const fs::path dotfiles = Root() / "dotfiles";
  // Each case lists the links to make, in order, with what each holds, and the file a change must
  // write through them.
  const struct {
    const char* what;
    std::vector<std::pair<fs::path, fs::path>> links;  // link, what it holds
    fs::path target;                                    // the file written
  } cases[] = {
      {"a relative link", {{StoreFile(), "../../dotfiles/registry.reg"}}, dotfiles / "registry.reg"},
      {"an absolute link to a link",
       {{StoreFile(), dotfiles / "current.reg"}, {dotfiles / "current.reg", "store/registry.reg"}},
       dotfiles / "store/registry.reg"},
      {"a link to a file not yet there", {{StoreFile(), dotfiles / "new.reg"}}, dotfiles / "new.reg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from empty folders, so links from an earlier case cannot interfere.
    fs::remove_all(DataHome());
    fs::remove_all(dotfiles);
    fs::create_directories(StoreFile().parent_path());
    fs::create_directories(dotfiles / "store");
    for (const auto& [link, leads] : c.links) fs::create_symlink(leads, link);
    // Targets other than new.reg get existing content, which the change must keep.
    if (c.target.filename() != "new.reg") {
      WriteFile(c.target, "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.old]\n@=\"kept\"\n");
    }

    ASSERT_EQ(SetText(".vrp", "", "Vorel Packed File"), ERROR_SUCCESS);
    for (const auto& [link, leads] : c.links) {
      ASSERT_TRUE(fs::is_symlink(link)) << link;
      // The links stay links with the same contents; the change replaced the file they lead to,
      // not the links themselves.
      EXPECT_EQ(fs::read_symlink(link), leads);
    }
    std::string written = ReadFile(c.target);
    EXPECT_NE(written.find("[HKEY_CLASSES_ROOT\\.vrp]\n@=\"Vorel Packed File\"\n"), std::string::npos) << written;
    // The old key is still there exactly when the target existed before the change.
    EXPECT_EQ(written.find(".old") != std::string::npos, c.target.filename() != "new.reg") << written;
    EXPECT_EQ(TextOf(".vrp"), "Vorel Packed File");
    // Nothing is left beside the link or its target.
    EXPECT_EQ(std::distance(fs::directory_iterator(StoreFile().parent_path()), fs::directory_iterator()), 2);
    for (const auto& entry : fs::recursive_directory_iterator(dotfiles)) {
      // No temporary file is left anywhere under dotfiles.
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
  }
}

// The bytes of text as UTF-16LE with its byte-order mark, as the registry
// editor exports; text is ASCII or two-byte UTF-8.
std::string Utf16(const std::string& text) {
  std::string bytes = "\xFF\xFE";
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned code = static_cast<unsigned char>(text[i]);
    // A lead byte of 0xC0 or more starts a two-byte sequence: its low 5 bits and the next byte's
    // low 6 bits make the code point, so C3 A9 gives E9.
    if (code >= 0xC0) code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F);
    // Each code unit is written low byte first.
    bytes += static_cast<char>(code & 0xFF);
    bytes += static_cast<char>(code >> 8);
  }
  return bytes;
}

// A value as a program reads it: its type and bytes, or "(error N)".
std::string DataOf(const std::string& subKey, const std::string& name, DWORD& type) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return "(error " + std::to_string(status) + ")";
  BYTE data[256];
  // Up to 256 bytes; data longer than that gives an error string instead.
  DWORD size = sizeof data;
  status = RegQueryValueExA(key, name.c_str(), nullptr, &type, data, &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return "(error " + std::to_string(status) + ")";
  // The bytes exactly as returned, zeros included, with the type handed back through the
  // reference.
  return std::string(reinterpret_cast<const char*>(data), size);
}

TEST_F(RegistryTest, OrdinaryExportsAreReadAndValuesOfEveryKindAreWrittenBackAsTheyWere) {
  const std::string header = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.vrp]\n";
  // Each case is a whole store file, the value's line or lines as the store must write them back,
  // and the type and bytes RegQueryValueExA must give; texts in hex(2) and hex(7) are UTF-16 on
  // disk and come back as UTF-8, so e9,00 becomes C3 A9.
  const struct {
    const char* what;
    std::string file;
    std::string line;  // the value's lines, as the store must write them back
    DWORD type;
    std::string data;  // as RegQueryValueExA gives it
  } cases[] = {
      {"a dword", header + "\"Flags\"=dword:0000002a\n", "\"Flags\"=dword:0000002a", REG_DWORD,
       std::string("\x2a\0\0\0", 4)},
      {"binary", header + "\"Blob\"=hex:de,ad,BE,ef\n", "\"Blob\"=hex:de,ad,BE,ef", REG_BINARY, "\xde\xad\xbe\xef"},
      {"an expandable text", header + "\"Path\"=hex(2):25,00,41,00,25,00,00,00\n",
       "\"Path\"=hex(2):25,00,41,00,25,00,00,00", REG_EXPAND_SZ, std::string("%A%\0", 4)},
      {"texts", header + "@=hex(7):61,00,00,00,e9,00,00,00,00,00\n", "@=hex(7):61,00,00,00,e9,00,00,00,00,00",
       REG_MULTI_SZ, std::string("a\0\xc3\xa9\0\0", 6)},
      {"a quad word", header + "\"Q\"=hex(b):01,00,00,00,00,00,00,00\n", "\"Q\"=hex(b):01,00,00,00,00,00,00,00",
       REG_QWORD, std::string("\1\0\0\0\0\0\0\0", 8)},
      {"a continued list, CRLF",
       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.vrp]\r\n"
       "\"Long\"=hex:00,01,02,\\\r\n  03,04,\\  \r\n\t05\r\n\"After\"=\"x\"\r\n",
       "\"Long\"=hex:00,01,02,\\\n  03,04,\\  \n\t05", REG_BINARY, std::string("\0\1\2\3\4\5", 6)},
      {"an empty list", header + "\"None\"=hex:\n", "\"None\"=hex:", REG_BINARY, ""},
      {"the registry editor's UTF-16 export",
       Utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.vrp]\r\n"
             "@=\"Vorel Packed File caf\xC3\xA9\"\r\n\"Flags\"=dword:00000001\r\n\r\n"),
       "\"Flags\"=dword:00000001", REG_DWORD, std::string("\1\0\0\0", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(StoreFile(), c.file);
    // The value's name: empty for a line starting with @, otherwise the text between the first two
    // quotes, so "Flags"=dword:0000002a gives Flags.
    std::string name = c.line[0] == '@' ? "" : c.line.substr(1, c.line.find('"', 1) - 1);
    DWORD type = REG_NONE;
    EXPECT_EQ(DataOf(".vrp", name, type), c.data);
    EXPECT_EQ(type, c.type);
    // Changing another key makes the store write the whole file again, which must keep each
    // existing value in its original spelling: hex letter case, continuation lines and their
    // spacing, with CRLF turned into LF.
    ASSERT_EQ(SetText(".vrp\\shell", "", "Extract"), ERROR_SUCCESS);
    std::string written = ReadFile(StoreFile());
    // The written file begins with header, so .vrp keeps its place at the start.
    EXPECT_EQ(written.compare(0, header.size(), header), 0) << written;
    EXPECT_NE(written.find("\n" + c.line + "\n"), std::string::npos) << written;
    EXPECT_NE(written.find("[HKEY_CLASSES_ROOT\\.vrp\\shell]\n@=\"Extract\"\n"), std::string::npos) << written;
    EXPECT_EQ(DataOf(".vrp", name, type), c.data);
    // A text set over a value of another kind takes its place.
    ASSERT_EQ(SetText(".vrp", name, "now a text"), ERROR_SUCCESS);
    EXPECT_EQ(TextOf(".vrp", name), "now a text");
  }

  // The UTF-16 export's texts, read as UTF-8 like every text of the store.
  WriteFile(StoreFile(), cases[7].file);
  EXPECT_EQ(TextOf(".vrp"), "Vorel Packed File caf\xC3\xA9");

  // Nothing at all is an empty store, which the first change writes whole.
  WriteFile(StoreFile(), "");
  // Error 2, not a parse error: an empty file holds no keys.
  EXPECT_EQ(TextOf(".vrp"), "(error 2)");
  ASSERT_EQ(SetText(".vrp", "", "Vorel Packed File"), ERROR_SUCCESS);
  // The first change writes the header, the key and its value, then a blank line.
  EXPECT_EQ(ReadFile(StoreFile()), header + "@=\"Vorel Packed File\"\n\n");
}

TEST_F(RegistryTest, AFileThatCannotBeParsedIsNeverOverwrittenAndItsFaultIsTold) {
  const std::string header = "Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.vrp]\n";
  const struct {
    std::string bytes;
    std::string why;
  } damaged[] = {
      {"Windows Registry Editor Version 4.00\n", "line 1: no \"Windows Registry Editor Version 5.00\" at the start"},
      {"REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.vrp]\n", "line 1: no \"Windows Registry Editor Version 5.00\" at the start"},
      {"Windows Registry Editor Version 5.00\n\n@=\"value before any key\"\n", "line 3: a value before any key"},
      {header + "@=\"unterminated\n", "line 4: a value that cannot be read"},
      {header + "@=\"bad \\n escape\"\n", "line 4: a value that cannot be read"},
      {header + "@=\"x\" trailing\n", "line 4: a value that cannot be read"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\.vrp]\n", "line 3: a key outside HKEY_CLASSES_ROOT"},
      {"Windows Registry Editor Version 5.00\n\n[-HKEY_CLASSES_ROOT\\.vrp]\n",
       "line 3: a key deletion, which a store cannot keep"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\a\\\\b]\n", "line 3: a key name that cannot be kept"},
      {"Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.vrp\n", "line 3: a key name that cannot be kept"},
      {header + "@=\"\xC3\"\n", "line 4: not UTF-8 text"},
      {std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.v\0rp]\n", 64), "line 3: a zero byte"},
      {std::string("Windows Registry Editor Version 5.00\n\n[HKEY_CLASSES_ROOT\\.v", 59), "line 3: a key name that cannot be kept"},
      {header + "\"Gone\"=-\n", "line 4: a value deletion, which a store cannot keep"},
      {header + "@=dword:1234567g\n", "line 4: a value that cannot be read"},
      {header + "@=dword:123456789\n", "line 4: a value that cannot be read"},
      {header + "@=dword:\n", "line 4: a value that cannot be read"},
      {header + "@=hex:1,2\n", "line 4: a value that cannot be read"},
      {header + "@=hex:00,,01\n", "line 4: a value that cannot be read"},
      {header + "@=hex:00,01,\n", "line 4: a value that cannot be read"},
      {header + "@=hex(zz):00\n", "line 4: a value that cannot be read"},
      {header + "@=hex(2)00\n", "line 4: a value that cannot be read"},
      {header + "@=text\n", "line 4: a value that cannot be read"},
      {header + "\n\"Long\"=hex:00,\\\n", "line 5: a continued value whose next line is missing"},
      {header + "\"Long\"=hex:00,\\\n[HKEY_CLASSES_ROOT\\.x]\n", "line 4: a value that cannot be read"},
      {"\xFF\xFEW\0i\0n", "not UTF-16 text"},
      {Utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.vrp]\r\n@=\"") + std::string("\x00\xD8", 2) +
           Utf16("\"\r\n").substr(2),
       "not UTF-16 text"},
      {Utf16("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.vrp]\r\n\"A\"=hex:0\r\n"),
       "line 4: a value that cannot be read"},
  };
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.bytes);
    WriteFile(StoreFile(), c.bytes);
    testing::internal::CaptureStderr();
    HKEY key = nullptr;
    // Opening, even with MAXIMUM_ALLOWED, fails with ERROR_BADDB, and RegistryFailureDetail names
    // the file and the reason.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".vrp", 0, MAXIMUM_ALLOWED, &key), ERROR_BADDB);
    EXPECT_EQ(RegistryFailureDetail(), StoreFile().string() + ", " + c.why);
    // A change is refused with the same error and detail before anything is written.
    EXPECT_EQ(SetText(".vrp", "", "Vorel Packed File"), ERROR_BADDB);
    EXPECT_EQ(RegistryFailureDetail(), StoreFile().string() + ", " + c.why);
    std::string told = testing::internal::GetCapturedStderr();
    // Standard error receives the detail followed by the system's text for ERROR_BADDB.
    EXPECT_NE(told.find(StoreFile().string() + ", " + c.why + ": The configuration registry database is corrupt.\n"),
              std::string::npos)
        << told;
    // The damaged bytes are left exactly as they were.
    EXPECT_EQ(ReadFile(StoreFile()), c.bytes);
  }
}

TEST_F(RegistryTest, AFolderThatCannotBeWrittenFailsTheChangeAndWritesNothing) {
  // A plain file at the path of the store's folder makes creating that folder fail.
  WriteFile(DataHome() / "vorelpack", "a file where the store's folder should be");
  HKEY key = nullptr;
  // Creating the key cannot write the store, so it fails with ERROR_ACCESS_DENIED and hands back
  // no key.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, ".vrp", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                            nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(key, nullptr);
  // Reading still answers not found rather than a failure: with no store there is no key.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, ".vrp", 0, MAXIMUM_ALLOWED, &key), ERROR_FILE_NOT_FOUND);

  // A store whose temporary file cannot be made: its name is a folder.
  fs::remove(DataHome() / "vorelpack");
  ASSERT_EQ(SetText(".vrp", "", "kept"), ERROR_SUCCESS);
  std::string before = ReadFile(StoreFile());
  // A folder with content at the temporary file's path, so that file can be neither made nor
  // removed.
  fs::create_directories(StoreFile().string() + ".tmp/inside");
  // The change fails with ERROR_ACCESS_DENIED and the store keeps the earlier value.
  EXPECT_EQ(SetText(".vrp", "", "lost"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadFile(StoreFile()), before);
  EXPECT_EQ(TextOf(".vrp"), "kept");
}

// The system's text for an error number, without its line end.
std::string ReasonOf(DWORD error) {
  char text[256] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text, nullptr);
  // Drops the last two characters, the line end the system text ends with; a length of 2 or less,
  // 0 on failure included, gives an empty string.
  return std::string(text, length > 2 ? length - 2 : 0);
}

TEST_F(RegistryTest, AFailureLeavesItsReasonAndTheFileConcernedForTheCallerAndOnStandardError) {
  const std::string store = StoreFile().string();
  const std::string folder = StoreFile().parent_path().string();
  // Each case prepares the state, makes one call, and names the status and the expected start of
  // the detail; an empty detail means the call must leave none and print nothing.
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::function<LSTATUS()> call;
    LSTATUS status;
    std::string detail;  // the start of it
  } cases[] = {
      {"a damaged store", [&] { WriteFile(store, "not a registry export\n"); },
       [] {
         HKEY key = nullptr;
         return RegOpenKeyExA(HKEY_CLASSES_ROOT, ".vrp", 0, KEY_READ, &key);
       },
       ERROR_BADDB, store},
      {"a file where the store's folder should be", [&] { WriteFile(folder, "in the way"); },
       [] { return SetText(".vrp", "", "Vorel Packed File"); }, ERROR_ACCESS_DENIED, folder},
      {"a folder where the store's temporary file should be",
       [&] {
         ASSERT_EQ(SetText(".vrp", "", "kept"), ERROR_SUCCESS);
         fs::create_directories(store + ".tmp/inside");
       },
       [] { return SetText(".vrp", "", "lost"); }, ERROR_ACCESS_DENIED, store + ".tmp"},
      {"a key that is not there", [] {},
       [] {
         HKEY key = nullptr;
         return RegOpenKeyExA(HKEY_CLASSES_ROOT, ".none", 0, KEY_READ, &key);
       },
       ERROR_FILE_NOT_FOUND, ""},
      {"a name the store cannot keep", [] {}, [] { return SetText("a]b", "", "x"); }, ERROR_BAD_PATHNAME, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with no store and no store folder.
    fs::remove_all(DataHome());
    c.prepare();
    // Clearing the last error first shows that the call itself sets it to the status.
    SetLastError(ERROR_SUCCESS);
    testing::internal::CaptureStderr();
    LSTATUS status = c.call();
    std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.status));
    std::string detail = RegistryFailureDetail();
    if (c.detail.empty()) {
      EXPECT_EQ(detail, "");
      EXPECT_EQ(told, "");
    } else {
      EXPECT_EQ(detail.compare(0, c.detail.size(), c.detail), 0) << detail;
      // Standard error holds the detail, a colon and the system's reason for the status, on one
      // line.
      EXPECT_EQ(told, detail + ": " + ReasonOf(static_cast<DWORD>(c.status)) + "\n");
    }
  }
  // Each thread has its own.
  std::string other;
  std::thread([&] { other = RegistryFailureDetail(); }).join();
  EXPECT_EQ(other, "");
}

TEST_F(RegistryTest, HostileNamesAndTextsAreRefusedAndTheFileStaysWhole) {
  ASSERT_EQ(SetText(".vrp", "", "kept"), ERROR_SUCCESS);
  std::string before = ReadFile(StoreFile());
  // Names with an empty part (a leading, trailing or doubled backslash), dot parts, control
  // characters, brackets that would break a key line, and one of 256 characters.
  const std::vector<std::string> names = {
      "\\.vrp", ".vrp\\", ".vrp\\\\shell", "..", ".vrp\\..\\x", ".", "a\nb", "a\rb",
      "a]b",    "[a",     "tab\there",     "\x7f", std::string(256, 'k'),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    HKEY key = nullptr;
    // Creating and opening both refuse each name with ERROR_BAD_PATHNAME.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
  }
  for (const char* text : {"line\nbreak", "carriage\rreturn"}) {
    SCOPED_TRACE(text);
    // Line feeds and carriage returns in texts and in value names are refused with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(SetText(".vrp", "", text), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(SetText(".vrp", text, "value"), ERROR_INVALID_PARAMETER);
  }
  // None of the refused calls touched the file.
  EXPECT_EQ(ReadFile(StoreFile()), before);
  // A name of 255 characters is still accepted, so the limit lies between this and the 256 refused
  // above.
  EXPECT_EQ(SetText(std::string(255, 'k'), "", "longest name"), ERROR_SUCCESS);
}

}  // namespace
