// PreviewPages.cpp - poppler-glib (loaded at the first preview) renders the pages into
// cairo image surfaces; a PostScript document goes through Ghostscript first, only as
// far as the pages shown.
#include "PreviewPages.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "PDFConversion.h"

#if PRINTDIALOG_HAVE_POPPLER
#include <cairo.h>
#include <dlfcn.h>
#include <poppler.h>
#endif

namespace host {
namespace {

// 'DeclaredPages()' - The "%%Pages: N" of a PostScript document's header, 0 when it has none.
int DeclaredPages(std::string_view document) {
  // Only the first 64 KiB are searched, as a view without copying the document.
  std::string_view header = document.substr(0, std::min<size_t>(document.size(), 64 * 1024));
  size_t at = header.find("\n%%Pages:");
  if (at == std::string_view::npos) return 0;
  // The 9 skips the newline and "%%Pages:". The newline in the pattern ties the match to the start
  // of a line.
  std::string_view rest = header.substr(at + 9);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  int pages = 0;
  auto [end, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), pages);
  // "%%Pages: 12" gives 12, while "(atend)" does not parse and gives 0.
  return problem == std::errc() && pages > 0 ? pages : 0;
}

// Ghostscript is given this long for the preview's pages.
constexpr int kConversionSeconds = 20;

}  // namespace

#if PRINTDIALOG_HAVE_POPPLER

namespace {

// The poppler calls the preview makes, from the library loaded at the first preview.
struct PopplerCalls {
  // decltype takes only the function's type from the header, so these members create no link-time
  // need for poppler.
  decltype(&poppler_document_new_from_bytes) openDocument = nullptr;
  decltype(&poppler_document_get_n_pages) countPages = nullptr;
  decltype(&poppler_document_get_page) getPage = nullptr;
  decltype(&poppler_page_get_size) pageSize = nullptr;
  decltype(&poppler_page_render_for_printing) renderPage = nullptr;
  std::string error;  // why they are missing
};

// Call is deduced from the member passed in, which gives the looked-up address its proper type.
// Only the first missing name is kept as the error.
template <typename Call>
void Find(void* library, const char* name, Call& call, std::string& error) {
  call = reinterpret_cast<Call>(dlsym(library, name));
  if (!call && error.empty()) error = std::string("poppler has no ") + name;
}

// 'Poppler()' - The calls, the library loaded once (and kept) on first use.
const PopplerCalls& Poppler() {
  // The static is set up once, so a failed load is remembered too and not tried again. The library
  // is never closed, as the pointers lead into it.
  static const PopplerCalls calls = [] {
    PopplerCalls found;
    // RTLD_NOW resolves the library's symbols at once, so an unresolved one fails here with a
    // message and not in the middle of a rendering.
    void* library = dlopen(PRINTDIALOG_POPPLER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      found.error = std::string("poppler cannot be loaded: ") + (why ? why : PRINTDIALOG_POPPLER_LIBRARY);
      return found;
    }
    Find(library, "poppler_document_new_from_bytes", found.openDocument, found.error);
    Find(library, "poppler_document_get_n_pages", found.countPages, found.error);
    Find(library, "poppler_document_get_page", found.getPage, found.error);
    Find(library, "poppler_page_get_size", found.pageSize, found.error);
    Find(library, "poppler_page_render_for_printing", found.renderPage, found.error);
    return found;
  }();
  return calls;
}

}  // namespace

// This tells only that poppler was built in; a library that fails to load shows up as the error of
// RenderPreviewPages.
bool PreviewAvailable() {
  return true;
}

