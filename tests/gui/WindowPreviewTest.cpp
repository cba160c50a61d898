// WindowPreviewTest.cpp - the window's Preview: the first pages of the document that the
// job prints, rendered with poppler (PostScript through Ghostscript), read back from the
// screen: each page's picture holds ink, and the count of pages is told.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "LiveObjects.h"
#include "Screenshot.h"
#include "WindowSession.h"
#include "WindowTest.h"

namespace {

class WindowPreviewTest : public WindowTest {};

// A PostScript document of pages pages, each with its number and a frame.
std::string Pages(int pages) {
  std::string document = "%!PS-Adobe-3.0\n%%Pages: " + std::to_string(pages) +
                         "\n%%EndComments\n/Helvetica findfont 48 scalefont setfont\n";
  for (int i = 1; i <= pages; ++i)
    document += "%%Page: " + std::to_string(i) + " " + std::to_string(i) + "\n72 400 moveto (Page " +
                std::to_string(i) + ") show 72 72 468 648 rectstroke showpage\n";
  return document + "%%EOF\n";
}

// The share of the screen's pixels in rect (screen coordinates) that are not white.
double InkOnScreen(const XvfbServer& server, const WindowRect& rect, const std::string& png) {
  std::string error;
  if (!SaveScreenshot(server.screenFile(), rect, png, error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  GdkPixbuf* image = gdk_pixbuf_new_from_file(png.c_str(), nullptr);
  if (!image) return -1;
  int width = gdk_pixbuf_get_width(image), height = gdk_pixbuf_get_height(image);
  int stride = gdk_pixbuf_get_rowstride(image), channels = gdk_pixbuf_get_n_channels(image);
  const guchar* pixels = gdk_pixbuf_read_pixels(image);
  long inked = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const guchar* p = pixels + y * stride + x * channels;
      if (p[0] < 0xf0 || p[1] < 0xf0 || p[2] < 0xf0) ++inked;
    }
  g_object_unref(image);
  return static_cast<double>(inked) / (static_cast<double>(width) * height);
}

// The pages' rectangles of a "preview-shown" event: "pages":[[x,y,w,h],...].
std::vector<WindowRect> PageRects(const std::string& shown) {
  std::vector<WindowRect> rects;
  size_t at = shown.find("\"pages\":[");
  if (at == std::string::npos) return rects;
  for (at = shown.find('[', at + 9); at != std::string::npos && shown[at] == '[';) {
    WindowRect rect{};
    if (std::sscanf(shown.c_str() + at, "[%d,%d,%d,%d]", &rect[0], &rect[1], &rect[2], &rect[3]) != 4) break;
    rects.push_back(rect);
    at = shown.find(']', at) + 1;
    if (at < shown.size() && shown[at] == ',') ++at;
  }
  return rects;
}

TEST_F(WindowPreviewTest, TheFirstPagesAreShown) {
  TempFolder temp;
  const struct {
    const char* name;
    std::string document;  // "" : the fixture named
    const char* fixture;
    int pages, shown;
    const char* text;
  } kCases[] = {
      {"PostScript of three pages", "", "three-pages.ps", 3, 3, "All 3 pages"},
      {"PostScript of five pages", Pages(5), "", 5, 3, "Pages 1 to 3 of 5"},
      {"PDF", "", "report.pdf", 1, 1, "The one page"},
      {"the test page", "", "", 1, 1, "The one page"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args;
    if (!c.document.empty()) args = {"--file", temp.write("document.ps", c.document)};
    if (*c.fixture) args = {"--file", std::string(TEST_FIXTURES_DIR) + "/documents/" + c.fixture};
    WindowSession window(server, args);
    ASSERT_NE(window.waitFor({"\"event\":\"painted\""}), "") << window.standardError();
    std::string layout = window.waitFor({"\"event\":\"layout\""});
    auto button = RectOf(layout, "\"preview\":");
    ASSERT_TRUE(button) << layout;
    ASSERT_TRUE(window.click(*button));
    std::string rendered = window.waitFor({"\"event\":\"preview\""});
    ASSERT_NE(rendered, "") << window.standardError();
    EXPECT_NE(rendered.find("\"pages\":" + std::to_string(c.pages) + ",\"shown\":" + std::to_string(c.shown)),
              std::string::npos)
        << rendered;
    EXPECT_NE(rendered.find("\"error\":\"\""), std::string::npos) << rendered;
    std::string shown = window.waitFor({"\"event\":\"preview-shown\"", c.text});
    ASSERT_NE(shown, "") << window.last("\"event\":\"preview-shown\"");
    std::vector<WindowRect> pages = PageRects(shown);
    ASSERT_EQ(pages.size(), static_cast<size_t>(c.shown)) << shown;
    auto screen = window.screenRect();
    ASSERT_TRUE(screen);
    for (size_t i = 0; i < pages.size(); ++i) {
      WindowRect onScreen{(*screen)[0] + pages[i][0], (*screen)[1] + pages[i][1], pages[i][2], pages[i][3]};
      EXPECT_GT(pages[i][2], 100) << shown;
      double ink = InkOnScreen(server, onScreen, temp.file("page.png"));
      EXPECT_GT(ink, 0.003) << "page " << i + 1 << " is blank on the screen";
      EXPECT_LT(ink, 0.6) << "page " << i + 1 << " is not a page";
    }
    if (c.shown == 3) {
      // The window with its preview open, for a person to look at.
      int top = (*screen)[1], bottom = (*screen)[1] + (*screen)[3];
      int left = (*screen)[0], right = (*screen)[0] + (*screen)[2];
      for (const WindowRect& page : pages) {
        top = std::min(top, (*screen)[1] + page[1] - 40);
        left = std::min(left, (*screen)[0] + page[0] - 16);
        right = std::max(right, (*screen)[0] + page[0] + page[2] + 16);
      }
      WindowRect region{std::max(left, 0), std::max(top, 0), 0, 0};
      region[2] = right - region[0];
      region[3] = bottom - region[1];
      std::string error;
      std::filesystem::create_directories(TEST_ARTIFACTS_DIR);
      EXPECT_TRUE(SaveScreenshot(server.screenFile(), region,
                                 std::string(TEST_ARTIFACTS_DIR) + "/print-window-preview.png", error))
          << error;
    }
    ASSERT_TRUE(window.key("Escape"));  // the popover closes
    ASSERT_TRUE(window.key("Escape"));  // Cancel
    EXPECT_EQ(window.waitForExit(), 1) << window.standardError();
    // The next window's button is where this one was: the pointer moves away, so that
    // the click's move is one the server reports.
    ASSERT_TRUE(window.xdo({"mousemove", "0", "0"}));
  }
}

// A document that is neither PDF nor PostScript is sent as it is, but not shown: the
// popover says why.
TEST_F(WindowPreviewTest, OtherDocumentsSayWhy) {
  TempFolder temp;
  WindowSession window(server, {"--file", temp.write("notes.txt", "Plain text\n")});
  ASSERT_NE(window.waitFor({"\"event\":\"painted\""}), "") << window.standardError();
  auto button = RectOf(window.waitFor({"\"event\":\"layout\""}), "\"preview\":");
  ASSERT_TRUE(button);
  ASSERT_TRUE(window.click(*button));
  std::string rendered = window.waitFor({"\"event\":\"preview\""});
  EXPECT_NE(rendered.find("\"shown\":0"), std::string::npos) << rendered;
  EXPECT_NE(rendered.find("only PDF and PostScript documents are shown"), std::string::npos) << rendered;
  ASSERT_TRUE(window.key("Escape"));
  ASSERT_TRUE(window.key("Escape"));
  EXPECT_EQ(window.waitForExit(), 1) << window.standardError();
}

// The job settings and the preview open from the keyboard too: F5 (as in the terminal)
// or Alt+M for the settings, Alt+P for the preview.
TEST_F(WindowPreviewTest, SettingsAndPreviewOpenFromTheKeyboard) {
  for (const char* keys : {"F5", "alt+m"}) {
    SCOPED_TRACE(keys);
    WindowSession window(server, {});
    ASSERT_NE(window.waitFor({"\"event\":\"painted\""}), "") << window.standardError();
    ASSERT_TRUE(window.key(keys));
    ASSERT_NE(window.waitFor({"\"event\":\"settings-shown\""}, 10000), "") << window.standardError();
    ASSERT_TRUE(window.key("Escape"));  // the popover closes
    ASSERT_TRUE(window.key("alt+p"));
    std::string rendered = window.waitFor({"\"event\":\"preview\""}, 10000);
    EXPECT_NE(rendered.find("\"shown\":1"), std::string::npos) << rendered;
    ASSERT_TRUE(window.key("Escape"));
    ASSERT_TRUE(window.key("Escape"));
    EXPECT_EQ(window.waitForExit(), 1) << window.standardError();
  }
}

// At twice the scale the pages are drawn with twice the pixels and take the same room.
TEST_F(WindowPreviewTest, AtTwiceTheScaleThePagesKeepTheirSize) {
  // A screen that holds the window at twice the scale.
  XvfbServer large("1600x1200");
  SKIP_UNLESS_X_SERVER(large);
  int widths[2] = {0, 0};
  for (int factor : {1, 2}) {
    SCOPED_TRACE(factor);
    WindowSession window(large, {"--file", std::string(TEST_FIXTURES_DIR) + "/documents/three-pages.ps"},
                         {{"GDK_SCALE", std::to_string(factor)}});
    ASSERT_NE(window.waitFor({"\"event\":\"painted\""}), "") << window.standardError();
    ASSERT_TRUE(window.key("alt+p"));
    ASSERT_NE(window.waitFor({"\"event\":\"preview\"", "\"shown\":3"}), "") << window.standardError();
    std::vector<WindowRect> pages = PageRects(window.waitFor({"\"event\":\"preview-shown\"", "All 3 pages"}));
    ASSERT_EQ(pages.size(), 3u);
    widths[factor - 1] = pages[0][2];
    ASSERT_TRUE(window.key("Escape"));
    ASSERT_TRUE(window.key("Escape"));
    EXPECT_EQ(window.waitForExit(), 1) << window.standardError();
  }
  EXPECT_NEAR(widths[0], widths[1], 1);  // the logical size, rounded at each scale
  EXPECT_GT(widths[0], 100);
}

}  // namespace
