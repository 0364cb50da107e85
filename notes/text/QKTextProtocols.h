#pragma once

#include <memory>
#include <string>

#include "app/framework/QKMServiceProtocol.h"
#include "preview/QKPreviewViewControllerProtocols.h"

class QKFileListModel;

// The new-text editor, by the name "QKCreateTextViewControllerProtocol":
// the opener sets the name (without extension) and a copy of the folder.
class QKCreateTextViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCreateTextViewControllerProtocol)

 public:
  virtual const std::string& fileName() const = 0;
  virtual void setFileName(std::string name) = 0;
  virtual const std::shared_ptr<QKFileListModel>& parentFileModel() const = 0;
  virtual void setParentFileModel(std::shared_ptr<QKFileListModel> folder) = 0;
};

// The text viewer and editor, by the name
// "QKPreviewTextViewControllerProtocol": takes the preview request.
class QKPreviewTextViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewTextViewControllerProtocol)
};
