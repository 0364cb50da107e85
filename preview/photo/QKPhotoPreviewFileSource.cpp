/*
 * Finds, decodes and, if need be, transfers the picture behind a file record. A request first
 * waits for the local-copy check; it then decodes the copy on a global queue or, without one, has
 * the transmission service fetch the full-size file, whose path becomes the local copy. The shared
 * state is localCopy_: an empty outer optional means not checked yet, an empty inner one means
 * checked and no copy found. Members are used on the main thread only, so there are no locks, and
 * callbacks that need the photo later hold it weakly.
 */
#include "preview/photo/QKPhotoPreviewFileSource.h"


#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/GIFDecoder.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewHelper.h"
#include "preview/photo/QKPhotoPreviewBottomItem.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewFileSource, platform::Object);

namespace {

// Blocks while the entire file is read into memory: image() does this on its caller's thread,
// decodeFileInBackground on a global queue.
std::optional<std::vector<uint8_t>> readWhole(const std::string& path) {
  return NSFileManager::defaultManager().contentsAtPath(path);
}

}  // namespace

QKPhotoPreviewFileSource::QKPhotoPreviewFileSource(File file) : fileModel_(std::move(file)) {}

// The fallback is not stored, so setting null brings it back. The limit and default images have no
// such fallback.
QKPhotoPreviewPhoto::Image QKPhotoPreviewFileSource::placeholderImage() const {
  return placeholderImage_ ? placeholderImage_ : UIImage::imageNamed("fie_pre_image");
}

QKPhotoPreviewPhoto::Image QKPhotoPreviewFileSource::errorImage() const {
  return errorImage_ ? errorImage_ : UIImage::imageNamed("file_fail");
}

// Gives none both before the check and after one that found nothing; localCopyChecked() tells the
// two apart.
std::optional<std::string> QKPhotoPreviewFileSource::localCopyPath() const {
  return localCopy_ ? *localCopy_ : std::nullopt;
}

void QKPhotoPreviewFileSource::checkLocalCopyInBackground() {
  if (localCopy_ || checkingLocalCopy_) return;
  checkingLocalCopy_ = true;
  std::weak_ptr<QKPhotoPreviewFileSource> weak = sharedAs<QKPhotoPreviewFileSource>();
  QKPreviewHelper::previewFileLocalPathWithPreviewFileModel(fileModel_, [weak](const std::optional<std::string>& path) {
    auto self = weak.lock();
    if (!self) return;
    self->checkingLocalCopy_ = false;
    // A full-size transfer that ended meanwhile has said already.
    if (!self->localCopy_) self->localCopy_ = path;
    // localCopy_ is already set here, so a deferred request passes its check on the second run
    // instead of queueing again. The list is moved out before the blocks run, and cleared because
    // a moved-from vector has no specified content.
    auto waiting = std::move(self->waitingForLocalCopy_);
    self->waitingForLocalCopy_.clear();
    for (auto& block : waiting) block();
    // A copy enables what the bottom bar answered without it.
    if (path)
      if (auto* d = self->delegate()) d->requestReloadBottomBarWithPreviewPhoto(self);
  });
}

void QKPhotoPreviewFileSource::whenLocalCopyChecked(std::function<void()> block) {
  if (!block) return;
  if (localCopy_) return block();
  // Queued before the check starts, so even an answer given within that call would find the block.
  // Blocks that arrive while a check runs share its answer.
  waitingForLocalCopy_.push_back(std::move(block));
  checkLocalCopyInBackground();
}

bool QKPhotoPreviewFileSource::deferUntilLocalCopyChecked(std::function<void(QKPhotoPreviewFileSource& self)> again) {
  if (localCopyChecked()) return false;
  // The photo owns the waiting list, so a strong pointer in the block would make a cycle.
  std::weak_ptr<QKPhotoPreviewFileSource> weak = sharedAs<QKPhotoPreviewFileSource>();
  whenLocalCopyChecked([weak, again = std::move(again)] {
    if (auto self = weak.lock()) again(*self);
  });
  return true;
}

// Answers without decoding, so true does not promise a picture: image() still returns null when
// the copy cannot be read or decoded.
bool QKPhotoPreviewFileSource::hasImage() const {
  if (image_) return true;
  return localCopy_ && localCopy_->has_value();
}

