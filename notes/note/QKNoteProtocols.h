#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMServiceProtocol.h"
#include "preview/QKPreviewViewControllerProtocols.h"

class QKFileListModel;

// The new-note editor, by the name "QKCreateNoteViewControllerProtocol":
// the opener sets the name (without extension) and a copy of the folder
// the note goes into, then pushes it.
class QKCreateNoteViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCreateNoteViewControllerProtocol)

 public:
  virtual const std::string& fileName() const = 0;
  virtual void setFileName(std::string name) = 0;
  virtual const std::shared_ptr<QKFileListModel>& parentFileModel() const = 0;
  virtual void setParentFileModel(std::shared_ptr<QKFileListModel> folder) = 0;
};

// The note viewer and editor, by the name
// "QKPreviewNoteViewControllerProtocol": takes the preview request.
class QKPreviewNoteViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewNoteViewControllerProtocol)
};
