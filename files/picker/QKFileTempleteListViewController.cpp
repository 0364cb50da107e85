/*
 * Shows the file templates by category and creates a new file from the one picked. The list screen
 * fetches the categories when it loads, fills a drop-down from them and shows the templates of the
 * chosen entry as rows. A tapped row pushes the detail screen, which asks for a name, checks it
 * and sends the create request. The detail screen reports to the list through a delegate; the list
 * then closes the whole presentation and passes the news on to its own delegate.
 */
#include "files/picker/QKFileTempleteListViewController.h"

#include <algorithm>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityFileIcons.h"
#include "files/picker/QKNameAlert.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileTempleteTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKFileTempleteListViewController, QKBaseTableViewController);
QK_CLASS(QKFileTempleteDetailViewController, QKBaseLoadingViewController);

using platform::CGFloat;

namespace {

std::string templeteText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The literal first entry of the drop-down: every template.
constexpr const char* kAllTempletesTitle = "全部";

}  // namespace

QKFileTempleteTableViewCell::QKFileTempleteTableViewCell(platform::UITableViewCellStyle style,
                                                         std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  nameLabel_->setNumberOfLines(2);
  // Cutting in the middle keeps the end of a long name in view, where the extension is.
  nameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(nameLabel_);
}

// Objects of another type are ignored and leave the cell's earlier icon and name in place, which
// matters because cells are reused.
void QKFileTempleteTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto templete = std::dynamic_pointer_cast<QKFileTemplete>(object);
  if (!templete) return;
  fileTemplete_ = templete;
  iconImageView_->setImage(QKUnity::iconForFileWithFilePath(templete->name.value_or("")));
  nameLabel_->setText(templete->name.value_or(""));
}

void QKFileTempleteTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  iconImageView_->setFrame({20, bounds.midY() - 15, 30, 30});
  // The 90 is the 70 on the left plus a margin of 20 on the right: a 320 wide cell gives a 230
  // wide label. Below 90 the width would turn negative, so it is held at 0.
  nameLabel_->setFrame({70, 0, std::max<CGFloat>(0, bounds.width() - 90), bounds.height()});
}

void QKFileTempleteListViewController::viewDidLoad() {
  QKBaseTableViewController::viewDidLoad();
  setTitle(templeteText("create from template"));
  // The button and menu blocks below are kept by objects that the screen itself owns, so they hold
  // the screen weakly to avoid a cycle.
  std::weak_ptr<QKFileTempleteListViewController> weak = sharedAs<QKFileTempleteListViewController>();
  cancelBarButtonItem_ = std::make_shared<platform::UIBarButtonItem>(
      templeteText("Cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
        if (auto self = weak.lock()) self->naviPopBack();
      });
  navigationItem()->setRightBarButtonItem(cancelBarButtonItem_);
  auto& table = tableView();
  table->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  table->template registerClassForCellReuseIdentifier<QKFileTempleteTableViewCell>(
      QKCellConventions::reuseIdentifierFor<QKFileTempleteTableViewCell>());
  dropDownButton_ = QKDropdownButton::dropDownButtonWithConfigUseBlock(
      [](const std::shared_ptr<QKDropdownButtonConfig>& config) {
        config->title = templeteText("Template type:");
        config->itemTitleSelectedColor = qk_colorWithRGB(0x2C7DF1);
        config->maximumDisplayItemCount = 5;
      });
  dropDownButton_->setBackgroundColor(platform::UIColor::whiteColor());
  dropDownButton_->setDismissMenuBlock([weak](unsigned long index, const auto&) {
    if (auto self = weak.lock()) self->handleDropdownButtonSelectedItemAtIndex(index);
  });

  showLoadingView();
  std::optional<std::string> region = fileModel_ ? fileModel_->region_id.get() : std::nullopt;
  userFacade()->listFileTempleteInfosWithRegionId(
      region, [weak](bool success, const std::shared_ptr<ErrorInfo>& error,
                     const std::optional<QKNetWork::TempleteCategories>& categories) {
        auto self = weak.lock();
        if (!self) return;
        self->hideEmptyView();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // On failure the drop-down is not given its entries and the table stays empty; the error's
        // message is shown if there is one.
        if (!success) {
          if (error && !qk_isEmptyWithString(error->message)) QKHUDHelper::showToastWithMessage(error->message);
          return;
        }
        self->templetesCatagorys_ = categories.value_or(Categories{});
        // An empty result still goes on to reloadDropdownButton, so the menu then holds just the
        // entry for all templates.
        if (self->templetesCatagorys_.empty()) self->showEmptyViewCanReload(false);
        self->reloadDropdownButton();
      });
}

