// PreviewPages.h - the first pages of a PDF or PostScript document as images, rendered
// with poppler as the desktop renders documents (PostScript made into PDF first).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace host {

// One page drawn on white, 32 bits a pixel in cairo's native order (premultiplied
// B, G, R, A in memory on a little-endian machine).
struct PreviewImage {
  int width = 0, height = 0, stride = 0;
  std::vector<unsigned char> pixels;
  double ink = 0;  // the share of pixels that are not white, 0 to 1
};

struct PreviewPages {
  std::vector<PreviewImage> pages;  // the first pages, up to the number asked for
  int pageCount = 0;                // the document's pages; 0 when it does not say
  std::string error;                // why there is nothing to show
};

// 'PreviewAvailable()' - False when the window was built without poppler.
bool PreviewAvailable();

// 'RenderPreviewPages()' - Up to maxPages pages of document, each width pixels wide (the
// height as the page's shape gives). A document that is neither PDF nor PostScript, or
// that cannot be read, gives no pages and the reason.
PreviewPages RenderPreviewPages(const std::string& document, int maxPages, int width);

}  // namespace host
