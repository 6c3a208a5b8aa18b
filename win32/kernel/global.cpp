// Movable global memory: a handle names a block of bytes that stays where it
// is; locking only counts.
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

#include "internal.h"

namespace {

// bytes holds at least one byte so that even a zero-size block has a pointer to lock; size keeps
// the size asked for, which GlobalSize reports.
struct GlobalBlock {
  std::vector<char> bytes;
  std::size_t size = 0;
  int locks = 0;
};

// blocksLock guards liveBlocks, the blocks GlobalAlloc made and GlobalFree has not freed; BlockOf
// expects the lock held and refuses any other handle without reading through it.
std::mutex blocksLock;
std::unordered_set<GlobalBlock*> liveBlocks;

GlobalBlock* BlockOf(HGLOBAL memory) {
  auto* block = static_cast<GlobalBlock*>(memory);
  if (liveBlocks.count(block) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return block;
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT, std::size_t bytes) {
  GlobalBlock* block = nullptr;
  try {
    block = new GlobalBlock;
    block->bytes.assign(bytes > 0 ? bytes : 1, '\0');  // zeroed whatever the flags say
  } catch (const std::bad_alloc&) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->size = bytes;
  std::lock_guard<std::mutex> guard(blocksLock);
  liveBlocks.insert(block);
  return block;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(blocksLock);
  GlobalBlock* block = BlockOf(memory);
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->bytes.data();
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(blocksLock);
  GlobalBlock* block = BlockOf(memory);
  if (block == nullptr) return FALSE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --block->locks;
  SetLastError(ERROR_SUCCESS);
  // Two locks: the first unlock returns TRUE, the second FALSE with ERROR_SUCCESS, and a third
  // FALSE with ERROR_NOT_LOCKED.
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(blocksLock);
  GlobalBlock* block = BlockOf(memory);
  // A bad handle is returned unchanged to signal failure; a live block is freed even while locked,
  // and null means success.
  if (block == nullptr) return memory;
  liveBlocks.erase(block);
  delete block;
  return nullptr;
}

std::size_t WINAPI GlobalSize(HGLOBAL memory) {
  std::lock_guard<std::mutex> guard(blocksLock);
  GlobalBlock* block = BlockOf(memory);
  return block != nullptr ? block->size : 0;
}
