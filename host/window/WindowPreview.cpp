// WindowPreview.cpp - the "Preview" button beside "More Settings...": its popover shows
// the first pages of what the job prints. They are rendered once, at the first click, on
// a thread of their own (Ghostscript and poppler may take a while; the window stays live).
#include <gtk/gtk.h>

#include <algorithm>

#include "HostText.h"
#include "PaneScale.h"
#include "PreviewPages.h"
#include "PrivateFile.h"
#include "WindowDialogImpl.h"

namespace host {
namespace {

using Impl = WindowDialog::Impl;

constexpr int kPreviewPages = 3;
constexpr int kPreviewWidth = 150;  // pixels at the usual desktop font
constexpr size_t kMaxPreviewBytes = 256u * 1024 * 1024;

// What the thread is given and what it makes.
struct PreviewJob {
  std::string path;      // the document's file, or
  std::string document;  // the document itself
  int width = kPreviewWidth;
  PreviewPages result;
};

void RenderInThread(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* job = static_cast<PreviewJob*>(data);
  std::string error;
  if (!job->path.empty() && !ReadSmallFile(job->path, kMaxPreviewBytes, job->document, error))
    job->result.error = error;
  else
    job->result = RenderPreviewPages(job->document, kPreviewPages, job->width);
  g_task_return_boolean(task, TRUE);
}

void OnRendered(GObject*, GAsyncResult* result, gpointer data) {
  GTask* task = G_TASK(result);
  // A window that went meanwhile cancelled the task: nothing of it is touched.
  if (g_cancellable_is_cancelled(g_task_get_cancellable(task))) return;
  static_cast<Impl*>(data)->showPreview(static_cast<PreviewJob*>(g_task_get_task_data(task))->result);
}

void OnPreviewButton(GtkButton*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (ui->sending || ui->alertOpen) return;
  if (!ui->previewPopover) ui->buildPreviewPopover();
  gtk_popover_popup(GTK_POPOVER(ui->previewPopover));
}

// 'PopoverRect()' - Where widget is drawn in the popover, in the window's coordinates.
std::string PopoverRect(GtkWidget* popover, GtkWidget* widget) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover));
  graphene_rect_t box;
  if (!surface || !GDK_IS_POPUP(surface) || !gtk_widget_compute_bounds(widget, popover, &box)) return "null";
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(popover), &sx, &sy);
  double dx = gdk_popup_get_position_x(GDK_POPUP(surface)) + sx;
  double dy = gdk_popup_get_position_y(GDK_POPUP(surface)) + sy;
  return "[" + std::to_string(static_cast<int>(box.origin.x + dx)) + "," +
         std::to_string(static_cast<int>(box.origin.y + dy)) + "," +
         std::to_string(static_cast<int>(box.size.width)) + "," +
         std::to_string(static_cast<int>(box.size.height)) + "]";
}

// Where each page is drawn, whenever that changed, once the pages are there.
void OnPreviewPainted(GdkFrameClock*, gpointer data) {
  auto* ui = static_cast<Impl*>(data);
  if (!ui->previewPopover || ui->previewPictures.empty() || !ui->log.enabled()) return;
  std::string pages = "[";
  for (GtkWidget* picture : ui->previewPictures)
    pages += (pages.size() > 1 ? "," : "") + PopoverRect(ui->previewPopover, picture);
  std::string event = JsonObject()
                          .add("event", "preview-shown")
                          .add("text", gtk_label_get_text(GTK_LABEL(ui->previewLabel)))
                          .addRaw("pages", pages + "]")
                          .str();
  if (event == ui->lastPreviewLayout) return;
  ui->lastPreviewLayout = event;
  ui->log.writeLine(event);
}

void OnPreviewMapped(GtkWidget* popover, gpointer data) {
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover)))
    g_signal_connect(gdk_surface_get_frame_clock(surface), "after-paint", G_CALLBACK(OnPreviewPainted), data);
}

void OnPreviewUnmapped(GtkWidget* popover, gpointer data) {
  if (GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(popover)))
    g_signal_handlers_disconnect_by_func(gdk_surface_get_frame_clock(surface),
                                         reinterpret_cast<gpointer>(&OnPreviewPainted), data);
  static_cast<Impl*>(data)->lastPreviewLayout.clear();
}

}  // namespace

