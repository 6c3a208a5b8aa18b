// Whole-archive compression with bzip2, in this process through libbz2.
// Either direction writes its output beside the input under a temporary name,
// moves it into place once complete, and only then removes the input.
#include <bzlib.h>

#include <vector>

#include <windows.h>

#include "Internals.h"

namespace {

const char kPartSuffix[] = ".vorelpack-part";

std::string Bzip2ErrorText(int code) {
  switch (code) {
    case BZ_CONFIG_ERROR: return "libbz2 is built wrongly for this machine (BZ_CONFIG_ERROR)";
    case BZ_PARAM_ERROR: return "libbz2 was called wrongly (BZ_PARAM_ERROR)";
    case BZ_MEM_ERROR: return "not enough memory for bzip2 (BZ_MEM_ERROR)";
    case BZ_DATA_ERROR: return "the compressed data is damaged (BZ_DATA_ERROR)";
    case BZ_DATA_ERROR_MAGIC: return "the file is not bzip2 data (BZ_DATA_ERROR_MAGIC)";
    case BZ_UNEXPECTED_EOF: return "the compressed data ends early (BZ_UNEXPECTED_EOF)";
    default: return "libbz2 error " + std::to_string(code);
  }
}

// The two ends of a conversion: the input file and the output's temporary.
struct Conversion {
  HANDLE in = INVALID_HANDLE_VALUE;
  HANDLE out = INVALID_HANDLE_VALUE;
  std::string failure;  // empty while all goes well
};

bool ReadBlock(Conversion& job, std::vector<char>& block, DWORD& got) {
  if (ReadFile(job.in, block.data(), static_cast<DWORD>(block.size()), &got, nullptr)) return true;
  job.failure = "cannot read it: " + LastErrorText();
  return false;
}

bool WriteBlock(Conversion& job, const char* bytes, std::size_t count) {
  DWORD written = 0;
  if (count == 0 || WriteFile(job.out, bytes, static_cast<DWORD>(count), &written, nullptr)) {
    return true;
  }
  job.failure = "cannot write the result: " + LastErrorText();
  return false;
}

void Compress(Conversion& job) {
  bz_stream stream{};
  int code = BZ2_bzCompressInit(&stream, 9, 0, 0);
  if (code != BZ_OK) {
    job.failure = Bzip2ErrorText(code);
    return;
  }
  std::vector<char> in(kBlockSize), out(kBlockSize);
  bool finishing = false;
  while (job.failure.empty()) {
    if (stream.avail_in == 0 && !finishing) {
      DWORD got = 0;
      if (!ReadBlock(job, in, got)) break;
      stream.next_in = in.data();
      stream.avail_in = got;
      finishing = got == 0;
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<unsigned>(out.size());
    code = BZ2_bzCompress(&stream, finishing ? BZ_FINISH : BZ_RUN);
    if (code != BZ_RUN_OK && code != BZ_FINISH_OK && code != BZ_STREAM_END) {
      job.failure = Bzip2ErrorText(code);
      break;
    }
    if (!WriteBlock(job, out.data(), out.size() - stream.avail_out)) break;
    if (code == BZ_STREAM_END) break;
  }
  BZ2_bzCompressEnd(&stream);
}

// Reads one stream after another, as files of concatenated streams hold them.
void Decompress(Conversion& job) {
  std::vector<char> in(kBlockSize), out(kBlockSize);
  bz_stream stream{};
  bool inStream = false;
  bool sawStream = false;
  bool inputEnded = false;
  while (job.failure.empty()) {
    if (stream.avail_in == 0 && !inputEnded) {
      DWORD got = 0;
      if (!ReadBlock(job, in, got)) break;
      stream.next_in = in.data();
      stream.avail_in = got;
      inputEnded = got == 0;
    }
    if (!inStream) {
      if (stream.avail_in == 0 && inputEnded) break;  // every stream is read
      int code = BZ2_bzDecompressInit(&stream, 0, 0);
      if (code != BZ_OK) {
        job.failure = Bzip2ErrorText(code);
        break;
      }
      inStream = true;
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<unsigned>(out.size());
    int code = BZ2_bzDecompress(&stream);
    bool stalled = code == BZ_OK && inputEnded && stream.avail_in == 0 &&
                   stream.avail_out == out.size();
    if (code != BZ_OK && code != BZ_STREAM_END) {
      // Bytes after the last complete stream that are no stream are ignored,
      // as bzip2 itself ignores them.
      if (!(code == BZ_DATA_ERROR_MAGIC && sawStream)) job.failure = Bzip2ErrorText(code);
      BZ2_bzDecompressEnd(&stream);
      inStream = false;
      break;
    }
    if (stalled) job.failure = Bzip2ErrorText(BZ_UNEXPECTED_EOF);
    if (!WriteBlock(job, out.data(), out.size() - stream.avail_out)) break;
    if (code == BZ_STREAM_END) {
      BZ2_bzDecompressEnd(&stream);
      inStream = false;
      sawStream = true;
    }
  }
  if (inStream) BZ2_bzDecompressEnd(&stream);
  if (job.failure.empty() && !sawStream) job.failure = Bzip2ErrorText(BZ_UNEXPECTED_EOF);
}

// Runs the conversion from path into path + suffix; the input is removed
// only when the output is complete and in place.
void Convert(const std::string& path, const char* suffix, void (*convert)(Conversion&),
             const char* verb) {
  std::string target = path + suffix;
  std::string part = target + kPartSuffix;
  Conversion job;
  job.in = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (job.in == INVALID_HANDLE_VALUE) {
    ReportFailure("Error : Cannot " + std::string(verb) + " " + path + " : " + LastErrorText() +
                  "\n");
    return;
  }
  job.out = CreateFileA(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (job.out == INVALID_HANDLE_VALUE) {
    job.failure = "cannot create " + part + ": " + LastErrorText();
  } else {
    convert(job);
    if (!CloseHandle(job.out) && job.failure.empty()) {
      job.failure = "cannot write the result: " + LastErrorText();
    }
  }
  CloseHandle(job.in);
  if (job.failure.empty() &&
      !MoveFileExA(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    job.failure = "cannot move the result to " + target + ": " + LastErrorText();
  }
  if (!job.failure.empty()) {
    DeleteFileA(part.c_str());
    ReportFailure("Error : Cannot " + std::string(verb) + " " + path + " : " + job.failure +
                  "; the file is left as it was\n");
    return;
  }
  DeleteFileA(path.c_str());
}

}  // namespace

void Compress_File(const std::string& path) {
  Print("Compressing " + path + "...\n");
  Convert(path, ".bz2", Compress, "compress");
}

void UnCompress_File(const std::string& path) {
  Print("UnCompressing " + path + "...\n");
  Convert(path, ".out", Decompress, "decompress");
}

bool is_BZ2(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char start[2] = {};
  DWORD got = 0;
  ReadFile(file, start, 2, &got, nullptr);
  CloseHandle(file);
  return got == 2 && start[0] == 'B' && start[1] == 'Z';
}

void Toggle_Compressed(bool on) { compression = on; }
