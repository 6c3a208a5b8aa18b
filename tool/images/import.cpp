// Bitmaps into the store: any bitmap handle, the clipboard's bitmap, and
// LoadImageFile, which hands a picture file to the reader of its type.
#include <algorithm>

#include "bmpico.h"
#include "filebytes.h"
#include "graphics.h"
#include "jpeg.h"
#include "vps.h"
#include "words.h"

namespace {

ImageStore& st = imageStore;

struct BitmapSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// False when the handle is not a bitmap.
bool SizeOf(HANDLE bitmap, BitmapSize& size) {
  BITMAP info{};
  if (GetObjectType(bitmap) != OBJ_BITMAP || GetObjectA(bitmap, sizeof info, &info) == 0) return false;
  size = {info.bmWidth, info.bmHeight};
  return true;
}

// A bitmap larger than the room left at the load origin is announced and cut
// to the part that fits.
BitmapSize FitToStore(BitmapSize size) {
  const std::int64_t room_x = std::int64_t{STORE_COLUMNS} - st.OriginX;
  const std::int64_t room_y = std::int64_t{STORE_ROWS} - st.OriginY;
  if (size.width <= room_x && size.height <= room_y) return size;
  const std::string text = "A picture that is being load on VpsFiles subsystem (" + std::to_string(size.width) + "," +
                           std::to_string(size.height) +
                           ") is larger than current setting for memory size .. Going for partial load..";
  MessageBoxA(nullptr, text.c_str(), "VpsFiles", MB_ICONWARNING);
  if (size.width > room_x) size.width = static_cast<std::int32_t>(std::max<std::int64_t>(room_x, 0));
  if (size.height > room_y) size.height = static_cast<std::int32_t>(std::max<std::int64_t>(room_y, 0));
  return size;
}

// Copies the w × h top-left part of the bitmap selected into dc to the load
// origin, column by column; the bitmap's (0, 0) becomes picture pixel (1, 1).
// show(x, y, colour) sees every pixel as it is copied.
template <typename Show>
void CopyToStore(HDC dc, BitmapSize size, Show show) {
  for (std::int32_t x = 1; x <= size.width; ++x) {
    for (std::int32_t y = 1; y <= size.height; ++y) {
      const COLORREF colour = GetPixel(dc, x - 1, y - 1);
      SetStorePixel(Wrap32(std::int64_t{st.OriginX} + x), Wrap32(std::int64_t{st.OriginY} + y), colour);
      show(x, y, colour);
    }
  }
}

}  // namespace

ImportedSize ImportBitmapPixels(HBITMAP bitmap) {
  BitmapSize size;
  if (!SizeOf(bitmap, size)) return {};
  HDC memory = CreateCompatibleDC(WindowDC());
  HGDIOBJ previous = SelectObject(memory, bitmap);
  size = FitToStore(size);
  CopyToStore(memory, size, [](std::int32_t, std::int32_t, COLORREF) {});
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return {size.width, size.height};
}

void ImportBitmap(HBITMAP bitmap) { ImportBitmapPixels(bitmap); }

void LoadClipboardImage(const std::string& name) {
  if (!OpenClipboard(nullptr)) return;
  HANDLE bitmap = GetClipboardData(CF_BITMAP);
  BitmapSize size;
  if (bitmap == nullptr || !SizeOf(bitmap, size) || RefuseWhenDirectoryFull(name)) {
    CloseClipboard();
    return;
  }
  PrintCentered("Found size " + std::to_string(size.width) + "," + std::to_string(size.height));
  HDC memory = CreateCompatibleDC(WindowDC());
  HGDIOBJ previous = SelectObject(memory, bitmap);
  size = FitToStore(size);
  CopyToStore(memory, size, [](std::int32_t x, std::int32_t y, COLORREF colour) { PutPixel(x, y, colour); });
  SelectObject(memory, previous);
  DeleteDC(memory);  // the clipboard keeps its bitmap
  RegisterAtLoadOrigin(name, size.width, size.height);
  CloseClipboard();
}

void LoadImageFile(const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : fileName.substr(dot + 1);
  const std::string base = fileName.substr(0, dot);
  const std::string type = UpperWord(extension);
  if (type == "VPS") {
    LoadVps(base);
  } else if (type == "BMP" || type == "RLE") {
    LoadBmp(base);
  } else if (type == "ICO") {
    LoadIco(base);
  } else if (type == "CUR") {
    LoadCur(base);
  } else if (type == "JPG" || type == "JPEG") {
    LoadJpeg(fileName);
  } else {
    ShowImageMessage("Error", " Cannot open files of filetype \"" + extension + "\"");
  }
}
