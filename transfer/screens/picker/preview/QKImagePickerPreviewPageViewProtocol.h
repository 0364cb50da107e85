#pragma once

#include <functional>

#include "platform/foundation/Object.h"

// What the preview asks of each of its pages, whatever the page shows.
class QKImagePickerPreviewPageViewProtocol {
 public:
  virtual ~QKImagePickerPreviewPageViewProtocol() = default;
  virtual void setAsset(const platform::ObjectPtr& asset) = 0;
  // Called with whether the page's controls now show; an empty block keeps
  // the one set.
  virtual void setTapBlock(std::function<void(bool)> block) = 0;
  // The page is about to show another asset.
  virtual void prepareForReuse() = 0;
  // The page is about to scroll away.
  virtual void prepareForMove() = 0;
};