PreviewPages RenderPreviewPages(const std::string& document, int maxPages, int width) {
  PreviewPages preview;
  std::string converted;
  // This points at the caller's document or at converted, without a copy.
  const std::string* pdf = &document;
  if (document.starts_with("%!")) {
    PDFConversionLimits limits;
    limits.lastPage = maxPages;
    limits.seconds = kConversionSeconds;
    limits.maxBytes = 64u << 20;
    if (!ConvertPostScriptToPDF(document, limits, converted, preview.error)) return preview;
    pdf = &converted;
    // The converted PDF is cut at maxPages, so the full count has to come from the PostScript
    // header.
    preview.pageCount = DeclaredPages(document);
  } else if (!document.starts_with("%PDF-")) {
    preview.error = "only PDF and PostScript documents are shown";
    return preview;
  }
  const PopplerCalls& poppler = Poppler();
  if (!poppler.error.empty()) {
    preview.error = poppler.error;
    return preview;
  }
  // The bytes are not copied, so the string behind pdf must outlive doc; doc is released before
  // this function returns.
  GBytes* bytes = g_bytes_new_static(pdf->data(), pdf->size());
  GError* problem = nullptr;
  PopplerDocument* doc = poppler.openDocument(bytes, nullptr, &problem);
  g_bytes_unref(bytes);
  if (!doc) {
    preview.error = std::string("the document cannot be read: ") + (problem ? problem->message : "");
    if (problem) g_error_free(problem);
    return preview;
  }
  int pages = poppler.countPages(doc);
  // A PDF's own count is used as it is. For PostScript declaring 40 pages with 3 converted, 40
  // stays; with none declared, 0 is below 3 and becomes 3.
  if (!document.starts_with("%!") || preview.pageCount < pages) preview.pageCount = pages;
  for (int i = 0; i < std::min(pages, maxPages); ++i) {
    PopplerPage* page = poppler.getPage(doc, i);
    if (!page) break;
    double pageWidth = 0, pageHeight = 0;
    poppler.pageSize(page, &pageWidth, &pageHeight);
    // A zero width would make the division for zoom below fail. The pages already drawn are kept.
    if (pageWidth <= 0 || pageHeight <= 0) {
      g_object_unref(page);
      break;
    }
    // The page at the width asked, its height by its shape (bounded for a strip of a page).
    double zoom = width / pageWidth;
    // A 595 by 842 point page at width 300 comes to 425 pixels, within the bounds 1 and 1200. The
    // width must be positive, or the bounds would cross.
    int height = std::clamp(static_cast<int>(pageHeight * zoom + 0.5), 1, 4 * width);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // A new ARGB32 surface is transparent, so the white sheet is painted first; the ink count
    // below relies on it.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, zoom, zoom);
    poppler.renderPage(page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    g_object_unref(page);
    // This comes before the pixels are touched, since a surface in error has no usable data.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      break;
    }
    PreviewImage image;
    image.width = width;
    image.height = height;
    image.stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The copy takes whole rows with their stride, so the surface can be destroyed afterwards.
    image.pixels.assign(data, data + static_cast<size_t>(image.stride) * static_cast<size_t>(height));
    size_t inked = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned char* p = data + static_cast<size_t>(y) * image.stride + static_cast<size_t>(x) * 4;
        // A pixel counts as ink when one of its first three bytes is below 240, so very faint
        // shades still pass as white.
        if (p[0] < 0xf0 || p[1] < 0xf0 || p[2] < 0xf0) ++inked;
      }
    image.ink = static_cast<double>(inked) / (static_cast<double>(width) * height);
    cairo_surface_destroy(surface);
    preview.pages.push_back(std::move(image));
  }
  g_object_unref(doc);
  // This covers a document with no pages as well as a first page that could not be drawn.
  if (preview.pages.empty() && preview.error.empty()) preview.error = "the document has no page to show";
  return preview;
}

#else

bool PreviewAvailable() {
  return false;
}

// Without poppler the count can still come from a PostScript header, though no page is drawn.
PreviewPages RenderPreviewPages(const std::string& document, int, int) {
  PreviewPages preview;
  preview.pageCount = DeclaredPages(document);
  preview.error = "this window was built without poppler: no preview";
  return preview;
}

#endif

}  // namespace host
