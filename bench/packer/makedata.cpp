// Makes the benchmark's data sets, the same bytes on every run.
//
//   makedata tree FOLDER COUNT        COUNT files of 1-16 KiB in nested folders,
//                                     most text-like, one in five random bytes
//   makedata file PATH MIB text|random|mixed  one file of MIB mebibytes; mixed
//                                     is stretches of text and of random bytes
//
// Text-like data is made of sentences over a vocabulary of invented words
// with a skewed choice among them, so that it compresses about as well as
// prose does (roughly 3 to 1 with bzip2).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  std::size_t Below(std::size_t limit) { return static_cast<std::size_t>(Next() % limit); }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }

 private:
  uint64_t state_;
};

std::vector<std::string> Vocabulary(Random& random) {
  static const char* const kSyllables[] = {
      "ka", "lo", "mi", "ne", "ta", "ri", "so", "ve", "an", "el", "or", "un", "pra", "sti",
      "dor", "gen", "lum", "tis", "ber", "quo", "ment", "ing", "tion", "al", "er", "ou"};
  std::vector<std::string> words;
  for (int i = 0; i < 4096; ++i) {
    std::string word;
    std::size_t syllables = 1 + random.Below(4);
    for (std::size_t s = 0; s < syllables; ++s) {
      word += kSyllables[random.Below(sizeof kSyllables / sizeof *kSyllables)];
    }
    words.push_back(word);
  }
  return words;
}

// Appends text-like bytes until text holds size bytes.
void AppendText(std::string& text, std::size_t size, Random& random,
                const std::vector<std::string>& words) {
  std::size_t lineStart = text.size();
  while (text.size() < size) {
    std::size_t length = 5 + random.Below(12);
    for (std::size_t i = 0; i < length; ++i) {
      double skew = random.Unit();
      const std::string& word = words[static_cast<std::size_t>(skew * skew * skew * words.size())];
      if (i == 0) {
        text += static_cast<char>(word[0] - 'a' + 'A');
        text.append(word, 1, std::string::npos);
      } else {
        text += word;
      }
      if (i + 1 < length) text += random.Below(9) == 0 ? ", " : " ";
      if (text.size() - lineStart > 72) {
        text += '\n';
        lineStart = text.size();
      }
    }
    text += random.Below(7) == 0 ? ".\n\n" : ". ";
  }
  text.resize(size);
}

void AppendRandom(std::string& bytes, std::size_t size, Random& random) {
  while (bytes.size() < size) {
    uint64_t value = random.Next();
    for (int i = 0; i < 8 && bytes.size() < size; ++i) bytes += static_cast<char>(value >> (8 * i));
  }
}

// Stretches of 64 KiB to 1 MiB, three in four of them text, the others
// random bytes, as in a folder of documents with some pictures packed whole.
void AppendMixed(std::string& bytes, std::size_t size, Random& random,
                 const std::vector<std::string>& words) {
  while (bytes.size() < size) {
    std::size_t end = std::min(size, bytes.size() + (64 << 10) + random.Below((960 << 10) + 1));
    if (random.Below(4) == 0) {
      AppendRandom(bytes, end, random);
    } else {
      AppendText(bytes, end, random, words);
    }
  }
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

int MakeTree(const std::filesystem::path& root, long count) {
  Random random(1);
  std::vector<std::string> words = Vocabulary(random);
  std::string bytes;
  for (long i = 0; i < count; ++i) {
    // 20 top folders, 10 below each, 10 below those, then the files.
    std::filesystem::path folder = root / ("dir" + std::to_string(i % 20)) /
                                   ("sub" + std::to_string(i / 20 % 10)) /
                                   ("leaf" + std::to_string(i / 200 % 10));
    std::filesystem::create_directories(folder);
    std::size_t size = 1024 + random.Below(15 * 1024 + 1);
    bytes.clear();
    bool isRandom = random.Below(5) == 0;
    if (isRandom) {
      AppendRandom(bytes, size, random);
    } else {
      AppendText(bytes, size, random, words);
    }
    std::string name = "file" + std::to_string(i) + (isRandom ? ".bin" : ".txt");
    if (!Write(folder / name, bytes)) return 1;
  }
  return 0;
}

int MakeFile(const std::filesystem::path& path, long mebibytes, const std::string& kind) {
  // Seeded by the name, so that files of the same kind still differ.
  uint64_t seed = 1469598103934665603ull;
  for (char c : path.filename().string()) {
    seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  }
  Random random(seed);
  std::vector<std::string> words = Vocabulary(random);
  std::string bytes;
  std::size_t size = static_cast<std::size_t>(mebibytes) << 20;
  if (kind == "text") {
    AppendText(bytes, size, random, words);
  } else if (kind == "mixed") {
    AppendMixed(bytes, size, random, words);
  } else {
    AppendRandom(bytes, size, random);
  }
  return Write(path, bytes) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string what = argc > 1 ? argv[1] : "";
  if (what == "tree" && argc == 4) return MakeTree(argv[2], std::atol(argv[3]));
  if (what == "file" && argc == 5) return MakeFile(argv[2], std::atol(argv[3]), argv[4]);
  std::fprintf(stderr, "usage: makedata tree FOLDER COUNT | file PATH MIB text|random|mixed\n");
  return 2;
}
