#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIToolbar.h"

// The look the upload bars (this one and the picker's) give their buttons:
// the target-folder button's frame and text, and the accent "Upload" button
// (without its action).
void qk_styleUploadTargetButton(platform::UIButton& button);
// The target button's title font, from 16 points down to 13, the largest at
// which the title fits the room its button leaves it: "Upload path:" and a
// folder's name read whole; a longer name is cut in its middle after all.
void qk_fitUploadTargetTitle(platform::UIButton& button, platform::CGFloat room);
std::shared_ptr<platform::UIButton> qk_makeUploadConfirmButton();

// The bottom bar of the upload screen: the target-folder button (with its
// arrow) and the "Upload" button. It decides nothing: the owner sets the
// folder text and the button's state and hears both taps. Main thread.
class QKUploadToolBar : public platform::UIToolbar {
  QK_OBJECT(QKUploadToolBar)

 public:
  static constexpr platform::CGFloat kHeight = 49;
  static constexpr const char* kArrowImageName = "qk_image_picker_arrow";

  QKUploadToolBar();
  explicit QKUploadToolBar(const platform::CGRect& frame);

  const std::shared_ptr<platform::UIButton>& selectPathButton();
  const std::shared_ptr<platform::UIImageView>& arrowImageView();
  const std::shared_ptr<platform::UIButton>& uploadButton();

  const std::optional<std::string>& path() const { return path_; }
  // Shows the text as the target-folder button's title.
  void setPath(std::optional<std::string> path);
  bool isEnable() const { return enable_; }
  // The upload button's enabled state alone.
  void setEnable(bool enable);
  bool isUploadButtonEnable() const { return uploadButtonEnable_; }
  // The enabled state and the colour: full when enabled, at 0.7 when not.
  void setUploadButtonEnable(bool enable);

  // The upload tap, with the target-folder button's title of the moment.
  using ItemTapedBlock = std::function<void(const std::string& title)>;
  void setItemTapedBlock(ItemTapedBlock block) { itemTapedBlock_ = std::move(block); }
  void setSelectButtonTapedBlock(std::function<void()> block) {
    selectButtonTapedBlock_ = std::move(block);
  }

  void buttonItemTaped();
  void selectButtonTaped();

  void layoutSubviews() override;

 private:
  void prepare();

  std::shared_ptr<platform::UIButton> selectPathButton_;
  std::shared_ptr<platform::UIImageView> arrowImageView_;
  std::shared_ptr<platform::UIButton> uploadButton_;
  std::optional<std::string> path_;
  bool enable_ = true;
  bool uploadButtonEnable_ = true;
  ItemTapedBlock itemTapedBlock_;
  std::function<void()> selectButtonTapedBlock_;
};
