/*
 * Sets up the rows, buttons and picker of the settings screen and connects them to the user
 * defaults and the log manager. Loading first builds the row models and writes the defaults dump,
 * then creates the views that show them. A switch flip goes from the cell to its model's
 * switchAction, which stores the setting and tells the manager to update its level. Collecting
 * zips the day files with the dump and then offers the archive through an alert. The row positions
 * in dataSource_ are fixed, and other methods rely on them by index.
 */
#include "logging/viewer/QKLoggerMainViewController.h"

#include <filesystem>
#include <utility>

#include "logging/QKLoggerManager.h"
#include "logging/QKLoggerTools.h"
#include "logging/viewer/QKLoggeMainTableViewCell.h"
#include "logging/viewer/QKLoggerLogListViewController.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"

QK_CLASS(QKLoggerMainViewController, platform::UIViewController);

namespace {

// The picker's rows, in order; both the row count and the titles come from this array.
constexpr const char* kLevelTitles[] = {"Error", "Debug", "Network"};
constexpr platform::CGFloat kRowHeight = 50;

std::shared_ptr<platform::UIButton> makeButton(const char* title) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(title, platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->titleLabel()->setFont(platform::UIFont::boldSystemFontOfSize(16));
  button->setBackgroundColor(platform::UIColor::colorWithRed(10 / 255.0, 100 / 255.0, 250 / 255.0));
  button->layer().setCornerRadius(4);
  return button;
}

// Used by both the writer of the dump and the collector, so the two agree on the file.
std::filesystem::path dumpPath() {
  return platform::AppDirectories::documents() / QKLoggerMainViewController::kUserDefaultsDumpName;
}

}  // namespace

const std::vector<std::shared_ptr<QKLoggerListItemModel>>& QKLoggerMainViewController::dataSource() {
  return dataSource_;
}

void QKLoggerMainViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  // The models must exist before the table is given its data source.
  initEnv();
  setupSubViews();
}

void QKLoggerMainViewController::initEnv() {
  setTitle(kTitle);
  auto defaults = platform::NSUserDefaults::standardUserDefaults();

  // The rows keep this order: the picker writes to index 1, and selection tests for row 2.
  auto debug = std::make_shared<QKLoggerListItemModel>();
  debug->type = 3;
  debug->title = "Debug日志收集";
  // This key stores "on", while the network key below stores "off". A key that was never set reads
  // as false, so by default debug logging is off and network logging is on.
  debug->onoff = defaults->boolForKey(QKLoggerManager::kDebugOpenKey);
  // Captures nothing, so the model and its action can outlive the screen.
  debug->switchAction = [](bool on) {
    platform::NSUserDefaults::standardUserDefaults()->setBool(on, QKLoggerManager::kDebugOpenKey);
    // The call carries no value, so the new setting must be in the defaults before it.
    QKLoggerManager::sharedInstance()->updateLogLevel();
  };

  auto network = std::make_shared<QKLoggerListItemModel>();
  network->type = 3;
  network->title = "Network日志收集";
  // Inverted here and again in the action: with the switch on, the stored value is false.
  network->onoff = !defaults->boolForKey(QKLoggerManager::kNetworkCloseKey);
  network->switchAction = [](bool on) {
    platform::NSUserDefaults::standardUserDefaults()->setBool(!on,
                                                              QKLoggerManager::kNetworkCloseKey);
    QKLoggerManager::sharedInstance()->updateLogLevel();
  };

  auto days = std::make_shared<QKLoggerListItemModel>();
  days->type = 2;
  days->title = "日志详情";
  dataSource_ = {debug, network, days};

  // The dump is taken as the screen loads; collecting later packs the file as it then stands.
  wirteUserDefaultToFile();
}

void QKLoggerMainViewController::setupSubViews() {
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  auto self = sharedAs<QKLoggerMainViewController>();

  tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{},
                                                       platform::UITableViewStyle::Plain);
  tableView_->setRowHeight(kRowHeight);
  // The three rows of 50 take 150 points and fit the table's fixed height of 200.
  tableView_->setScrollEnabled(false);
  tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView_->registerClassForCellReuseIdentifier<QKLoggeMainTableViewCell>(
      QKLoggeMainTableViewCell::kReuseIdentifier);
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  view()->addSubview(tableView_);

  // The screen owns the buttons and the buttons own their handlers, so a strong pointer in a
  // handler would form a cycle and keep the screen alive.
  std::weak_ptr<QKLoggerMainViewController> weak = self;
  collectBtn_ = makeButton("立即抓取");
  collectBtn_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto screen = weak.lock()) screen->collectBtnClickAction();
      },
      platform::UIControlEventTouchUpInside);
  view()->addSubview(collectBtn_);

  pathCopyBtn_ = makeButton("拷贝路径");
  pathCopyBtn_->setHidden(true);
  pathCopyBtn_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto screen = weak.lock()) screen->pathCopyBtnClickAction();
      },
      platform::UIControlEventTouchUpInside);
  view()->addSubview(pathCopyBtn_);

  pickerView_ = std::make_shared<platform::UIPickerView>();
  pickerView_->setHidden(true);
  pickerView_->setDataSource(self);
  pickerView_->setDelegate(self);
  view()->addSubview(pickerView_);
}

