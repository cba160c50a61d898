// MinimalWindow.cpp - the baseline of the launch benchmark: the least GTK 4 program that
// shows one window. Prints "painted" and the renderer that drew it (GskCairoRenderer,
// GskGLRenderer, ...) when its first frame is drawn.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

void OnAfterPaint(GdkFrameClock*, gpointer window) {
  static bool done = false;
  if (done) return;
  done = true;
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window));
  std::printf("painted %s\n", renderer ? G_OBJECT_TYPE_NAME(renderer) : "");
  std::fflush(stdout);
}

void OnRealize(GtkWidget* window, gpointer) {
  GdkFrameClock* clock = gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(window)));
  g_signal_connect(clock, "after-paint", G_CALLBACK(OnAfterPaint), window);
}

}  // namespace

int main() {
  if (!gtk_init_check()) return 2;
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Print");
  // The dialog's size, so that both programs fill the same number of pixels.
  gtk_window_set_default_size(GTK_WINDOW(window), 486, 335);
  g_signal_connect(window, "realize", G_CALLBACK(OnRealize), nullptr);
  gtk_window_present(GTK_WINDOW(window));
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