// Builds the menu and dropdownCategories_ side by side, the menu being one longer because of its
// first entry. With categories A, default, B the menu reads all, default, A, B and
// dropdownCategories_ holds default, A, B, so menu index 2 is dropdownCategories_[1], which is A.
// Keep the two pushes together when changing either loop.
void QKFileTempleteListViewController::reloadDropdownButton() {
  std::vector<std::shared_ptr<QKDropdownButtonItem>> items{QKDropdownButtonItem::itemWithTitle(kAllTempletesTitle)};
  dropdownCategories_.clear();
  // The default category (no id, no name) comes right after "全部".
  for (const auto& category : templetesCatagorys_) {
    if (qk_isEmptyWithString(category->catagoryId) && qk_isEmptyWithString(category->catagoryName)) {
      items.push_back(QKDropdownButtonItem::itemWithTitle(templeteText("默认类型")));
      dropdownCategories_.push_back(category);
    }
  }
  for (const auto& category : templetesCatagorys_) {
    // Must be the same test as in the loop above, or a category would be listed twice or not at
    // all. A category with an id but no name counts as an ordinary one and gets a blank title.
    if (qk_isEmptyWithString(category->catagoryId) && qk_isEmptyWithString(category->catagoryName)) continue;
    items.push_back(QKDropdownButtonItem::itemWithTitle(category->catagoryName.value_or("")));
    dropdownCategories_.push_back(category);
  }
  dropDownButton_->setItems(std::move(items));
  dropDownButton_->setSelectedIndex(0);
  // Called directly so that the table is filled at once, without the user having closed the menu.
  handleDropdownButtonSelectedItemAtIndex(0);
}

// Rebuilds the rows for one menu entry. Entry 0 joins the templates of all categories in the order
// received, not in menu order: categories of 2 and 3 templates give 5 rows, and a template found
// in two categories appears twice.
void QKFileTempleteListViewController::handleDropdownButtonSelectedItemAtIndex(unsigned long index) {
  currentTempletes_.clear();
  if (index == 0) {
    for (const auto& category : templetesCatagorys_) {
      currentTempletes_.insert(currentTempletes_.end(), category->fileTempletes.begin(),
                               category->fileTempletes.end());
    }
  } else if (index - 1 < dropdownCategories_.size()) {
    // Index 0 was handled above, so index - 1 cannot wrap around; an index past the end leaves the
    // list empty.
    currentTempletes_ = dropdownCategories_[index - 1]->fileTempletes;
  }
  tableView()->reloadData();
}

long QKFileTempleteListViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(currentTempletes_.size());
}

std::shared_ptr<platform::UITableViewCell> QKFileTempleteListViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(
      QKCellConventions::reuseIdentifierFor<QKFileTempleteTableViewCell>(), path);
  if (auto row = std::dynamic_pointer_cast<QKFileTempleteTableViewCell>(cell);
      row && path.row < static_cast<long>(currentTempletes_.size())) {
    row->updateCellWithObj(currentTempletes_[static_cast<size_t>(path.row)]);
  }
  return cell;
}

std::shared_ptr<platform::UIView> QKFileTempleteListViewController::tableViewViewForHeaderInSection(
    platform::UITableView&, long) {
  return dropDownButton_;
}

void QKFileTempleteListViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                       const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (path.row < 0 || path.row >= static_cast<long>(currentTempletes_.size())) return;
  auto detail = QKFileTempleteDetailViewController::templeteDetailViewControllerWithTemplete(
      userContext(), currentTempletes_[static_cast<size_t>(path.row)], fileModel_);
  // The list becomes the delegate, so creating and cancelling on the detail screen come back to
  // the two methods below.
  detail->setDelegate(std::static_pointer_cast<QKFileTempleteDetailViewControllerDelegate>(
      sharedAs<QKFileTempleteListViewController>()));
  if (auto navigation = navigationController()) navigation->pushViewController(detail, true);
}

void QKFileTempleteListViewController::detailViewControllerDidCreatedFile(
    QKFileTempleteDetailViewController&, const std::shared_ptr<QKFileListModel>& file) {
  std::weak_ptr<QKFileTempleteListViewController> weak = sharedAs<QKFileTempleteListViewController>();
  // The navigation controller carries both the list and the detail screen, so dismissing it closes
  // both at once. A list shown without one dismisses itself.
  auto presented = navigationController() ? std::static_pointer_cast<platform::UIViewController>(navigationController())
                                          : sharedAs<platform::UIViewController>();
  // The delegate is told in the completion block, once the screens are gone, so it is free to
  // present something of its own.
  presented->dismissViewControllerAnimated(true, [weak, file] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->templeteListViewControllerDidCreateFile(*self, file);
  });
}

// Cancelling on the detail screen closes everything rather than going back to the list, and the
// delegate hears of it. The list's own Cancel button calls naviPopBack and sends no message.
void QKFileTempleteListViewController::didCanceledAtDetailViewController(QKFileTempleteDetailViewController&) {
  std::weak_ptr<QKFileTempleteListViewController> weak = sharedAs<QKFileTempleteListViewController>();
  auto presented = navigationController() ? std::static_pointer_cast<platform::UIViewController>(navigationController())
                                          : sharedAs<platform::UIViewController>();
  presented->dismissViewControllerAnimated(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto delegate = self->delegate_.lock()) delegate->didCanceledAtTempleteListViewController(*self);
  });
}

