#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIToolbar.h"

class QKImagePickerToolBar;

// What the bar shows. Every member is optional: nullopt (the base) is "not
// answered", and the bar's default holds (no title, disabled).
class QKImagePickerToolBarDataSource {
 public:
  virtual ~QKImagePickerToolBarDataSource() = default;
  virtual std::optional<std::string> titleForSelectButtonAtToolBar(QKImagePickerToolBar&) {
    return std::nullopt;
  }
  virtual std::optional<std::string> titleForConfirmButtonAtToolBar(QKImagePickerToolBar&) {
    return std::nullopt;
  }
  virtual std::optional<bool> useEnableForSelectButtonAtToolBar(QKImagePickerToolBar&) {
    return std::nullopt;
  }
  virtual std::optional<bool> useEnableForConfirmButtonAtToolBar(QKImagePickerToolBar&) {
    return std::nullopt;
  }
};

// Whether a tap goes through (yes unless answered) and what it does
// (nothing unless answered).
class QKImagePickerToolBarDelegate {
 public:
  virtual ~QKImagePickerToolBarDelegate() = default;
  virtual std::optional<bool> shouldTapSelectButtonAtToolBar(QKImagePickerToolBar&) {
    return std::nullopt;
  }
  virtual void didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) {}
  virtual std::optional<bool> shouldTapConfirmButtonAtToolBar(QKImagePickerToolBar&) {
    return std::nullopt;
  }
  virtual void didTapedConfirmButtonAtToolBar(QKImagePickerToolBar&) {}
};

// A button whose title starts at the left inset and whose image sits at the
// right one: the select-path button, with its arrow after the folder.
class QKImagePickerImageButton : public platform::UIButton {
  QK_OBJECT(QKImagePickerImageButton)

 public:
  platform::CGRect imageRectForContentRect(const platform::CGRect& contentRect) const override;
  platform::CGRect titleRectForContentRect(const platform::CGRect& contentRect) const override;
};

// The bottom bar of the picker's screens that end in an upload: the wide
// select-path button and the confirm button. It decides nothing: its host
// answers through the data source and the delegate (both held weakly),
// asked afresh at each reloadData. Main thread.
class QKImagePickerToolBar : public platform::UIToolbar {
  QK_OBJECT(QKImagePickerToolBar)

 public:
  static constexpr const char* kArrowImageName = "qk_image_picker_arrow";
  static constexpr platform::CGFloat kConfirmButtonWidth = 95;
  static constexpr platform::CGFloat kButtonHeight = 34;
  static constexpr platform::CGFloat kMargin = 10;

  QKImagePickerToolBar();
  explicit QKImagePickerToolBar(const platform::CGRect& frame);

  void setQk_dataSource(const std::shared_ptr<QKImagePickerToolBarDataSource>& dataSource) {
    dataSource_ = dataSource;
  }
  std::shared_ptr<QKImagePickerToolBarDataSource> qk_dataSource() const { return dataSource_.lock(); }
  void setQk_delegate(const std::shared_ptr<QKImagePickerToolBarDelegate>& delegate) {
    delegate_ = delegate;
  }
  std::shared_ptr<QKImagePickerToolBarDelegate> qk_delegate() const { return delegate_.lock(); }

  bool isSelectButtonEnable() const { return selectButtonEnable_; }
  bool isConformButtonEnable() const { return conformButtonEnable_; }

  const std::shared_ptr<QKImagePickerImageButton>& selectButton();
  const std::shared_ptr<platform::UIButton>& confirmButton();

  // Both titles and enabled states, as the data source answers now.
  void reloadData();

  void selectButtonTaped();
  void confirmButtonTaped();

  void layoutSubviews() override;

 private:
  void _prepare();
  std::optional<std::string> _titleForSelectButton();
  std::optional<std::string> _titleForConfirmButton();
  bool _useEnableForSelectButton();
  bool _useEnableForConfirmButton();
  bool _shouldTapSelectButton();
  bool _shouldTapConfirmButton();

  std::weak_ptr<QKImagePickerToolBarDataSource> dataSource_;
  std::weak_ptr<QKImagePickerToolBarDelegate> delegate_;
  bool selectButtonEnable_ = false;
  bool conformButtonEnable_ = false;
  std::shared_ptr<QKImagePickerImageButton> selectButton_;
  std::shared_ptr<platform::UIButton> confirmButton_;
};

// A bar of a preview button and an upload button, declared for the picker's
// screens; none of them makes it.
class QKImagePickerBottomToolBar : public platform::UIToolbar {
  QK_OBJECT(QKImagePickerBottomToolBar)

 public:
  using platform::UIToolbar::UIToolbar;

  std::shared_ptr<platform::UIButton> previewButton;
  std::shared_ptr<platform::UIButton> uploadButton;
};
