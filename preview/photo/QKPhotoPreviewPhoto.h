#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {
class UIImage;
class UIImageView;
}  // namespace platform

class QKPhotoPreviewBottomItem;
class QKPhotoPreviewPhoto;
class QKPhotoPreviewViewController;

// The progress of a load, in bytes.
struct QKPhotoPreviewProgress {
  int64_t totalUnitCount = 0;
  int64_t completedUnitCount = 0;
  double fractionCompleted() const {
    return totalUnitCount > 0 ? static_cast<double>(completedUnitCount) / static_cast<double>(totalUnitCount) : 0;
  }
};

// Told by a photo whose bottom bar changed (a favourite was toggled).
class QKPhotoPreviewPhotoDelegate {
 public:
  virtual ~QKPhotoPreviewPhotoDelegate() = default;
  virtual void requestReloadBottomBarWithPreviewPhoto(const std::shared_ptr<QKPhotoPreviewPhoto>& /*photo*/) {}
};

// One picture of the previewer. The previewer knows nothing of files: a
// photo loads itself and carries out its bottom bar's actions. Main thread
// only; the loads' callbacks come on the main queue.
class QKPhotoPreviewPhoto : public platform::Object {
  QK_OBJECT(QKPhotoPreviewPhoto)

 public:
  using Image = std::shared_ptr<platform::UIImage>;
  using Items = std::vector<std::shared_ptr<QKPhotoPreviewBottomItem>>;
  using Progress = std::function<void(const QKPhotoPreviewProgress& progress)>;
  // An image, or the error (an empty error: nothing to say).
  using Completion = std::function<void(const Image& image, const std::optional<platform::Error>& error)>;

  // The full-size picture once decoded from a valid local copy, else none.
  virtual Image image() const = 0;
  // Whether image() has a picture, without decoding it (the transitions ask).
  virtual bool hasImage() const { return localOrignImageFileExist(); }
  virtual Image placeholderImage() const = 0;
  virtual Image errorImage() const = 0;
  virtual Image limitErrorImage() const = 0;
  virtual Image defaultImage() const = 0;
  virtual void setImage(Image image) = 0;
  virtual void setPlaceholderImage(Image image) = 0;
  virtual void setErrorImage(Image image) = 0;
  virtual void setLimitErrorImage(Image image) = 0;
  virtual void setDefaultImage(Image image) = 0;

  virtual bool localOrignImageFileExist() const = 0;
  virtual bool canPreviewOrignImage() const = 0;
  virtual std::optional<std::string> orignImageFileSize() const = 0;
  virtual uint64_t imageSize() const = 0;
  virtual std::optional<std::string> filePath() const = 0;
  virtual bool isDonwloadingOrignImage() const = 0;
  // Runs the block once the members above that depend on the local copy
  // answer for it (its check runs off the main thread); at once by default.
  virtual void whenLocalCopyChecked(std::function<void()> block) {
    if (block) block();
  }

  // The pixel size the picture is shown at: the page asks for it, a zoom
  // beyond the fit asks again with a larger one.
  virtual void setDisplayPixelSize(double width, double height) {
    displayWidth_ = width;
    displayHeight_ = height;
  }
  double displayPixelWidth() const { return displayWidth_; }
  double displayPixelHeight() const { return displayHeight_; }

  virtual void requestPreviewImageWithProgress(Progress progress, Completion completion) = 0;
  virtual void requestOrignImageWithProgress(Progress progress, Completion completion) = 0;

  // The loaded picture decoded again, in the background, at the display
  // pixel size asked last (a zoom past the fit); nothing when there is
  // nothing sharper to show.
  using SharperCompletion = std::function<void(const Image& image)>;
  virtual void requestSharperImage(SharperCompletion /*completion*/) {}

  virtual Items functionItems() = 0;
  virtual Items unableFunctionItems() = 0;
  virtual void photoPreviewController(QKPhotoPreviewViewController& previewer,
                                      const std::shared_ptr<QKPhotoPreviewBottomItem>& item, long index) = 0;

  QKPhotoPreviewPhotoDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKPhotoPreviewPhotoDelegate>& delegate) { delegate_ = delegate; }

 protected:
  std::weak_ptr<QKPhotoPreviewPhotoDelegate> delegate_;

 private:
  double displayWidth_ = 0;
  double displayHeight_ = 0;
};

// A page of the previewer: the picture it shows.
class QKPhotoPreviewerContainer {
 public:
  virtual ~QKPhotoPreviewerContainer() = default;
  virtual std::shared_ptr<QKPhotoPreviewPhoto> photo() const = 0;
};

// What the previewer tells the screen that opened it; every member optional.
class QKPhotoPreviewerDelegate {
 public:
  virtual ~QKPhotoPreviewerDelegate() = default;
  // The user arrived at a picture (the first one too); a view answered
  // becomes the one the dismissal zooms into.
  virtual std::shared_ptr<platform::UIView> photoPreviewViewController(QKPhotoPreviewViewController&,
                                                                       const std::shared_ptr<QKPhotoPreviewPhoto>&,
                                                                       unsigned long /*index*/) {
    return nullptr;
  }
  virtual void photoPreviewViewControllerDidImageLoadedForPhoto(QKPhotoPreviewViewController&,
                                                                const std::shared_ptr<QKPhotoPreviewPhoto>&,
                                                                unsigned long /*index*/) {}
  virtual void photoPreviewViewController(QKPhotoPreviewViewController&,
                                          const std::shared_ptr<QKPhotoPreviewBottomItem>&,
                                          unsigned long /*index*/,
                                          const std::shared_ptr<QKPhotoPreviewPhoto>&) {}
  virtual void viewWillDismissAtPhotoPreviewViewController(QKPhotoPreviewViewController&) {}
  virtual void viewDidDismissAtPhotoPreviewViewController(QKPhotoPreviewViewController&) {}
};
