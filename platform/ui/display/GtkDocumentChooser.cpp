#include "platform/ui/display/GtkDocumentChooser.h"

#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"

namespace platform {

struct GtkDocumentChooser::Open {
  GtkFileChooserNative* dialog = nullptr;
  Completion completion;
  unsigned long serial = 0;
};

namespace {

// How often GTK's loop turns while a chooser is open: often enough that the
// dialog answers at once, rare enough to cost nothing.
constexpr auto kPumpInterval = std::chrono::milliseconds(15);

unsigned long nextSerial() {
  static unsigned long serial = 0;
  return ++serial;
}

}  // namespace

std::shared_ptr<GtkDocumentChooser> GtkDocumentChooser::make() {
  return std::shared_ptr<GtkDocumentChooser>(new GtkDocumentChooser);
}

bool GtkDocumentChooser::reachable() {
  checkMainThread("GtkDocumentChooser");
  // GTK comes up on first use only, and leaves the process's locale as the
  // app set it.
  static const bool reachable = [] {
    // Once GTK is up (the web engine or the file chooser brought it up
    // first), asking again only warns on stderr.
    if (!gdk_display_get_default()) gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return reachable;
}

GtkDocumentChooser::~GtkDocumentChooser() {
  if (open_ && open_->dialog) {
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open_->dialog));
    g_object_unref(open_->dialog);
  }
}

void GtkDocumentChooser::choose(const Request& request, Completion completion) {
  checkMainThread("GtkDocumentChooser");
  if (open_) cancel();  // one chooser at a time
  if (!reachable()) {
    std::fprintf(stderr, "GtkDocumentChooser: GTK cannot reach the display; nothing is chosen\n");
    MainQueue::shared().async([completion = std::move(completion)] {
      if (completion) completion({});
    });
    return;
  }
  auto open = std::make_unique<Open>();
  open->completion = std::move(completion);
  open->serial = nextSerial();
  open->dialog = gtk_file_chooser_native_new(request.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN,
                                             nullptr, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(open->dialog), request.allowsMultiple);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(open->dialog), TRUE);
  g_signal_connect(open->dialog, "response", G_CALLBACK(+[](GtkNativeDialog*, gint response, gpointer data) {
                     static_cast<GtkDocumentChooser*>(data)->finish(response == GTK_RESPONSE_ACCEPT);
                   }),
                   this);
  open_ = std::move(open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(open_->dialog));
  pumpWhileOpen();
}

void GtkDocumentChooser::cancel() {
  checkMainThread("GtkDocumentChooser");
  if (!open_) return;
  // Hiding sends no response: the chooser ends as cancelled here.
  gtk_native_dialog_hide(GTK_NATIVE_DIALOG(open_->dialog));
  finish(false);
}

void GtkDocumentChooser::finish(bool accepted) {
  if (!open_) return;
  auto open = std::move(open_);
  std::vector<std::string> paths;
  if (accepted) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(open->dialog));
    for (GSList* file = files; file; file = file->next) {
      paths.emplace_back(static_cast<char*>(file->data));
      g_free(file->data);
    }
    g_slist_free(files);
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open->dialog));
  g_object_unref(open->dialog);
  MainQueue::shared().async([completion = std::move(open->completion), paths = std::move(paths)]() mutable {
    if (completion) completion(std::move(paths));
  });
  // GTK still has the dialog's last events to handle.
  MainQueue::shared().after(kPumpInterval, [] {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  });
}

void GtkDocumentChooser::pumpWhileOpen() {
  if (!open_) return;
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  std::weak_ptr<GtkDocumentChooser> weak = weak_from_this();
  const unsigned long serial = open_ ? open_->serial : 0;
  MainQueue::shared().after(kPumpInterval, [weak, serial] {
    auto self = weak.lock();
    if (self && self->open_ && self->open_->serial == serial) self->pumpWhileOpen();
  });
}

}  // namespace platform
