#pragma once

#include "ui/screens/QKActionSheetHorizontalFlowLauyout.h"

// The publish menu's grid layout: pages placed by the same rules as the
// action sheet's; a section without items gets no page entry.
class QKPublishPopoverMenuHorizontalFlowLayout : public QKActionSheetHorizontalFlowLauyout {
  QK_OBJECT(QKPublishPopoverMenuHorizontalFlowLayout)

 public:
  QKPublishPopoverMenuHorizontalFlowLayout() { recordsEmptySections_ = false; }
};
