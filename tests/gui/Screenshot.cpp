// Screenshot.cpp - XWD (header in big-endian CARD32s, then the colour map and the
// pixels in the server's byte order) to PNG through gdk-pixbuf.
#include "Screenshot.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Positions count 32-bit words, not bytes: kPixmapWidth is read at byte 16, and the 25 fields take
// 100 bytes.
enum XwdField {
  kHeaderSize = 0,
  kPixmapWidth = 4,
  kPixmapHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColormapEntries = 19,
  kFieldCount = 25
};

// Each byte is widened before its shift; as a plain int, a first byte of 128 or more would run
// into the sign bit.
uint32_t BigEndian(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// Moves the masked bits down to bit 0: pixel 0x123456 with mask 0x00ff00 gives 0x3400, shifted by
// 8 to 0x34. A zero mask returns early, as its shift count would be 32, which is undefined for
// this type.
unsigned char Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  return static_cast<unsigned char>((pixel & mask) >> std::countr_zero(mask));
}

}  // namespace

bool SaveScreenshot(const std::string& xwdPath, const WindowRect& rect, const std::string& pngPath,
                    std::string& error) {
  std::ifstream in(xwdPath, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as no bytes, so it ends here too.
  if (bytes.size() < kFieldCount * 4) {
    error = "no screen image at " + xwdPath;
    return false;
  }
  uint32_t field[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) field[i] = BigEndian(&bytes[static_cast<size_t>(i) * 4]);
  if (field[kBitsPerPixel] != 32) {
    error = "the screen image is not of 32 bits a pixel";
    return false;
  }
  // The pixels follow the header and 12 bytes for each colour map entry: a header of 160 bytes and
  // 256 entries put them at 160 + 3072 = 3232.
  size_t pixels = field[kHeaderSize] + size_t{field[kColormapEntries]} * 12;
  int width = static_cast<int>(field[kPixmapWidth]), height = static_cast<int>(field[kPixmapHeight]);
  size_t stride = field[kBytesPerLine];
  // The copy loop indexes without checks and relies on this test, which holds the rectangle to the
  // image and the rows to the file. In an image 1280 wide, x 1000 with width 300 is refused.
  if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] + rect[2] > width ||
      rect[1] + rect[3] > height || pixels + stride * static_cast<size_t>(height) > bytes.size()) {
    error = "the window is not within the screen image";
    return false;
  }
  GdkPixbuf* image = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, rect[2], rect[3]);
  // Rows of the pixbuf may be padded, so the distance between them is asked for, not computed as
  // width times 3.
  int outStride = gdk_pixbuf_get_rowstride(image);
  guchar* out = gdk_pixbuf_get_pixels(image);
  bool lsbFirst = field[kByteOrder] == 0;
  for (int y = 0; y < rect[3]; ++y) {
    for (int x = 0; x < rect[2]; ++x) {
      const unsigned char* p =
          &bytes[pixels + stride * static_cast<size_t>(rect[1] + y) + static_cast<size_t>(rect[0] + x) * 4];
      // In least significant byte first order, the bytes 56 34 12 00 make 0x00123456.
      uint32_t pixel = lsbFirst
                           ? (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]
                           : BigEndian(p);
      guchar* q = out + static_cast<size_t>(y) * static_cast<size_t>(outStride) + static_cast<size_t>(x) * 3;
      q[0] = Channel(pixel, field[kRedMask]);
      q[1] = Channel(pixel, field[kGreenMask]);
      q[2] = Channel(pixel, field[kBlueMask]);
    }
  }
  GError* problem = nullptr;
  bool saved = gdk_pixbuf_save(image, pngPath.c_str(), "png", &problem, nullptr);
  g_object_unref(image);
  if (!saved) {
    error = problem ? problem->message : "cannot write " + pngPath;
    if (problem) g_error_free(problem);
  }
  return saved;
}
