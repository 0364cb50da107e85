#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "preview/photo/QKPhotoPreviewPhoto.h"

class QKFileListModel;

// What the photos of a file record share: the record, the stored images,
// the valid local copy (checked once, off the main thread), decoding at the
// size shown on a global queue with the answer on the main queue, and the
// full-size transfer. Main thread only.
class QKPhotoPreviewFileSource : public QKPhotoPreviewPhoto {
  QK_OBJECT(QKPhotoPreviewFileSource)

 public:
  using File = std::shared_ptr<QKFileListModel>;
  // Decodes the bytes into a picture no larger than the box (pixels).
  enum class Decoder { kGeneral, kGIF, kSystem };

  explicit QKPhotoPreviewFileSource(File file);

  const File& fileModel() const { return fileModel_; }

  Image image() const override;
  bool hasImage() const override;
  Image placeholderImage() const override;
  Image errorImage() const override;
  Image limitErrorImage() const override { return limitErrorImage_; }
  Image defaultImage() const override { return defaultImage_; }
  void setImage(Image image) override { image_ = std::move(image); }
  void setPlaceholderImage(Image image) override { placeholderImage_ = std::move(image); }
  void setErrorImage(Image image) override { errorImage_ = std::move(image); }
  void setLimitErrorImage(Image image) override { limitErrorImage_ = std::move(image); }
  void setDefaultImage(Image image) override { defaultImage_ = std::move(image); }

  bool localOrignImageFileExist() const override { return localCopyPath().has_value(); }
  bool canPreviewOrignImage() const override;
  std::optional<std::string> orignImageFileSize() const override;
  uint64_t imageSize() const override;
  std::optional<std::string> filePath() const override { return localCopyPath(); }
  bool isDonwloadingOrignImage() const override { return orignImageDownloading_; }
  bool orignImageDownloading() const { return orignImageDownloading_; }
  bool isOrignImageDownloading() const { return orignImageDownloading(); }
  void requestSharperImage(SharperCompletion completion) override;

  // The valid local copy as its check answered (a full-size transfer that
  // brings one sets it); none while the check has not answered. Never
  // hashes on the calling thread.
  std::optional<std::string> localCopyPath() const;
  bool localCopyChecked() const { return localCopy_.has_value(); }
  // Starts the check on a global queue, once; hasImage() answers from it.
  void checkLocalCopyInBackground();
  // Runs the block once the check has answered: at once when it has, else
  // on the main queue with its answer (never, when the photo goes first).
  void whenLocalCopyChecked(std::function<void()> block) override;
  // Before the check has answered: runs `again` on this photo once it has
  // (not when the photo goes first) and answers true; else false.
  bool deferUntilLocalCopyChecked(std::function<void(QKPhotoPreviewFileSource& self)> again);
  // The picture decoded from a file on a global queue; the completion runs
  // on the main queue with it (none when it does not decode) and the
  // file's length. The file is kept for a sharper decode later.
  void decodeFileInBackground(std::string path, Decoder decoder, std::function<void(Image, int64_t)> completion);
  static Image decodeData(const std::vector<uint8_t>& data, Decoder decoder, double pixelWidth, double pixelHeight);
  // The full-size transfer through the transmission service: one at a time
  // per photo; a failure toasts when asked to and reports code 400.
  void requestOrignImageThroughTransfer(Decoder localDecoder, bool toastFailure, Progress progress,
                                        Completion completion);
  // The item of that image, made once per photo and changed in place.
  static std::shared_ptr<QKPhotoPreviewBottomItem> makeItem(const char* image, const char* selected = nullptr);
  // A toast when the feature's service is not there.
  static void showUnavailable();
  // The service of that name when it answers the selector, else the toast.
  static platform::ObjectPtr serviceAnswering(const char* protocol, const char* selector);
  static void answerFromLocalData(int64_t length, Image image, const Progress& progress, const Completion& completion);

 protected:
  // The box the picture is decoded into, in pixels: the size shown.
  std::pair<double, double> decodeBox() const;

  File fileModel_;
  Image image_;
  Image placeholderImage_;
  Image errorImage_;
  Image limitErrorImage_;
  Image defaultImage_;
  bool orignImageDownloading_ = false;

 private:
  std::optional<std::optional<std::string>> localCopy_;
  bool checkingLocalCopy_ = false;
  std::vector<std::function<void()>> waitingForLocalCopy_;
  std::optional<std::string> lastDecodedPath_;
  Decoder lastDecoder_ = Decoder::kGeneral;
  double lastDecodedWidth_ = 0;
};
