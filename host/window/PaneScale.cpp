// PaneScale.cpp - the desktop font from GTK's settings, as its own labels use it.
#include "PaneScale.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace host {

double DesktopFontScale() {
  gchar* name = nullptr;
  gint dpi = 0;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, "gtk-xft-dpi", &dpi, nullptr);
  PangoFontDescription* font = name ? pango_font_description_from_string(name) : nullptr;
  g_free(name);
  if (!font) return 1.0;
  double size = static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE;
  bool pixels = pango_font_description_get_size_is_absolute(font);
  pango_font_description_free(font);
  if (size <= 0) return 1.0;
  // Points become pixels at the desktop's resolution (gtk-xft-dpi is in 1/1024 dpi).
  double resolution = dpi > 0 ? dpi / 1024.0 : 96.0;
  double px = pixels ? size : size * resolution / 72.0;
  double scale = px / (10.0 * 96.0 / 72.0);
  return std::clamp(std::round(scale * 1000.0) / 1000.0, 0.5, 4.0);
}

int ScaledLength(int length, double scale) {
  return static_cast<int>(std::lround(length * scale));
}

Rect ScaledRect(const Rect& rect, double scale) {
  auto at = [scale](short v) { return static_cast<short>(ScaledLength(v, scale)); };
  return {at(rect.top), at(rect.left), at(rect.bottom), at(rect.right)};
}

}  // namespace host
