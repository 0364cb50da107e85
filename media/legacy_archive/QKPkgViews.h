#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIView.h"

class QKPkgFileModel;

// The views of the older archive previewer, driven by it; none talks to the
// server. Main thread only, but for the hiding timer of the loading view.

// A white page with a bar that advances on its own while an archive level
// is listed.
class QKPkgLoadingView : public platform::UIView {
  QK_OBJECT(QKPkgLoadingView)

 public:
  static constexpr platform::CGFloat kInset = 38;
  static constexpr platform::CGFloat kBarHeight = 8;
  static constexpr platform::CGFloat kAboveCentre = 70;
  static constexpr unsigned long kStopAt = 100;

  QKPkgLoadingView();
  void show();
  void startLoading();
  void setPresent(unsigned long present);
  void hiden();

  unsigned long maxValue() const { return maxValue_; }
  unsigned long progress() const { return progress_; }
  // Whether a step of the loop is pending.
  bool isTicking() const { return ticking_; }
  // The fill's width for the present value.
  platform::CGFloat fillWidth() const { return fillWidth_; }
  const std::shared_ptr<platform::UILabel>& loadingLabel();
  const std::shared_ptr<platform::UIImageView>& beginImageView();
  const std::shared_ptr<platform::UIImageView>& leftImageView();
  void layoutSubviews() override;

 private:
  void prepare();
  void placeSubviews();
  static void hidingFiring(const std::weak_ptr<QKPkgLoadingView>& weak, int firings);

  std::shared_ptr<platform::UILabel> loadingLabel_;
  std::shared_ptr<platform::UIImageView> beginImageView_;
  std::shared_ptr<platform::UIImageView> leftImageView_;
  unsigned long maxValue_ = 0;
  unsigned long progress_ = 0;
  platform::CGFloat fillWidth_ = 0;
  bool prepared_ = false;
  bool ticking_ = false;
};

// A thin bar with a percentage text while a task runs.
class QKPkgProgressView : public platform::UIView {
  QK_OBJECT(QKPkgProgressView)

 public:
  explicit QKPkgProgressView(const platform::CGRect& frame);
  void setPresent(unsigned long present);
  float maxValue() const { return maxValue_; }
  void setMaxValue(float value) { maxValue_ = value; }
  const std::shared_ptr<platform::UIImageView>& bgimg() const { return bgimg_; }
  const std::shared_ptr<platform::UIImageView>& leftimg() const { return leftimg_; }
  const std::shared_ptr<platform::UILabel>& presentlab() const { return presentlab_; }

 private:
  std::shared_ptr<platform::UIImageView> bgimg_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UIImageView> leftimg_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> presentlab_ = std::make_shared<platform::UILabel>();
  float maxValue_ = 100;
};

// The row of one archive entry: icon by kind, name, size and a pick button.
class QKPkgPreviewCell : public platform::UITableViewCell {
  QK_OBJECT(QKPkgPreviewCell)

 public:
  using SelectBlock = std::function<void(bool selected, const std::shared_ptr<QKPkgFileModel>& file)>;

  explicit QKPkgPreviewCell(platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
                            std::string reuseIdentifier = {});
  static std::string reuseIdentifier() { return "QKPkgPreviewCellReuseIndetifier"; }
  // The icon name of an entry that is not a folder, by its path.
  static std::string iconNameForPath(const std::string& path);

  void updateCellWithAlbum(const std::shared_ptr<QKPkgFileModel>& file);
  void selectPkgFile();
  void setSelectPkgFileBlock(SelectBlock block) { selectPkgFileBlock_ = std::move(block); }
  const std::shared_ptr<QKPkgFileModel>& pkgFileModel() const { return pkgFileModel_; }
  const std::string& iconName() const { return iconName_; }

  const std::shared_ptr<platform::UIImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::UILabel>& fileNameLabel() const { return fileNameLabel_; }
  const std::shared_ptr<platform::UILabel>& fileSizeLabel() const { return fileSizeLabel_; }
  const std::shared_ptr<platform::UIButton>& selectButton() const { return selectButton_; }
  void layoutSubviews() override;

 private:
  void prepare();
  void placeSubViews();

  std::shared_ptr<platform::UIImageView> iconImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> fileNameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> fileSizeLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UIButton> selectButton_;
  std::shared_ptr<QKPkgFileModel> pkgFileModel_;
  SelectBlock selectPkgFileBlock_;
  std::string iconName_;
  bool folderLayout_ = false;
};