// Decoded once, at the size shown, and kept.
QKPhotoPreviewPhoto::Image QKPhotoPreviewFileSource::image() const {
  if (image_) return image_;
  const auto path = localCopyPath();
  if (!path) return nullptr;
  auto data = readWhole(*path);
  if (!data) return nullptr;
  const auto [width, height] = decodeBox();
  // The getter is const but fills the cache. A failed decode leaves image_ null, so the next call
  // reads the file again.
  auto* self = const_cast<QKPhotoPreviewFileSource*>(this);
  self->image_ = decodeData(*data, Decoder::kGeneral, width, height);
  return image_;
}

bool QKPhotoPreviewFileSource::canPreviewOrignImage() const {
  // Until the check has answered, localCopyPath() is empty and the privilege alone decides, so the
  // result can turn false later.
  return !localCopyPath() && QKPriviligeHelper::canDownloadWithModel(fileModel_);
}

std::optional<std::string> QKPhotoPreviewFileSource::orignImageFileSize() const {
  return QKUtil::formatedSizeOfFileModel(fileModel_);
}

uint64_t QKPhotoPreviewFileSource::imageSize() const {
  if (!fileModel_ || !fileModel_->fileSize) return 0;
  try {
    // The size is stored as text: "52428800" gives 52428800. Text without a leading number, or a
    // number too large, throws and becomes 0, the same answer as for a missing size.
    return std::stoull(*fileModel_->fileSize);
  } catch (...) {
    return 0;
  }
}

std::pair<double, double> QKPhotoPreviewFileSource::decodeBox() const {
  // Both sides must be set, else the screen is used, turned from points into pixels: 390 x 844
  // points at scale 3 give 1170 x 2532.
  if (displayPixelWidth() > 0 && displayPixelHeight() > 0) return {displayPixelWidth(), displayPixelHeight()};
  const CGRect screen = UIScreen::mainScreen().bounds();
  const double scale = UIScreen::mainScreen().scale();
  return {screen.width() * scale, screen.height() * scale};
}

QKPhotoPreviewPhoto::Image QKPhotoPreviewFileSource::decodeData(const std::vector<uint8_t>& data, Decoder decoder,
                                                                 double width, double height) {
  const double scale = UIScreen::mainScreen().scale();
  // kGIF skips the format test, kGeneral relies on it, and kSystem never takes this branch. If the
  // animated decode fails, the data goes on to the still decoder.
  if (decoder == Decoder::kGIF || (decoder == Decoder::kGeneral && imagecodecs::sniff(data) == imagecodecs::Format::kGIF)) {
    if (auto animated = GIFDecoder::animatedImageWithData(data, scale)) return animated;
  }
  // The system decoder reads the whole picture; the others stop at the size shown.
  const CGSize box = decoder == Decoder::kSystem ? CGSize{1e9, 1e9} : CGSize{width, height};
  auto decoded = imagecodecs::decodeFitting(data, box);
  if (!decoded.image) return nullptr;
  return UIImage::imageWithCGImage(decoded.image, scale, decoded.orientation);
}

void QKPhotoPreviewFileSource::decodeFileInBackground(std::string path, Decoder decoder,
                                                      std::function<void(Image, int64_t)> completion) {
  // The box is read before leaving the main thread, because it depends on the photo's members; the
  // global queue gets copies only.
  const auto box = decodeBox();
  const double width = box.first, height = box.second;
  lastDecodedPath_ = path;
  lastDecoder_ = decoder;
  lastDecodedWidth_ = width;
  DispatchQueue::global().async([path = std::move(path), decoder, width, height, completion = std::move(completion)] {
    auto data = readWhole(path);
    Image image = data ? decodeData(*data, decoder, width, height) : nullptr;
    const int64_t length = data ? static_cast<int64_t>(data->size()) : 0;
    DispatchQueue::main().async([image, length, completion] { completion(image, length); });
  });
}

void QKPhotoPreviewFileSource::requestSharperImage(SharperCompletion completion) {
  if (!lastDecodedPath_ || !completion) return;
  const auto [width, height] = decodeBox();
  // Only widths are compared: after a decode at 1170, a box of 2340 starts a new one, while 1170
  // or less returns without calling the completion. The new width is recorded as the decode
  // starts, so a repeated ask does not start a second.
  if (width <= lastDecodedWidth_) return;
  decodeFileInBackground(*lastDecodedPath_, lastDecoder_, [completion](Image image, int64_t) {
    if (image) completion(image);
  });
}

