#pragma once

// The screen the idle benchmark shows: a navigation bar titled "Files" with
// an Edit button over a table of 50 file rows (an icon, the name cut short,
// the size and date under it) at the phone's size and scale, in the
// platform's subtitle rows, which carry the same parts as the Files tab's
// rows without needing a server. The redraw benchmark shows the Files tab
// itself and borrows the icon from here for its anchor.

#include <memory>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"

namespace qkbench {

inline constexpr int kFileRows = 50;

inline std::string fileRowName(long row) {
  return "Quarterly report of the northern region, version " + std::to_string(row + 1) + ".docx";
}

inline std::string fileRowDetail(long row) {
  return std::to_string(1 + row % 9) + "." + std::to_string(row % 10) + " MB  2024-05-" +
         std::to_string(10 + row % 20) + " 10:" + std::to_string(10 + row % 50);
}

// A 40-point document icon: a blue sheet with a folded corner.
inline std::shared_ptr<platform::UIImage> fileIcon() {
  return platform::UIGraphicsImageWithDrawing({40, 40}, false, 0, [](platform::CGContext& c) {
    c.setFillColor(platform::UIColor::colorWithRed(0.2, 0.45, 0.9));
    c.beginPath();
    c.addRoundedRect({6, 2, 28, 36}, 3);
    c.fillPath();
    c.setFillColor(platform::UIColor::whiteColor());
    c.fillRect({12, 14, 16, 2});
    c.fillRect({12, 20, 16, 2});
    c.fillRect({12, 26, 10, 2});
  });
}

class FileRows : public platform::UITableViewDataSource, public platform::UITableViewDelegate {
 public:
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override { return kFileRows; }
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("file");
    if (!cell) {
      cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Subtitle,
                                                         "file");
    }
    cell->textLabel()->setText(fileRowName(path.row));
    cell->detailTextLabel()->setText(fileRowDetail(path.row));
    cell->imageView()->setImage(icon_);
    cell->setAccessoryType(platform::UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
  }
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 60;
  }

 private:
  std::shared_ptr<platform::UIImage> icon_ = fileIcon();
};

// Shows the screen in a key window of the main screen's size; answers the
// window (the data source lives as long as `rows`).
inline std::shared_ptr<platform::UIWindow> showFileRows(const std::shared_ptr<FileRows>& rows) {
  auto screen = std::make_shared<platform::UIViewController>();
  screen->navigationItem()->setTitle("Files");
  screen->navigationItem()->setRightBarButtonItem(
      std::make_shared<platform::UIBarButtonItem>("Edit", platform::UIBarButtonItemStyle::Plain));
  auto table = std::make_shared<platform::UITableView>(screen->view()->bounds());
  table->setDataSource(rows);
  table->setDelegate(rows);
  screen->view()->addSubview(table);
  auto navigation = std::make_shared<platform::UINavigationController>(screen);
  auto window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();
  window->layoutIfNeeded();
  table->setFrame(screen->view()->bounds());
  window->layoutIfNeeded();
  return window;
}

}  // namespace qkbench