// --- The detail screen -------------------------------------------------------

void QKFileTempleteDetailViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  setTitle(templeteText("Select model and create"));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  std::weak_ptr<QKFileTempleteDetailViewController> weak = sharedAs<QKFileTempleteDetailViewController>();
  cancelBarButtonItem_ = std::make_shared<platform::UIBarButtonItem>(
      templeteText("Cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const auto&) {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate_.lock()) delegate->didCanceledAtDetailViewController(*self);
      });
  navigationItem()->setRightBarButtonItem(cancelBarButtonItem_);
  toolBar_ = std::make_shared<platform::UIView>();
  toolBar_->setBackgroundColor(qk_colorWithRGB(0xC6CDD7, 0.4));
  auto& layer = toolBar_->layer();
  layer.setShadowColor(platform::UIColor::blackColor());
  layer.setShadowRadius(8);
  layer.setShadowOpacity(0.2f);
  layer.setShadowOffset({0, 8});
  conformButton_ = std::make_shared<platform::UIButton>();
  conformButton_->setTitle(templeteText("Please select model and create"), platform::UIControlStateNormal);
  conformButton_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  conformButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
  conformButton_->setBackgroundColor(qk_colorWithRGB(0x2C7DF1));
  conformButton_->layer().setCornerRadius(4);
  conformButton_->addTarget(sharedAs<QKFileTempleteDetailViewController>(),
                            [weak](platform::UIControl&, const platform::UIEvent*) {
                              if (auto self = weak.lock()) self->conformButtonTaped();
                            },
                            platform::UIControlEventTouchUpInside);
  toolBar_->addSubview(conformButton_);
  view()->addSubview(toolBar_);
}

void QKFileTempleteDetailViewController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  // The bar is made in viewDidLoad together with the button, so one check covers both.
  if (!toolBar_) return;
  const auto bounds = view()->bounds();
  const CGFloat bottom = bounds.height() - view()->safeAreaInsets().bottom;
  // The bar sits above the bottom safe area: with a height of 800 and an inset of 34 its top is at
  // 766 - 64 = 702. The button's 44 plus 10 above and below fills the 64.
  toolBar_->setFrame({0, bottom - 64, bounds.width(), 64});
  conformButton_->setFrame({10, 10, bounds.width() - 20, 44});
}

void QKFileTempleteDetailViewController::conformButtonTaped() {
  std::weak_ptr<QKFileTempleteDetailViewController> weak = sharedAs<QKFileTempleteDetailViewController>();
  alertHandler_ = qk_showNameAlert(templeteText("file name"), templeteText("Please enter the file name"),
                                   [weak](const std::string& typed) {
                                     if (auto self = weak.lock()) self->createWithTypedName(typed);
                                   });
}

// Gives the typed name the template's extension, taken after its last dot: "Plan" with
// "Report.v2.docx" becomes "Plan.docx". A template name with no dot, or ending in one, adds
// nothing.
std::string QKFileTempleteDetailViewController::fileNameFor(const std::string& name,
                                                            const std::string& templeteName) {
  const auto dot = templeteName.find_last_of('.');
  if (dot == std::string::npos || dot + 1 == templeteName.size()) return name;
  return name + "." + templeteName.substr(dot + 1);
}

void QKFileTempleteDetailViewController::createWithTypedName(const std::string& typed) {
  const std::string name = qk_trim(typed);
  // The check sees the trimmed name before the extension is added further down.
  auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  // The file service's name rules, with their toasts, before any request.
  if (!files || !files->validateFileName(name, true, false, nullptr)) return;
  // Returns before the loading view is shown, so there is nothing to take down.
  if (!templete_ || !targetFileModel_) return;
  const std::string fileName = fileNameFor(name, templete_->name.value_or(""));
  // The request takes a copy, so that the template shown stays as it is.
  auto copy = std::make_shared<QKFileTemplete>();
  // Copied field by field, so a field added to QKFileTemplete has to be added here too if the
  // request needs it.
  copy->accountId = templete_->accountId;
  copy->templeteHash = templete_->templeteHash;
  copy->templeteId = templete_->templeteId;
  copy->enableForAllTeamUser = templete_->enableForAllTeamUser;
  copy->published = templete_->published;
  copy->name = templete_->name;
  copy->size = templete_->size;
  copy->userId = templete_->userId;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFileTempleteDetailViewController> weak = sharedAs<QKFileTempleteDetailViewController>();
  userFacade()->createFileWithName(
      fileName, copy, targetFileModel_,
      [weak](bool success, const std::shared_ptr<ErrorInfo>& error, const std::shared_ptr<QKFileListModel>& file) {
        // The reply may come after the screen has gone; then nothing is left to update.
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // The screen stays open after a failure, so the user can try again; after a success the
        // delegate is left to close it.
        if (!success) {
          QKHUDHelper::showToastWithMessage(error ? error->message : std::nullopt);
          return;
        }
        if (auto delegate = self->delegate_.lock()) delegate->detailViewControllerDidCreatedFile(*self, file);
      });
}
