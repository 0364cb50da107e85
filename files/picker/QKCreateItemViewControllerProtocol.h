#pragma once

#include "app/framework/QKMServiceProtocol.h"

// The create-item form, by the name "QKCreateItemViewControllerProtocol",
// as the create menu opens it: the lookup's parameters are "itemType" (the
// form type below) and "targetDirFileModel" (the folder the item goes in,
// or none). The opener presents what the lookup answers.
class QKCreateItemViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCreateItemViewControllerProtocol)

 public:
  static constexpr long kTextFileForm = 0;
  static constexpr long kNoteForm = 1;
  static constexpr long kFolderForm = 2;
};