std::shared_ptr<QKPhotoPreviewBottomItem> QKPhotoPreviewFileSource::makeItem(const char* image, const char* selected) {
  return QKPhotoPreviewBottomItem::itemWithImage(UIImage::imageNamed(image),
                                                 selected ? UIImage::imageNamed(selected) : nullptr, std::nullopt);
}

void QKPhotoPreviewFileSource::showUnavailable() {
  QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("This feature is not available yet"));
}

ObjectPtr QKPhotoPreviewFileSource::serviceAnswering(const char* protocol, const char* selector) {
  auto service = QKMediator::sharedInstance().serviceWithProtocolString(protocol);
  // A null selector asks only that the service exists. The toast is shown here, so a caller can
  // simply stop on null.
  if (!service || (selector && !Runtime::respondsTo(service, selector))) {
    showUnavailable();
    return nullptr;
  }
  return service;
}

void QKPhotoPreviewFileSource::answerFromLocalData(int64_t length, Image image, const Progress& progress,
                                                   const Completion& completion) {
  // An unreadable file has length 0 and reports 0 of 0, so a share worked out from this must allow
  // for a zero total.
  if (progress) progress({.totalUnitCount = length, .completedUnitCount = length});
  if (completion) completion(image, image ? std::nullopt : std::optional<Error>(Error{}));
}

void QKPhotoPreviewFileSource::requestOrignImageThroughTransfer(Decoder localDecoder, bool toastFailure,
                                                                Progress progress, Completion completion) {
  if (deferUntilLocalCopyChecked([=](QKPhotoPreviewFileSource& self) {
        self.requestOrignImageThroughTransfer(localDecoder, toastFailure, progress, completion);
      }))
    return;
  if (auto path = localCopyPath()) {
    // Captures the callbacks but not the photo, so this answer arrives even if the photo has gone
    // meanwhile.
    decodeFileInBackground(*path, localDecoder, [progress, completion](Image image, int64_t length) {
      answerFromLocalData(length, image, progress, completion);
    });
    return;
  }
  // One transfer per photo: a second ask while it runs starts none.
  if (orignImageDownloading_) return;
  auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!service) {
    // Toasts whatever toastFailure says. The downloading flag is not set yet, so a later ask tries
    // again.
    showUnavailable();
    if (completion) completion(nullptr, Error{"", 400, ""});
    return;
  }
  // Set before the service is called, so that a callback arriving within the call can clear it.
  orignImageDownloading_ = true;
  std::weak_ptr<QKPhotoPreviewFileSource> weak = sharedAs<QKPhotoPreviewFileSource>();
  service->addPreviewOriginImageTransmissionWithFileModel(
      fileModel_, [weak, toastFailure, progress, completion](
                      bool succeeded, bool finished, const std::shared_ptr<QKTransmissionProgress>& transfer, bool,
                      const std::optional<std::string>& localPath, const std::shared_ptr<ErrorInfo>& error,
                      const std::shared_ptr<QKFileListModel>&) {
        auto self = weak.lock();
        if (!self) return;
        const QKPhotoPreviewProgress now{.totalUnitCount = transfer ? transfer->totalUnitCount : 0,
                                         .completedUnitCount = transfer ? transfer->completedUnitCount : 0};
        // The callback may run many times: a failure or a finish ends the transfer and clears the
        // flag, anything else only reports progress.
        if (!succeeded) {
          self->orignImageDownloading_ = false;
          const std::string message = error && error->message ? *error->message : std::string();
          if (toastFailure && !message.empty()) QKHUDHelper::showToastWithMessage(message);
          if (completion) completion(nullptr, Error{message, 400, message});
          return;
        }
        if (!finished) {
          if (progress) progress(now);
          return;
        }
        self->orignImageDownloading_ = false;
        if (!localPath) {
          if (completion) completion(nullptr, Error{});
          return;
        }
        // From here on requests are answered from this file, and a check still running will not
        // overwrite it.
        self->localCopy_ = *localPath;
        self->decodeFileInBackground(*localPath, Decoder::kGeneral, [weak, progress, completion, now](Image image, int64_t) {
          auto again = weak.lock();
          if (again) again->image_ = image;
          // The final progress waits for the decode, so it comes right before the completion; both
          // run even if the photo went during the decode.
          if (progress) progress(now);
          if (completion) completion(image, image ? std::nullopt : std::optional<Error>(Error{}));
        });
      });
}