GtkWidget* WindowDialog::Impl::buildPreview() {
  if (!PreviewAvailable()) return nullptr;
  // Alt and the first letter opens it too.
  previewButton = gtk_button_new_with_mnemonic(("_" + HostText("Preview")).c_str());
  g_signal_connect(previewButton, "clicked", G_CALLBACK(OnPreviewButton), this);
  return previewButton;
}

void WindowDialog::Impl::buildPreviewPopover() {
  previewPopover = gtk_popover_new();
  gtk_popover_set_position(GTK_POPOVER(previewPopover), GTK_POS_TOP);
  gtk_widget_set_parent(previewPopover, previewButton);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  previewLabel = gtk_label_new(HostText("Rendering the first pages...").c_str());
  gtk_label_set_xalign(GTK_LABEL(previewLabel), 0.0f);
  previewRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_box_append(GTK_BOX(column), previewLabel);
  gtk_box_append(GTK_BOX(column), previewRow);
  gtk_popover_set_child(GTK_POPOVER(previewPopover), column);
  g_signal_connect(previewPopover, "map", G_CALLBACK(OnPreviewMapped), this);
  g_signal_connect(previewPopover, "unmap", G_CALLBACK(OnPreviewUnmapped), this);

  // The document is read and drawn on a thread; the pages come to showPreview().
  auto* job = new PreviewJob;
  // Drawn at the surface's scale (GDK_SCALE=2: twice the pixels), shown at the logical size.
  previewFactor = std::max(gtk_widget_get_scale_factor(previewButton), 1);
  job->width = ScaledLength(kPreviewWidth, scale) * previewFactor;
  std::string error;
  if (!dialog.previewSource(job->path, job->document, error)) {
    PreviewPages none;
    none.error = error;
    delete job;
    showPreview(none);
    return;
  }
  previewCancellable = g_cancellable_new();
  GTask* task = g_task_new(nullptr, previewCancellable, OnRendered, this);
  g_task_set_task_data(task, job, [](gpointer data) { delete static_cast<PreviewJob*>(data); });
  g_task_run_in_thread(task, RenderInThread);
  g_object_unref(task);
}

void WindowDialog::Impl::showPreview(const PreviewPages& preview) {
  std::string ink = "[";
  for (const PreviewImage& image : preview.pages) {
    GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
    // cairo's ARGB32 is GDK's default memory format (premultiplied, native order).
    GdkTexture* texture = gdk_memory_texture_new(image.width, image.height, GDK_MEMORY_DEFAULT, bytes,
                                                 static_cast<gsize>(image.stride));
    g_bytes_unref(bytes);
    GtkWidget* picture = gtk_picture_new_for_paintable(GDK_PAINTABLE(texture));
    g_object_unref(texture);
    gtk_widget_set_size_request(picture, image.width / previewFactor, image.height / previewFactor);
    std::string name = HostFormat("Page %d", static_cast<int>(previewPictures.size() + 1));
    gtk_accessible_update_property(GTK_ACCESSIBLE(picture), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
    GtkWidget* frame = gtk_frame_new(nullptr);
    gtk_frame_set_child(GTK_FRAME(frame), picture);
    gtk_widget_set_valign(frame, GTK_ALIGN_START);
    gtk_box_append(GTK_BOX(previewRow), frame);
    previewPictures.push_back(picture);
    ink += (ink.size() > 1 ? "," : "") + std::to_string(image.ink);
  }
  int shown = static_cast<int>(preview.pages.size());
  std::string text = !preview.error.empty() ? HostFormat("No preview: %@.", preview.error)
                     : preview.pageCount > shown
                         ? HostFormat("Pages 1 to %d", shown) + " " + HostFormat("of %d", preview.pageCount)
                     : shown == 1 ? HostText("The one page")
                                  : HostFormat("All %d pages", shown);
  gtk_label_set_text(GTK_LABEL(previewLabel), text.c_str());
  log.write(JsonObject()
                .add("event", "preview")
                .add("pages", preview.pageCount)
                .add("shown", shown)
                .addRaw("ink", ink + "]")
                .add("error", preview.error));
}

}  // namespace host
