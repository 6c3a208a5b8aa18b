// Arbitrary bytes as the registry's store file. A file the parser takes is
// formatted and parsed back to the same keys and values, and a change to it
// keeps them; a refused file makes the change fail and stays byte for byte
// as it was.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzScratch.h"
#include "store.h"
#include "storefile.h"
#include "windows.h"

namespace {

using win32::registry::Store;

// Walks both stores' keys, and each key's values, side by side in iteration order; the size check
// before each loop keeps the second iterators from running past their end. Two stores count as the
// same only if their names and values also come in the same order.
bool SameStore(const Store& a, const Store& b) {
  if (a.keys.size() != b.keys.size()) return false;
  for (auto x = a.keys.begin(), y = b.keys.begin(); x != a.keys.end(); ++x, ++y) {
    if (x->first != y->first || x->second.size() != y->second.size()) return false;
    for (auto v = x->second.begin(), w = y->second.begin(); v != x->second.end(); ++v, ++w) {
      if (v->first != w->first || !(v->second == w->second)) return false;
    }
  }
  return true;
}

// The change handed to ChangeStore: it adds the key ".probe" with an unnamed value "added" and
// always succeeds, so applying it to the parsed copy as well gives the store the file should then
// hold.
DWORD AddProbe(Store& store) {
  store.keys[win32::registry::AddKey(store, ".probe")][""] = win32::registry::Value{"added", {}};
  return ERROR_SUCCESS;
}

std::string Bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file = fuzzing::ScratchRoot() / "registry.reg";
  // Static, so the variable is set once per process, before any store call reads it; every run
  // then reads and writes the same scratch file.
  static const bool chosen = setenv("VORELPACK_REGISTRY", file.c_str(), 1) == 0;
  if (!chosen) fuzzing::Fail("cannot choose the store file");
  const std::string text(reinterpret_cast<const char*>(data), size);

  Store parsed;
  const bool taken = win32::registry::Parse(text, parsed);
  if (taken) {
    Store again;
    if (!win32::registry::Parse(win32::registry::Format(parsed), again)) fuzzing::Fail("formatted store refused");
    if (!SameStore(parsed, again)) fuzzing::Fail("formatted store parsed to other keys");
  } else if (!parsed.keys.empty()) {
    fuzzing::Fail("a refused file left keys");
  }

  // The raw input becomes the store file only now, so ChangeStore meets exactly the bytes Parse
  // judged above.
  fuzzing::WriteBytes(file, data, size);
  Store changed;
  const DWORD error = win32::registry::ChangeStore(AddProbe, changed);
  if (!taken) {
    if (error != ERROR_BADDB) fuzzing::Fail("a change to a refused file did not fail");
    if (Bytes(file) != text) fuzzing::Fail("a refused file was changed");
    return 0;
  }
  if (error != ERROR_SUCCESS) fuzzing::Fail("a change to a taken file failed");
  Store reread;
  if (win32::registry::ReadStore(reread) != ERROR_SUCCESS) fuzzing::Fail("the changed file was refused");
  AddProbe(parsed);
  if (!SameStore(parsed, reread)) fuzzing::Fail("the change lost or altered keys");
  return 0;
}
