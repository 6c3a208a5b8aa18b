// The message box driven by words: the buttons, the icon and the modality are
// each chosen by a word, and the answer comes back as a word.
#include <array>

#include "services.h"
#include "words.h"

namespace {

struct WordFlag {
  const char* word;
  UINT flag;
};

constexpr std::array<WordFlag, 6> kButtonWords{{
    {"OK", MB_OK},
    {"OK/CANCEL", MB_OKCANCEL},
    {"ABORT/RETRY/IGNORE", MB_ABORTRETRYIGNORE},
    {"YES/NO/CANCEL", MB_YESNOCANCEL},
    {"YES/NO", MB_YESNO},
    {"RETRY/CANCEL", MB_RETRYCANCEL},
}};

constexpr std::array<WordFlag, 4> kIconWords{{
    {"X", MB_ICONHAND},
    {"?", MB_ICONQUESTION},
    {"!", MB_ICONEXCLAMATION},
    {"I", MB_ICONASTERISK},
}};

constexpr std::array<WordFlag, 2> kModalityWords{{
    {"SYSTEM", MB_SYSTEMMODAL},
    {"APPLICATION", MB_TASKMODAL},
}};

// Answer words by MessageBox result, IDOK (1) to IDNO (7).
constexpr std::array<const char*, 7> kAnswerWords{{"ok", "cancel", "abort", "retry", "ignore", "yes", "no"}};

// The flag of a word in its table; a word not in the table adds nothing.
template <std::size_t N>
UINT FlagOf(const std::array<WordFlag, N>& table, const std::string& word) {
  const std::string upper = UpperWord(word);
  for (const WordFlag& entry : table) {
    if (upper == entry.word) return entry.flag;
  }
  return 0;
}

std::string AnswerWord(int result) {
  if (result < IDOK || result > IDNO) return "";
  return kAnswerWords[static_cast<std::size_t>(result - IDOK)];
}

}  // namespace

std::string AskUser(const std::string& caption, const std::string& text, const std::string& buttons,
                    const std::string& icon, const std::string& modality) {
  const UINT flags = FlagOf(kButtonWords, buttons) + FlagOf(kIconWords, icon) + FlagOf(kModalityWords, modality);
  return AnswerWord(MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags));
}

namespace {

constexpr char kUnitVersion[] = "0.917";
constexpr char kUnitCaption[] = "Vorelunit ";

// The word for a file dialog's extended error.
const char* DialogErrorWord(DWORD error) {
  switch (error) {
    case FNERR_BUFFERTOOSMALL: return "BUFFFFFFFER";
    case CDERR_MEMALLOCFAILURE: return "MEMALOC";
    case CDERR_MEMLOCKFAILURE: return "MEMLOCK";
    case CDERR_STRUCTSIZE: return "STRUCTSIZE";
    case CDERR_INITIALIZATION: return "INIT";
    default: return "????????";
  }
}

}  // namespace

void ShowUnitBanner() {
  MessageBoxA(nullptr, (std::string("Using vorelunit version ") + kUnitVersion).c_str(), "Vorel`s Unit",
              MB_SYSTEMMODAL);
}

std::string UnitVersion() { return kUnitVersion; }

std::string OpenFileDialog() {
  MessageBoxA(nullptr, "Function not implemented fully yet !", kUnitCaption, MB_OK);
  char path[256] = "";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = WindowHandle();
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  dialog.lpstrTitle = "Open File";
  if (GetOpenFileNameA(&dialog)) MessageBoxA(nullptr, "Success!", kUnitCaption, MB_OK);
  PrintCentered(path);
  PrintCentered(DialogErrorWord(CommDlgExtendedError()));
  return "";
}
