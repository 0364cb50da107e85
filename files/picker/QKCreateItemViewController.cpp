/*
 * Shows a create-item form as a table above a create button, leaving the rows, the title and the
 * creation to a data source picked by item type. One of the init methods has to run before the
 * views are made, because the table and the button take what they need from the data source when
 * first created. After that the enabled state flows from the data source to the button through the
 * delegate call, and button taps or the Return key flow back to createItem.
 */
#include "files/picker/QKCreateItemViewController.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITextField.h"

QK_PROTOCOL(QKCreateItemViewControllerProtocol, QKMServiceProtocol);
// Registers initWithParams under its selector name, so a form can also be set up by name from a
// parameter dictionary.
QK_CLASS(QKCreateItemViewController, QKBaseLoadingViewController, QKCreateItemViewControllerProtocol)
    .method("initWithParams:", &QKCreateItemViewController::initWithParams);

namespace {

constexpr platform::CGFloat kCreateButtonHeight = 60;

}  // namespace

std::shared_ptr<QKCreateItemViewController>
QKCreateItemViewController::createItemViewControllerWithItemType(
    std::shared_ptr<const QKUserContext> context,
    long itemType,
    const FileRecord& folder) {
  auto form = std::make_shared<QKCreateItemViewController>(context);
  // A second step after construction, because sharedAs needs an object that a shared_ptr already
  // owns.
  form->initWithItemType(itemType, folder);
  return form;
}

void QKCreateItemViewController::initWithItemType(long itemType, const FileRecord& folder) {
  itemType_ = itemType;
  dataSource_ = QKCreateItemDataSource::createItemDataSourceWithType(userContext(), itemType);
  // A type without a data source leaves the pointer null. The form can still be shown, with an
  // empty table and a disabled button, which is why the other methods test the pointer.
  if (!dataSource_) return;
  // The delegate is set before the folder, so the first enabled state is reported too. When the
  // button does not exist yet that report has no effect, and createButton() reads the flag itself.
  dataSource_->setDelegate(sharedAs<QKCreateItemViewController>());
  dataSource_->setCreateItemViewController(sharedAs<QKCreateItemViewController>());
  dataSource_->setTargetDirFileModel(folder);
}

void QKCreateItemViewController::initWithParams(const platform::Dictionary& params) {
  // -1 matches no form type, so a missing itemType or one that is not a number ends without a data
  // source. A missing folder, or an object of another type, stays null and leaves only the row for
  // choosing a location.
  long type = -1;
  FileRecord folder;
  if (auto it = params.find("itemType"); it != params.end()) type = it->second.get<long>().value_or(-1);
  if (auto it = params.find("targetDirFileModel"); it != params.end()) {
    folder = std::dynamic_pointer_cast<QKFileListModel>(it->second.object());
  }
  initWithItemType(type, folder);
}

const std::shared_ptr<platform::UITableView>& QKCreateItemViewController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{}, platform::UITableViewStyle::Grouped);
    tableView_->setBackgroundColor(platform::UIColor::whiteColor());
    tableView_->setDelegate(dataSource_);
    tableView_->setDataSource(dataSource_);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    // As in UIKit, 0 turns height estimates off, so the table works with the heights its delegate
    // gives.
    tableView_->setEstimatedRowHeight(0);
    if (dataSource_) dataSource_->setUpTableView(tableView_);
  }
  return tableView_;
}

const std::shared_ptr<QKBottomButton>& QKCreateItemViewController::createButton() {
  if (!createButton_) {
    const platform::CGFloat width = platform::UIScreen::mainScreen().bounds().width();
    // Only a starting frame; placeSubView later gives the button its real place and a height of
    // 60.
    createButton_ = std::make_shared<QKBottomButton>(platform::CGRect{0, 0, width, 49});
    if (dataSource_) createButton_->setTitle(dataSource_->createButtonTitle(), platform::UIControlStateNormal);
    createButton_->setEnabled(dataSource_ && dataSource_->isCreateEnable());
    // The form owns the button and the button keeps the block, so a strong pointer in the block
    // would keep both alive for good.
    std::weak_ptr<QKCreateItemViewController> weak = sharedAs<QKCreateItemViewController>();
    createButton_->addTarget(sharedAs<QKCreateItemViewController>(),
                             [weak](platform::UIControl&, const platform::UIEvent*) {
                               if (auto self = weak.lock()) self->createButtonTaped();
                             },
                             platform::UIControlEventTouchUpInside);
  }
  return createButton_;
}

// The order matters: prepare creates the table and the button, placeSubView returns early without
// them, and the reload reaches only a table that has been handed to the data source.
void QKCreateItemViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  prepare();
  placeSubView();
  prepareData();
}

