/*
 * Keeps the set of live kernel objects: a HANDLE is the object's own address, and it is valid only
 * while that address is in the set, which one mutex guards. NewHandle adds an address, LiveObject
 * and ObjectOf look one up, and ReleaseHandle removes it. CloseHandle releases the handle, then
 * closes a file's descriptor and frees the object.
 */
#include <unistd.h>

#include <mutex>
#include <unordered_set>

#include "internal.h"

namespace win32 {

namespace {

std::mutex handlesLock;
std::unordered_set<KernelObject*> liveObjects;

}  // namespace

HANDLE NewHandle(KernelObject* object) {
  std::lock_guard<std::mutex> guard(handlesLock);
  liveObjects.insert(object);
  return object;
}

KernelObject* LiveObject(HANDLE handle) {
  std::lock_guard<std::mutex> guard(handlesLock);
  auto* object = static_cast<KernelObject*>(handle);
  // An address that was never handed out, or was already released, gives nullptr and is never
  // dereferenced.
  return liveObjects.count(object) != 0 ? object : nullptr;
}

KernelObject* ObjectOf(HANDLE handle, ObjectKind kind) {
  KernelObject* object = LiveObject(handle);
  if (object == nullptr || object->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object;
}

KernelObject* ReleaseHandle(HANDLE handle) {
  std::lock_guard<std::mutex> guard(handlesLock);
  auto* object = static_cast<KernelObject*>(handle);
  // A second release of the same handle erases nothing, so it fails.
  if (liveObjects.erase(object) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return object;
}

void CopyToField(const std::string& text, char* field, std::size_t fieldSize) {
  // The text is cut to leave room for the terminator: with fieldSize 4, "hello" copies "hel" and
  // then '\0'.
  std::size_t length = text.size() < fieldSize ? text.size() : fieldSize - 1;
  text.copy(field, length);
  field[length] = '\0';
}

}  // namespace win32

BOOL WINAPI CloseHandle(HANDLE handle) {
  win32::KernelObject* object = win32::LiveObject(handle);
  // Find handles end with FindClose.
  if (object == nullptr || object->kind == win32::ObjectKind::Find) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The handle stops being live before its descriptor is closed, so a lookup made meanwhile fails.
  win32::ReleaseHandle(handle);
  bool closed = true;
  if (object->kind == win32::ObjectKind::File) {
    closed = ::close(object->fd) == 0;
    if (!closed) win32::SetLastErrorFromErrno();
  }
  delete object;
  return closed ? TRUE : FALSE;
}
