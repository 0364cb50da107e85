#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "commonuse/model/QKCommonUseRecentInfo.h"

// The grid of every picture of one picture-group record, by this name: the
// caller sets the record, then pushes the screen. Main thread only.
class QKCommonUsePictureListViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKCommonUsePictureListViewControllerProtocol)

 public:
  virtual const std::shared_ptr<QKCommonUseRecentInfo>& recentInfo() const = 0;
  virtual void setRecentInfo(std::shared_ptr<QKCommonUseRecentInfo> info) = 0;
};
