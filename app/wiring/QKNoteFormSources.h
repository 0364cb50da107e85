#pragma once

class QKCreateItemDataSourceFactory;

// What the create-item form reads from the notes above it: the data
// sources of the new-text and new-note forms.
class QKNoteFormSources {
 public:
  QKNoteFormSources() = delete;

  static void installSources(QKCreateItemDataSourceFactory& factory);
};
