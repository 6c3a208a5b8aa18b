// Time, the beep, the clipboard and the text helpers.
#include <algorithm>
#include <cstring>
#include <utility>

#include "services.h"
#include "words.h"

namespace {

constexpr std::size_t kClipboardTextLimit = 255;

SYSTEMTIME LocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now;
}

// Copies text into new movable memory, zero-terminated; null on failure.
HGLOBAL GlobalText(const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (memory == nullptr) return nullptr;
  char* bytes = static_cast<char*>(GlobalLock(memory));
  if (bytes == nullptr) {
    GlobalFree(memory);
    return nullptr;
  }
  std::memcpy(bytes, text.data(), text.size());
  bytes[text.size()] = '\0';
  GlobalUnlock(memory);
  return memory;
}

// The zero-terminated text in global memory, never read past its end.
std::string TextOf(HANDLE memory) {
  const char* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) return "";
  std::string text(bytes, std::find(bytes, bytes + GlobalSize(memory), '\0'));
  GlobalUnlock(memory);
  return text;
}

}  // namespace

std::uint32_t TickCount() { return GetTickCount(); }
void Wait(std::uint32_t milliseconds) { Sleep(milliseconds); }
bool WaitForInput(std::uint32_t milliseconds) {
  return MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds, QS_ALLINPUT) == WAIT_OBJECT_0;
}

void GetDate(std::int16_t& day, std::int16_t& dayOfWeek, std::int16_t& month, std::int16_t& year) {
  const SYSTEMTIME now = LocalTime();
  day = static_cast<std::int16_t>(now.wDay);
  dayOfWeek = static_cast<std::int16_t>(now.wDayOfWeek);
  month = static_cast<std::int16_t>(now.wMonth);
  year = static_cast<std::int16_t>(now.wYear);
}

void GetTime(std::int16_t& hour, std::int16_t& minute, std::int16_t& second, std::int16_t& millisecond) {
  const SYSTEMTIME now = LocalTime();
  hour = static_cast<std::int16_t>(now.wHour);
  minute = static_cast<std::int16_t>(now.wMinute);
  second = static_cast<std::int16_t>(now.wSecond);
  millisecond = static_cast<std::int16_t>(now.wMilliseconds);
}

void BeepSound(std::uint32_t frequency, std::uint32_t duration) { Beep(frequency, duration); }

bool CopyToClipboard(const std::string& text) {
  HGLOBAL memory = GlobalText(text.substr(0, kClipboardTextLimit));
  if (memory == nullptr) return false;
  if (!OpenClipboard(nullptr)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool set = SetClipboardData(CF_TEXT, memory) != nullptr;
  CloseClipboard();
  if (!set) GlobalFree(memory);  // the clipboard owns it only once it took it
  return set;
}

std::string PasteFromClipboard() {
  if (!OpenClipboard(nullptr)) return "";
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string text = data != nullptr ? TextOf(data) : "";
  CloseClipboard();
  return text;
}

bool TextEquals(const std::string& a, const std::string& b) {
  return a.size() == b.size() && UpperWord(a) == UpperWord(b);
}

std::string RemoveChar(const std::string& text, char character) {
  std::string result;
  for (char c : text) {
    if (c != character) result += c;
  }
  return result;
}

std::string IntToText(std::int32_t value) { return std::to_string(value); }

// A bidirectional bubble sort: a downward pass carries the smallest text of
// the range to its bottom, an upward pass the largest to its top, and each
// pass narrows the range to where it last exchanged. Texts compare byte by
// byte as unsigned bytes, a prefix before the longer text.
void SortTexts(std::vector<std::string>& texts) {
  if (texts.size() < 2) return;
  std::size_t low = 0, high = texts.size() - 1;
  while (low < high) {
    std::size_t lastExchange = high;
    for (std::size_t i = high; i > low; --i) {
      if (texts[i - 1] > texts[i]) {
        std::swap(texts[i - 1], texts[i]);
        lastExchange = i;
      }
    }
    low = lastExchange;
    lastExchange = low;
    for (std::size_t i = low; i < high; ++i) {
      if (texts[i] > texts[i + 1]) {
        std::swap(texts[i], texts[i + 1]);
        lastExchange = i;
      }
    }
    high = lastExchange;
  }
}
