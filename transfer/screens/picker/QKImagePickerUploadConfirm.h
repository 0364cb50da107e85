#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"
#include "transfer/screens/picker/QKImagePickerController.h"

class QKImagePickerConfig;

// What the grid and the preview share at their bottom bar: the upload
// target's titles and state, and the confirm that turns the picked assets
// into results, closes the picker, then hands them on. Main thread.
class QKImagePickerUploadConfirm {
 public:
  QKImagePickerUploadConfirm() = delete;

  // None without an upload target.
  static std::optional<std::string> selectTitle(const QKImagePickerConfig* config);
  static std::optional<std::string> confirmTitle(const QKImagePickerConfig* config);
  // Off while the target takes nothing, else on with a selection.
  static bool confirmEnabled(const QKImagePickerConfig* config, size_t selected);
  static void runSelectBlock(const QKImagePickerConfig* config);

  // Nothing picked: code 4; more than the maximum: code 5; otherwise the
  // results, then the picker the screen is in closes, then `finish`.
  static void confirm(const std::shared_ptr<platform::UIViewController>& screen,
                      const std::shared_ptr<QKImagePickerConfig>& config,
                      const std::vector<platform::ObjectPtr>& selected,
                      const QKImagePickerController::ErrorBlock& error,
                      const QKImagePickerController::FinishBlock& finish);
  // The presented picker the screen is in, or the screen itself.
  static void dismissPicker(platform::UIViewController& screen, std::function<void()> completion);
};
