/*
 * Declares the album list screen and its table cell. The controller is data source and delegate of
 * its own table and keeps the albums on show, from which row counts, cells and taps are answered.
 * The config and the two result blocks are held to be passed on to the grid it opens.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIViewController.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerRecords.h"

// The config is held by shared pointer here, so the name is enough; the source file includes the
// full type.
class QKImagePickerConfig;

// One album: its poster, title and count.
class QKImagePickerAlbumTableViewCell : public platform::UITableViewCell {
  QK_OBJECT(QKImagePickerAlbumTableViewCell)

 public:
  // Used both to register the class and to dequeue a cell, and the two must agree.
  static constexpr const char* kReuseIdentifier = "QKImagePickerAlbumTableViewCellReuseIndetifier";
  // Given to the table as its row height and returned by the delegate method too; one constant
  // keeps the two equal.
  static constexpr platform::CGFloat kHeightForCell = 80;
  static constexpr platform::CGFloat kPosterSide = 60;

  QKImagePickerAlbumTableViewCell(platform::UITableViewCellStyle style,
                                  std::string reuseIdentifier);

  // Built on first use and added to the content view then; the count brings the title with it, and
  // the title the poster.
  const std::shared_ptr<platform::UIImageView>& posterImageView();
  const std::shared_ptr<platform::UILabel>& titleLabel();
  const std::shared_ptr<platform::UILabel>& countLabel();
  // Writes the three parts anew and asks for layout, since the label widths depend on the texts.
  void updateCellWithAlbum(const QKImagePickerAlbum& album);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIImageView> posterImageView_;
  std::shared_ptr<platform::UILabel> titleLabel_;
  std::shared_ptr<platform::UILabel> countLabel_;
};

// The albums of the photo library, photos by count or videos as the manager
// gives them; on first opening it goes straight on to the first album's
// grid, unanimated. Main thread.
class QKImagePickerAlbumsViewController : public platform::UIViewController,
                                          public platform::UITableViewDataSource,
                                          public platform::UITableViewDelegate {
  QK_OBJECT(QKImagePickerAlbumsViewController)

 public:
  // A null config is accepted and read as photo albums.
  explicit QKImagePickerAlbumsViewController(std::shared_ptr<QKImagePickerConfig> config);

  const std::shared_ptr<QKImagePickerConfig>& config() const { return config_; }
  // Set this and the error block before the view loads, because loading may already open the first
  // grid with the blocks of that moment.
  void setPickAssetsFinishBlock(QKImagePickerController::FinishBlock block) {
    pickAssetsFinishBlock_ = std::move(block);
  }
  void setPickAssetsErrorBlock(QKImagePickerController::ErrorBlock block) {
    pickAssetsErrorBlock_ = std::move(block);
  }
  const std::vector<std::shared_ptr<QKImagePickerAlbum>>& albums() const { return albums_; }
  // Builds the table on first call and needs the controller to be in a shared pointer by then.
  const std::shared_ptr<platform::UITableView>& table();

  // By asset count, the fullest first.
  static std::vector<std::shared_ptr<QKImagePickerAlbum>> sortedAlbumWithOriginalArr(
      std::vector<std::shared_ptr<QKImagePickerAlbum>> albums);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidLayoutSubviews() override;
  void cancelButtonTaped();

  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return QKImagePickerAlbumTableViewCell::kHeightForCell;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 private:
  void _prepareData();
  void _preparePhotoAlbums();
  void _prepareVideoAlbums();
  // Takes the list over, reloads the table and opens the first album, in that order.
  void _show(std::vector<std::shared_ptr<QKImagePickerAlbum>> albums);
  void _pushToThumbPageWithAlbum(const std::shared_ptr<QKImagePickerAlbum>& album, bool animated);

  std::shared_ptr<QKImagePickerConfig> config_;
  QKImagePickerController::FinishBlock pickAssetsFinishBlock_;
  QKImagePickerController::ErrorBlock pickAssetsErrorBlock_;
  // Row numbers index straight into this list, so a change to it needs a reload of the table.
  std::vector<std::shared_ptr<QKImagePickerAlbum>> albums_;
  std::shared_ptr<platform::UITableView> table_;
};
