#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The header bar of a transfer list's section: the title on the left, the
// subclass's buttons on the right. Headers decide nothing; their owner sets
// the title and hears every tap. Main thread only.
class QKTransmissionSectionView : public platform::UIView {
  QK_OBJECT(QKTransmissionSectionView)

 public:
  QKTransmissionSectionView();
  static double defaultHeight() { return 40; }

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIView>& contentView() const { return contentView_; }

  void layoutSubviews() override;

 protected:
  // Styled alike: the bordered small buttons of the transferring header.
  static std::shared_ptr<platform::UIButton> makeOptionButton(const std::string& titleKey, long tag);
  // The width the buttons take at the right edge.
  virtual double contentWidth() const { return 0; }
  virtual void placeSubViews() {}

 private:
  std::string title_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIView> contentView_;
};

// The transferring section's header: "clear all" (tag 0) and the start-all
// or pause-all button (tag 1), whose title follows `transmissing`.
class QKTransmissionLoadingSectionView : public QKTransmissionSectionView {
  QK_OBJECT(QKTransmissionLoadingSectionView)

 public:
  static constexpr long kClearTag = 0;
  static constexpr long kStartOrStopTag = 1;

  QKTransmissionLoadingSectionView();

  const std::shared_ptr<platform::UIButton>& clearButton() const { return clearButton_; }
  const std::shared_ptr<platform::UIButton>& startOrStopButton() const { return startOrStopButton_; }
  bool isTransmissing() const { return transmissing_; }
  // Retitles the button every time, also to the title it has.
  void setTransmissing(bool transmissing);
  // The start-or-pause button stays where it is.
  void setClearButtonHidden(bool hidden) { clearButton_->setHidden(hidden); }

  using OptionButtonTapedBlock = std::function<void(long tag)>;
  void setOptionButtonTapedBlock(OptionButtonTapedBlock block) { optionButtonTapedBlock_ = std::move(block); }
  void buttonTaped(const platform::UIButton& button);

 protected:
  double contentWidth() const override { return 10 + 68 + 10 + 68; }
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIButton> clearButton_;
  std::shared_ptr<platform::UIButton> startOrStopButton_;
  bool transmissing_ = false;
  OptionButtonTapedBlock optionButtonTapedBlock_;
};

// The completed section's header: one "clear" button.
class QKTransmissionCompletedSectionView : public QKTransmissionSectionView {
  QK_OBJECT(QKTransmissionCompletedSectionView)

 public:
  QKTransmissionCompletedSectionView();

  const std::shared_ptr<platform::UIButton>& clearButton() const { return clearButton_; }
  void setClearButtonHidden(bool hidden) { clearButton_->setHidden(hidden); }

  using ClearButtonTapedBlock = std::function<void(platform::UIButton& button)>;
  void setClearButtonTapedBlock(ClearButtonTapedBlock block) { clearButtonTapedBlock_ = std::move(block); }
  void clearButtonTaped(platform::UIButton& button);

 protected:
  double contentWidth() const override { return 10 + 40; }
  void placeSubViews() override;

 private:
  std::shared_ptr<platform::UIButton> clearButton_;
  ClearButtonTapedBlock clearButtonTapedBlock_;
};
