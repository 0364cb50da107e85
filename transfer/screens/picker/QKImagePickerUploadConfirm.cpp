/*
 * Answers the bottom bar's questions from the config's upload target and carries out the confirm.
 * A confirm first checks the selection, then shows a loading HUD and has the assets transformed;
 * the callback hides the HUD, dismisses the picker and calls finish once the dismissal completes.
 * Nothing is stored between calls: config, screen and selection come in as arguments.
 */
#include "transfer/screens/picker/QKImagePickerUploadConfirm.h"

#include "platform/ui/UINavigationController.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// A null config and a config without a target both come out as null, so callers have one case to
// test.
std::shared_ptr<QKImagePickerUploadDataSource> targetOf(const QKImagePickerConfig* config) {
  return config ? config->uploadDataSource() : nullptr;
}

}  // namespace

std::optional<std::string> QKImagePickerUploadConfirm::selectTitle(
    const QKImagePickerConfig* config) {
  auto target = targetOf(config);
  return target ? std::make_optional(target->selectButtonTitle()) : std::nullopt;
}

std::optional<std::string> QKImagePickerUploadConfirm::confirmTitle(
    const QKImagePickerConfig* config) {
  auto target = targetOf(config);
  return target ? std::make_optional(target->uploadButtonTitle()) : std::nullopt;
}

bool QKImagePickerUploadConfirm::confirmEnabled(const QKImagePickerConfig* config,
                                                size_t selected) {
  auto target = targetOf(config);
  // A target can only veto. Without one the selection alone decides: 0 selected is off, 1 is on.
  if (target && !target->isUploadEnable()) return false;
  return selected > 0;
}

void QKImagePickerUploadConfirm::runSelectBlock(const QKImagePickerConfig* config) {
  auto target = targetOf(config);
  if (target && target->imageUploadSelectBlock()) target->imageUploadSelectBlock()();
}

void QKImagePickerUploadConfirm::dismissPicker(platform::UIViewController& screen,
                                               std::function<void()> completion) {
  // Dismissal goes through the navigation controller when there is one, so the whole stack closes
  // and not just this screen.
  if (auto navigation = screen.navigationController()) {
    navigation->dismissViewControllerAnimated(true, std::move(completion));
  } else {
    screen.dismissViewControllerAnimated(true, std::move(completion));
  }
}

void QKImagePickerUploadConfirm::confirm(const std::shared_ptr<platform::UIViewController>& screen,
                                         const std::shared_ptr<QKImagePickerConfig>& config,
                                         const std::vector<platform::ObjectPtr>& selected,
                                         const QKImagePickerController::ErrorBlock& error,
                                         const QKImagePickerController::FinishBlock& finish) {
  // Both refusals return before the HUD appears and leave the picker open.
  if (selected.empty()) {
    if (error) error(kQKImagePickerErrorNothingSelected);
    return;
  }
  // Exactly the maximum still passes: with a limit of 9, 9 go on and 10 are refused. Without a
  // config there is no upper limit.
  if (config && selected.size() > config->maxImageCount()) {
    if (error) error(kQKImagePickerErrorTooManySelected);
    return;
  }
  const int64_t type = config && config->sourceType() == QKImagePickerConfig::kSourceVideoAlbums
                           ? QKImagePickerResult::kTypeVideo
                           : QKImagePickerResult::kTypePhoto;
  QKHUDHelper::showHUDLoadingInView(screen->view());
  std::weak_ptr<platform::UIViewController> weak = screen;
  QKImagePickerManager::defaultManager().transformToImagePickerResultsWithAssets(
      selected, type,
      [weak, finish](std::optional<std::vector<std::shared_ptr<QKImagePickerResult>>> results,
                     int64_t total) {
        // The callback holds the screen weakly; if the screen is gone by now, finish is not
        // called.
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        dismissPicker(*self, [finish, results, total] {
          // Missing results reach finish as an empty list, with total passed on unchanged.
          if (finish)
            finish(results.value_or(std::vector<std::shared_ptr<QKImagePickerResult>>{}), total);
        });
      });
}
