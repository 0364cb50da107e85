/*
 * Gives a table one row for an archive entry, together with the callback through which a change of
 * its tick reaches the owner. The owner fills a dequeued row through the setters, sets the tick on
 * the button and then asks for layout. The list of chosen entries is kept by the owner, not by the
 * rows.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"

class QKPackagePreviewCell;

class QKPackagePreviewCellDelegate {
 public:
  virtual ~QKPackagePreviewCellDelegate() = default;
  // handleCellSelection carries the new tick state: the controller adds the row's entry to its
  // selection on true and removes it on false.
  virtual void packagePreviewCell(QKPackagePreviewCell& cell, bool handleCellSelection) = 0;
};

// One entry row of an archive folder: icon, name, size (files only), a tick
// button and a separator. The tick lives only in the button: a reused row
// starts cleared. Main thread only.
class QKPackagePreviewCell : public platform::UITableViewCell {
  QK_OBJECT(QKPackagePreviewCell)

 public:
  // These values run opposite to the entry's own type: the controller maps entry type 0 to kFolder
  // (1) and other types to kFile (0), so one must not be assigned to the other directly.
  enum CellType : unsigned long { kFile = 0, kFolder = 1 };
  static constexpr platform::CGFloat kSideLength = 44;
  static constexpr platform::CGFloat kMargin = 12;

  explicit QKPackagePreviewCell(platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
                                std::string reuseIdentifier = {});
  // Registration and dequeuing must use the same string, so both take it from here.
  static std::string reuseIdentifier() { return "QKPackagePreviewCell"; }

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UIView>& labelContainerView() const { return labelContainerView_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& sizeLabel() const { return sizeLabel_; }
  const std::shared_ptr<platform::UIButton>& checkboxButton() const { return checkboxButton_; }
  const std::shared_ptr<platform::UIView>& separatorLine() const { return separatorLine_; }

  unsigned long cellType() const { return cellType_; }
  // Only stores the value; the caller follows up with setNeedsLayout().
  void setCellType(unsigned long type) { cellType_ = type; }
  void setIconImage(std::shared_ptr<platform::UIImage> image);
  const std::optional<std::string>& fileName() const { return fileName_; }
  void setFileName(const std::string& name);
  const std::optional<std::string>& size() const { return size_; }
  void setSize(const std::string& size);
  bool hideCheckBox() const { return checkboxButton_->isHidden(); }
  void setHideCheckBox(bool hide) { checkboxButton_->setHidden(hide); }
  void setDelegate(const std::shared_ptr<QKPackagePreviewCellDelegate>& d) { delegate_ = d; }

  void prepareForReuse() override;
  void layoutSubviews() override;
  void checkboxButtonSelected();

 private:
  void setupSubviews();
  void layoutLabelContainerView();

  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UIView> labelContainerView_ = std::make_shared<platform::UIView>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> sizeLabel_ = std::make_shared<platform::UILabel>();
  // The one view without an initialiser here; hideCheckBox() and setHideCheckBox() dereference it,
  // so it has to exist before either is called.
  std::shared_ptr<platform::UIButton> checkboxButton_;
  std::shared_ptr<platform::UIView> separatorLine_ = std::make_shared<platform::UIView>();
  unsigned long cellType_ = kFile;
  std::optional<std::string> fileName_;
  std::optional<std::string> size_;
  // Weak because the controller holds the table whose rows point back at it; a strong pointer
  // would close a cycle.
  std::weak_ptr<QKPackagePreviewCellDelegate> delegate_;
};
