#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKExpandedLabel.h"

// The two rows of the exchange task detail. The detail makes each row
// itself and keeps it; a flag setter given the value it has changes nothing.

// A one-line row: optional icon, title, schedule mark and arrow.
class QKExchangeSingleLineCell : public QKBaseTableViewCell {
  QK_OBJECT(QKExchangeSingleLineCell)

 public:
  QKExchangeSingleLineCell();
  static std::string reuseIdentifier() { return "QKExchangeSingleLineCell"; }

  void setupCellWithIconImage(std::shared_ptr<platform::UIImage> image, const std::string& title);
  bool hideIcon() const { return hideIcon_; }
  void setHideIcon(bool hide);
  bool hideArrow() const { return hideArrow_; }
  void setHideArrow(bool hide);
  bool isScheduled() const { return isScheduled_; }
  void setIsScheduled(bool scheduled);

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIImageView>& scheduleImageView() const { return scheduleImageView_; }
  const std::shared_ptr<platform::UIImageView>& arrowImageView() const { return arrowImageView_; }

 protected:
  void placeSubViews() override;

 private:
  bool hideIcon_ = false;
  bool hideArrow_ = false;
  bool isScheduled_ = false;
  std::shared_ptr<platform::UIImageView> iconImageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIImageView> scheduleImageView_;
  std::shared_ptr<platform::UIImageView> arrowImageView_;
};

class QKExchangeMultiLineCell;

class QKExchangeMultiLineCellDelegate {
 public:
  virtual ~QKExchangeMultiLineCellDelegate() = default;
  virtual void exchangeMultiLineCellWillChangeContentHeight(QKExchangeMultiLineCell&) {}
};

// A titled row whose content folds at four lines, with an optional state
// icon, a button beside the content and an action button below it.
class QKExchangeMultiLineCell : public QKBaseTableViewCell, public QKExpandedLabelProtocol {
  QK_OBJECT(QKExchangeMultiLineCell)

 public:
  using Action = std::function<void(platform::UIButton&)>;

  QKExchangeMultiLineCell();
  static std::string reuseIdentifier() { return "QKExchangeMultiLineCell"; }

  // Held weakly.
  void setDelegate(const std::shared_ptr<QKExchangeMultiLineCellDelegate>& delegate) { delegate_ = delegate; }
  void setupCellWithTitle(const std::string& title, const std::string& content);
  void setupActionWithTitle(const std::string& title, Action action);
  void setupRetryButtonActionWithTitle(const std::string& title, Action action);
  bool hideStatusIcon() const { return hideStatusIcon_; }
  void setHideStatusIcon(bool hide);
  bool hideActionButton() const { return hideActionButton_; }
  void setHideActionButton(bool hide);
  bool showRetryButton() const { return showRetryButton_; }
  void setShowRetryButton(bool show);
  // The state icon's image.
  const std::shared_ptr<platform::UIImage>& statusIcon() const;
  void setStatusIcon(std::shared_ptr<platform::UIImage> image);
  // The content's width for the screen and the state icon.
  void updateSubviewsSize();
  double cellHeight() const;
  // A new content height is stored and told to the delegate; an equal one does nothing.
  void expandedLabel(QKExpandedLabel& label, double height);
  void expandedLabelDidChangeHeight(QKExpandedLabel& label, double height) override { expandedLabel(label, height); }

  const std::shared_ptr<platform::UILabel>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::UIImageView>& statusImageView() const { return statusImageView_; }
  const std::shared_ptr<QKExpandedLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<platform::UIButton>& retryButton() const { return retryButton_; }
  const std::shared_ptr<platform::UIButton>& actionButton() const { return actionButton_; }
  double contentHeightCache() const { return contentHeightCache_; }

 protected:
  void placeSubViews() override;

 private:
  std::weak_ptr<QKExchangeMultiLineCellDelegate> delegate_;
  bool hideStatusIcon_ = false;
  bool hideActionButton_ = false;
  bool showRetryButton_ = false;
  double contentHeightCache_ = 20;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UIImageView> statusImageView_;
  std::shared_ptr<QKExpandedLabel> contentLabel_;
  std::shared_ptr<platform::UIButton> retryButton_;
  std::shared_ptr<platform::UIButton> actionButton_;
  std::shared_ptr<Action> retryAction_ = std::make_shared<Action>();
  std::shared_ptr<Action> actionAction_ = std::make_shared<Action>();
};
