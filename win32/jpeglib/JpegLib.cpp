// LoadJPEG over libjpeg-turbo: the whole file is read through the Win32 file
// calls and decoded straight into the rows of a DIB section.
//
// libjpeg reports a fatal error by calling error_exit, which by default ends
// the process. Here it jumps back to the decoding call instead, which then
// frees what it made and answers null. Warnings (a file that ends early, say)
// are not printed; libjpeg fills what is missing and the picture is kept.
#include "JpegLibApi.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

// Files beyond this are not read; no picture that fits a bitmap needs more.
constexpr DWORD kFileLimit = 256u << 20;

struct ErrorTrap {
  jpeg_error_mgr manager;  // first, so that the decoder's err pointer is the trap's address
  std::jmp_buf jump;
};

[[noreturn]] void JumpBack(j_common_ptr decoder) {
  std::longjmp(reinterpret_cast<ErrorTrap*>(decoder->err)->jump, 1);
}

void StayQuiet(j_common_ptr) {}

bool ReadWholeFile(LPCSTR fileName, std::vector<unsigned char>& bytes) {
  HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= kFileLimit;
  if (ok) bytes.resize(size);
  DWORD done = 0;
  while (ok && done < size) {
    DWORD got = 0;
    ok = ReadFile(file, bytes.data() + done, size - done, &got, nullptr) && got > 0;
    done += got;
  }
  CloseHandle(file);
  return ok;
}

HBITMAP NewTopDownDib(JDIMENSION width, JDIMENSION height, unsigned char** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  *bits = static_cast<unsigned char*>(memory);
  return bitmap;
}

// Nothing with a destructor lives in this frame: a fatal error jumps out of
// the decoder's calls straight back to the setjmp.
HBITMAP Decode(const unsigned char* data, std::size_t size) {
  jpeg_decompress_struct decoder{};
  ErrorTrap trap{};
  decoder.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = JumpBack;
  trap.manager.output_message = StayQuiet;
  HBITMAP volatile bitmap = nullptr;
  if (setjmp(trap.jump) != 0) {
    jpeg_destroy_decompress(&decoder);
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  jpeg_create_decompress(&decoder);
  jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
  jpeg_read_header(&decoder, TRUE);
  decoder.out_color_space = JCS_EXT_BGRX;  // the DIB's byte order
  jpeg_calc_output_dimensions(&decoder);
  unsigned char* bits = nullptr;
  bitmap = NewTopDownDib(decoder.output_width, decoder.output_height, &bits);
  if (bitmap == nullptr) {  // a size no bitmap can take
    jpeg_destroy_decompress(&decoder);
    return nullptr;
  }
  jpeg_start_decompress(&decoder);
  const std::size_t stride = static_cast<std::size_t>(decoder.output_width) * 4;
  while (decoder.output_scanline < decoder.output_height) {
    JSAMPROW row = bits + decoder.output_scanline * stride;
    jpeg_read_scanlines(&decoder, &row, 1);
  }
  jpeg_finish_decompress(&decoder);
  jpeg_destroy_decompress(&decoder);
  // The fourth byte of each pixel is unused in a DIB: keep it zero.
  for (std::size_t at = 3; at < stride * decoder.output_height; at += 4) bits[at] = 0;
  return bitmap;
}

}  // namespace

HBITMAP WINAPI LoadJPEG(LPCSTR fileName) {
  std::vector<unsigned char> bytes;
  if (fileName == nullptr || !ReadWholeFile(fileName, bytes) || bytes.empty()) return nullptr;
  return Decode(bytes.data(), bytes.size());
}