// The views stack from the top: the table spans 100 to 300, the collect button 320 to 350 and the
// copy button 370 to 400. In a view 320 wide both buttons start at 100. The picker takes the
// bottom 216 points.
void QKLoggerMainViewController::viewWillLayoutSubviews() {
  platform::UIViewController::viewWillLayoutSubviews();
  // One test covers all four views, since setupSubViews creates them together.
  if (!tableView_) return;
  platform::CGRect bounds = view()->bounds();
  tableView_->setFrame({0, 100, bounds.width(), 200});
  collectBtn_->setFrame({(bounds.width() - 120) / 2, 100 + 200 + 20, 120, 30});
  // Placed from the collect button's frame, so that frame must be set first.
  pathCopyBtn_->setFrame({(bounds.width() - 120) / 2, collectBtn_->frame().maxY() + 20, 120, 30});
  pickerView_->setFrame({0, bounds.height() - 216, bounds.width(), 216});
}

// The values go through maskedCredentials before they become text, because this file ends up in an
// archive meant for sharing. Anything new that is written to the dump has to take the same path.
void QKLoggerMainViewController::wirteUserDefaultToFile() {
  Json all = platform::NSUserDefaults::standardUserDefaults()->dictionaryRepresentation();
  std::string text = QKLoggerTools::toJsonStrWithDictionary(QKLoggerTools::maskedCredentials(all));
  // A failed write keeps the earlier dump.
  platform::writeFileAtomically(dumpPath(), reinterpret_cast<const uint8_t*>(text.data()),
                                text.size());
}

std::vector<std::string> QKLoggerMainViewController::collectedFilePaths() const {
  // The client's working folder stays out: it holds the databases and the
  // configuration with its proxy settings.
  std::vector<std::string> paths = QKLoggerManager::sharedInstance()->getAllLogFilePath();
  // The dump comes after the day files, from the same path the writer uses.
  paths.push_back(dumpPath().string());
  return paths;
}

// The archive is made before the alert appears, so the share action just uses a path that is
// already known. Cancelling leaves the archive in place, where the list screen can pick it up when
// it next loads.
void QKLoggerMainViewController::collectBtnClickAction() {
  std::string archive = QKLoggerTools::zipLogFilesWithFilesPath(collectedFilePaths());
  auto alert = platform::UIAlertController::alertControllerWithTitle(
      "", kCollectedMessage, platform::UIAlertControllerStyle::Alert);
  alert->addAction(platform::UIAlertAction::actionWithTitle("取消", platform::UIAlertActionStyle::Cancel,
                                                            nullptr));
  // The alert's action may run after the screen has gone, so it holds the screen weakly and the
  // path by value.
  std::weak_ptr<QKLoggerMainViewController> weak = sharedAs<QKLoggerMainViewController>();
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      "分享", platform::UIAlertActionStyle::Default, [weak, archive](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto screen = weak.lock()) {
          QKLoggerTools::shareFileWithPath(archive, *screen, screen->collectBtn_);
        }
      }));
  presentViewController(alert, true);
}

// What goes to the pasteboard is the app's home directory, not the path of the archive.
void QKLoggerMainViewController::pathCopyBtnClickAction() {
  platform::UIPasteboard::generalPasteboard().setString(platform::AppDirectories::home().string());
}

long QKLoggerMainViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(dataSource_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKLoggerMainViewController::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                           const platform::NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKLoggeMainTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKLoggeMainTableViewCell::kReuseIdentifier, path));
  // The cast can give null, and the row is checked against the model list before it is used as an
  // index.
  if (cell && path.row >= 0 && path.row < static_cast<long>(dataSource_.size())) {
    // The cell shares the model with dataSource_, so a flip survives the cell's reuse: the next
    // setItem reads the changed onoff.
    cell->setItem(dataSource_[path.row]);
  }
  return cell;
}

platform::CGFloat QKLoggerMainViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&,
    const platform::NSIndexPath&) {
  return kRowHeight;
}

void QKLoggerMainViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                  const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // Row 2 is the days row from initEnv; the two switch rows react through their switches and are
  // just deselected here.
  if (path.row != 2) return;
  // Without a navigation controller the tap opens nothing.
  if (auto navigation = navigationController()) {
    navigation->pushViewController(std::make_shared<QKLoggerLogListViewController>(), true);
  }
}

long QKLoggerMainViewController::numberOfComponentsInPickerView(platform::UIPickerView&) {
  return 1;
}

long QKLoggerMainViewController::pickerViewNumberOfRowsInComponent(platform::UIPickerView&, long) {
  return static_cast<long>(std::size(kLevelTitles));
}

// Row 1 gives Debug; row 3 or -1 gives an empty string, not an empty optional.
std::optional<std::string> QKLoggerMainViewController::pickerViewTitleForRow(
    platform::UIPickerView&,
    long row,
    long) {
  if (row < 0 || row >= static_cast<long>(std::size(kLevelTitles))) return "";
  return kLevelTitles[row];
}

void QKLoggerMainViewController::pickerViewDidSelectRow(platform::UIPickerView& picker,
                                                        long row,
                                                        long component) {
  // Index 1 is the network row; the test keeps the write in range while the list is still empty,
  // before viewDidLoad.
  if (dataSource_.size() > 1) {
    dataSource_[1]->subTitle = pickerViewTitleForRow(picker, row, component).value_or("");
  }
  // Flips the picker's visibility, so choosing a row in a visible picker closes it.
  pickerView_->setHidden(!pickerView_->isHidden());
  // The model was changed directly, so the table has to be reloaded for its cells to read it
  // again.
  tableView_->reloadData();
}