namespace {

// Walks the views depth first, so fields come out in subview order. A hidden view cuts off
// everything below it, a disabled field is left out, and a null view, such as a row without a
// cell, adds nothing.
void collectCreateItemFields(const std::shared_ptr<platform::UIView>& view,
                             std::vector<std::shared_ptr<platform::UITextField>>& fields) {
  if (!view || view->isHidden()) return;
  if (auto field = std::dynamic_pointer_cast<platform::UITextField>(view)) {
    if (field->isEnabled()) fields.push_back(field);
    return;
  }
  for (const auto& sub : view->subviews()) collectCreateItemFields(sub, fields);
}

}  // namespace

void QKCreateItemViewController::viewDidAppear(bool animated) {
  QKBaseLoadingViewController::viewDidAppear(animated);
  if (!tableView_) return;
  // Forces pending layout, so the visible rows have their cells before they are asked for below.
  tableView_->layoutIfNeeded();
  // The rows in their order: the first field is the name's.
  std::vector<std::shared_ptr<platform::UITextField>> fields;
  for (long section = 0; section < tableView_->numberOfSections(); ++section) {
    for (long row = 0; row < tableView_->numberOfRowsInSection(section); ++row) {
      collectCreateItemFields(tableView_->cellForRowAtIndexPath({section, row}), fields);
    }
  }
  std::weak_ptr<QKCreateItemViewController> weak = sharedAs<QKCreateItemViewController>();
  for (const auto& field : fields) {
    // This method runs at each appearance, and a second action on the same field would create the
    // item twice on one Return. A field hooked the first time is found here and skipped, while a
    // field new since then is hooked. An expired entry locks to null and matches no field.
    const bool hooked = std::any_of(returnCreates_.begin(), returnCreates_.end(),
                                    [&field](const auto& known) { return known.lock() == field; });
    if (hooked) continue;
    returnCreates_.push_back(field);
    field->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          auto self = weak.lock();
          // Return does not pass through the button, so its enabled state has to be tested here.
          if (self && self->createButton_ && self->createButton_->isEnabled()) self->createButtonTaped();
        },
        platform::UIControlEventEditingDidEndOnExit);
  }
  if (!fields.empty() && !fields.front()->isFirstResponder()) (void)fields.front()->becomeFirstResponder();
}

void QKCreateItemViewController::viewWillLayoutSubviews() {
  QKBaseLoadingViewController::viewWillLayoutSubviews();
  placeSubView();
}

void QKCreateItemViewController::prepare() {
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  std::weak_ptr<QKCreateItemViewController> weak = sharedAs<QKCreateItemViewController>();
  // The form keeps this item as a member, so the block holds the form weakly to avoid a cycle.
  cancelItem_ = barButtonWithImageNamed("", QKUnity::getLocalizedString(std::string("cancel")), 2, nullptr, [weak] {
    if (auto self = weak.lock()) self->cancelButtonTaped();
  });
  navigationItem()->setLeftBarButtonItem(cancelItem_);
  if (dataSource_) {
    if (auto title = dataSource_->navigationBarTitle()) setTitle(*title);
  }
  view()->addSubview(tableView());
  view()->addSubview(createButton());
}

void QKCreateItemViewController::placeSubView() {
  // A layout pass can come before prepare has made the two views.
  if (!tableView_ || !createButton_) return;
  const platform::CGRect bounds = view()->bounds();
  // A view 844 high with a bottom inset of 34 puts the button at 844 - 34 - 60 = 750, and the
  // table fills the 750 above it. In a very low view this turns negative, so the table's height is
  // held at 0.
  const platform::CGFloat buttonTop = bounds.height() - view()->safeAreaInsets().bottom - kCreateButtonHeight;
  createButton_->setFrame({0, buttonTop, bounds.width(), kCreateButtonHeight});
  tableView_->setFrame({0, 0, bounds.width(), std::max<platform::CGFloat>(0, buttonTop)});
}

void QKCreateItemViewController::prepareData() {
  if (dataSource_) dataSource_->reloadData();
}

// Shared by the button and the Return key. It does not test the enabled state: a disabled button
// sends no taps, and the Return action tests it beforehand.
void QKCreateItemViewController::createButtonTaped() {
  if (dataSource_) dataSource_->createItem();
}

void QKCreateItemViewController::cancelButtonTaped() { naviPopBack(); }

void QKCreateItemViewController::createItemDataSourceDidCreateEnableChanged(QKCreateItemDataSource&, bool enabled) {
  // Reports can arrive before the button is made; they are not lost, since createButton() starts
  // from the stored flag.
  if (createButton_) createButton_->setEnabled(enabled);
}
