/*
 * A button that shows the chosen item's title and unfolds a table of items from its lower edge.
 * The selection and the items live in entries_, the opening and closing of the menu goes through
 * views_, and config_ gives both their measures. A tap opens or closes the menu according to
 * expended_, which changes only in the callbacks of those two operations once prepare() has run.
 * Choosing a row closes the menu first; the selection, the title and the report to
 * dismissMenuBlock_ follow when the closing calls back.
 */
#include "ui/screens/QKDropdownButton.h"

#include <algorithm>
#include <numbers>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"

QK_CLASS(QKDropdownButtonItem, platform::Object);
QK_CLASS(QKDropdownButtonItemCell, QKBaseTableViewCell);
QK_CLASS(QKDropdownButton, platform::UIControl);

// QKDropdownButtonItem ---------------------------------------------------------------

std::shared_ptr<QKDropdownButtonItem> QKDropdownButtonItem::itemWithTitle(std::string title,
                                                                          std::string imageName) {
  auto item = std::make_shared<QKDropdownButtonItem>();
  item->title = std::move(title);
  item->imageName = std::move(imageName);
  return item;
}

// QKDropdownButtonItemCell -----------------------------------------------------------

QKDropdownButtonItemCell::QKDropdownButtonItemCell(platform::UITableViewCellStyle style,
                                                   std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  contentView()->addSubview(iconImage());
  contentView()->addSubview(titleLabel());
  contentView()->addSubview(itemSelectImage());
}

const std::shared_ptr<platform::UILabel>& QKDropdownButtonItemCell::titleLabel() {
  if (!titleLabel_) titleLabel_ = std::make_shared<platform::UILabel>();
  return titleLabel_;
}

const std::shared_ptr<platform::UIImageView>& QKDropdownButtonItemCell::iconImage() {
  if (!iconImage_) {
    iconImage_ = std::make_shared<platform::UIImageView>();
    iconImage_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  }
  return iconImage_;
}

const std::shared_ptr<platform::UIImageView>& QKDropdownButtonItemCell::itemSelectImage() {
  if (!itemSelectImage_) {
    itemSelectImage_ = std::make_shared<platform::UIImageView>();
    itemSelectImage_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
    // Hidden from the start, so a cell that has not been filled shows no selection mark.
    itemSelectImage_->setHidden(true);
  }
  return itemSelectImage_;
}

// The config has to be stored before setItemSelected(), which takes the title colours from it, and
// the layout comes last because the title's width is fitted to its new text. A null item gives an
// empty title and no icon.
void QKDropdownButtonItemCell::updateCellWithItem(std::shared_ptr<QKDropdownButtonItem> item,
                                                  std::shared_ptr<QKDropdownButtonConfig> config,
                                                  bool selected) {
  item_ = std::move(item);
  config_ = std::move(config);
  titleLabel()->setText(item_ ? item_->title : std::string());
  iconImage()->setImage(item_ && !item_->imageName.empty()
                            ? platform::UIImage::imageNamed(item_->imageName)
                            : nullptr);
  // Set on every fill because prepareForReuse() clears it.
  itemSelectImage()->setImage(platform::UIImage::imageNamed("qk_exchange_select_arrow"));
  setItemSelected(selected);
  setNeedsLayout();
  layoutIfNeeded();
}

void QKDropdownButtonItemCell::setItemSelected(bool selected) {
  itemSelected_ = selected;
  itemSelectImage()->setHidden(!selected);
  // Without a config the title keeps the colour it has; only the mark changes.
  if (config_)
    titleLabel()->setTextColor(selected ? config_->itemTitleSelectedColor
                                        : config_->itemTitleColor);
}

// Lets go of the item and config so that a cell waiting for reuse does not keep them alive. The
// mark's hidden flag is left as it was and is set again by the next updateCellWithItem().
void QKDropdownButtonItemCell::prepareForReuse() {
  QKBaseTableViewCell::prepareForReuse();
  config_ = nullptr;
  item_ = nullptr;
  titleLabel()->setText({});
  iconImage()->setImage(nullptr);
  itemSelectImage()->setImage(nullptr);
}

void QKDropdownButtonItemCell::placeSubViews() {
  auto bounds = contentView()->bounds();
  constexpr double kIconLeft = 18, kIconSide = 25, kTitleGap = 18;
  constexpr double kMarkRight = 15, kMarkWidth = 18, kMarkHeight = 13;
  iconImage()->setFrame({kIconLeft, (bounds.height() - kIconSide) / 2, kIconSide, kIconSide});
  double markX = bounds.width() - kMarkRight - kMarkWidth;
  itemSelectImage()->setFrame(
      {markX, (bounds.height() - kMarkHeight) / 2, kMarkWidth, kMarkHeight});
  double titleX = kIconLeft + kIconSide + kTitleGap;
  auto fitted = titleLabel()->sizeThatFits({bounds.width(), bounds.height()});
  // In a cell 375 wide the mark starts at 375 - 15 - 18 = 342 and the title at 18 + 25 + 18 = 61,
  // so a long title is cut to 281 and cannot run under the mark. The floor of zero covers cells
  // too narrow for both.
  double titleWidth = std::max(0.0, std::min(fitted.width, markX - titleX));
  titleLabel()->setFrame(
      {titleX, (bounds.height() - fitted.height) / 2, titleWidth, fitted.height});
}

// QKDropdownButton -------------------------------------------------------------------

QKDropdownButton::QKDropdownButton(Passkey, std::shared_ptr<QKDropdownButtonConfig> config)
    : config_(config ? std::move(config) : QKDropdownButtonConfig::defaultConfing()) {}

std::shared_ptr<QKDropdownButton> QKDropdownButton::dropDownButtonWithConfig(
    std::shared_ptr<QKDropdownButtonConfig> config) {
  auto button = std::make_shared<QKDropdownButton>(Passkey{}, std::move(config));
  // Cannot be done in the constructor: prepare() takes a weak pointer to the button, which needs
  // the shared pointer made on the line before.
  button->prepare();
  return button;
}

std::shared_ptr<QKDropdownButton> QKDropdownButton::dropDownButtonWithConfigUseBlock(
    const ConfigBlock& block) {
  auto config = QKDropdownButtonConfig::defaultConfing();
  // Runs before the button is built, so its changes are in place when prepare() creates the arrow
  // view. An empty block leaves the defaults.
  if (block) block(config);
  return dropDownButtonWithConfig(std::move(config));
}

void QKDropdownButton::prepare() {
  expended_ = false;
  addSubview(titleLabel());
  addSubview(arrowImageView());
  // The callbacks are handed to views_, a member of this button, so a strong pointer kept there
  // would make the button own itself. The first callback toggles the menu, the second can only
  // close it.
  std::weak_ptr<QKDropdownButton> weak = sharedAs<QKDropdownButton>();
  views_.wire(
      *this,
      [weak] {
        auto self = weak.lock();
        if (self && self->expended_)
          self->dismissMenuAnimated(true);
        else if (self)
          self->showMenuAnimated(true);
      },
      [weak] {
        if (auto self = weak.lock()) self->dismissMenuAnimated(true);
      });
}

const std::shared_ptr<platform::UILabel>& QKDropdownButton::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kLeft);
  }
  return titleLabel_;
}

const std::shared_ptr<platform::UIImageView>& QKDropdownButton::arrowImageView() {
  if (!arrowImageView_) {
    arrowImageView_ = std::make_shared<platform::UIImageView>();
    arrowImageView_->setContentMode(platform::UIViewContentMode::Center);
    // Read from the config once, when the view is first asked for; a later change to the config's
    // image does not reach the arrow.
    arrowImageView_->setImage(config_->arrorImage);
  }
  return arrowImageView_;
}

const std::shared_ptr<platform::UITableView>& QKDropdownButton::tableView() {
  return views_.tableViewFor<QKDropdownButtonItemCell>(sharedAs<QKDropdownButton>(),
                                                       config_->itemHeight);
}

void QKDropdownButton::layoutSubviews() {
  platform::UIControl::layoutSubviews();
  auto bounds = this->bounds();
  double padding = config_->paddingH;
  double icon = config_->buttonIconWidth;
  // For example, width 200, padding 10, icon 20 and a gap of 5 put the arrow at 170 and leave the
  // title 155. In a button that is too narrow the arrow stops at the left padding and the title
  // shrinks to nothing.
  double arrowX = std::max(padding, bounds.width() - padding - icon);
  arrowImageView()->setFrame({arrowX, 0, icon, bounds.height()});
  double titleWidth = std::max(0.0, arrowX - config_->buttonSpaceBetweenTitleAndIcon - padding);
  titleLabel()->setFrame({padding, 0, titleWidth, bounds.height()});
}

// A rejected index returns before anything is redrawn. An accepted one goes through
// updateButton(), so dismissMenuBlock_ is called here too, although no menu has closed.
bool QKDropdownButton::setSelectedIndex(unsigned long index) {
  if (!entries_.select(index)) return false;
  reloadData();
  return true;
}

double QKDropdownButton::menuHeight() const {
  return entries_.menuHeight(config_->itemHeight, config_->maximumDisplayItemCount);
}

void QKDropdownButton::reloadData() {
  updateButton();
  tableView()->reloadData();
}

// With no items the old title stays and nothing is reported. Otherwise the optional config title
// is put in front of the item's: "To " and "Home" give "To Home". The block may receive a null
// item when none is selected.
void QKDropdownButton::updateButton() {
  if (entries_.items().empty()) return;
  auto item = entries_.selectedItem();
  titleLabel()->setText(config_->title.value_or("") + (item ? item->title : std::string()));
  if (dismissMenuBlock_) dismissMenuBlock_(entries_.selectedIndex(), item);
}

// Adds half a turn to whatever the arrow has now instead of setting an angle. Opening and closing
// must therefore each turn it once, or it ends up pointing the wrong way.
void QKDropdownButton::turnArrow() {
  auto arrow = arrowImageView();
  arrow->setTransform(qk_rotated(arrow->transform(), std::numbers::pi));
}

// The flag is ignored; the duration comes from the config.
void QKDropdownButton::showMenuAnimated(bool) {
  if (expended_) return;
  // The table is asked for after the old views are disposed of, not before, so that open() works
  // with the current one.
  views_.dispose();
  (void)tableView();
  auto self = sharedAs<QKDropdownButton>();
  // Converting to a null view gives window coordinates, so the menu starts at the button's lower
  // edge wherever it is nested: a button 44 high at y 100 in the window gives 144.
  views_.open(self, convertRectToView(bounds(), nullptr).maxY(),
              {.menuHeight = menuHeight(),
               .duration = config_->animationDuration,
               .turn = [self] { self->turnArrow(); }},
              [self] { self->expended_ = true; });
}

void QKDropdownButton::dismissMenuAnimated(bool animated) {
  dismissMenuAnimated(animated, nullptr);
}

void QKDropdownButton::dismissMenuAnimated(bool, std::function<void(bool finished)> completion) {
  // When the menu is not open the completion is dropped without being called, so callers must not
  // count on it for cleanup.
  if (!expended_) return;
  auto self = sharedAs<QKDropdownButton>();
  views_.close(
      self,
      {.menuHeight = menuHeight(),
       .duration = config_->animationDuration,
       .turn = [self] { self->turnArrow(); }},
      [self, completion = std::move(completion)](bool finished) {
        // Cleared before the completion runs, so the completion may open the menu again without
        // being stopped by the check in showMenuAnimated().
        self->expended_ = false;
        if (completion) completion(finished);
      });
}

long QKDropdownButton::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(entries_.items().size());
}

std::shared_ptr<platform::UITableViewCell> QKDropdownButton::tableViewCellForRowAtIndexPath(
    platform::UITableView& table,
    const platform::NSIndexPath& path) {
  return entries_.rowFor<QKDropdownButtonItemCell>(table, path, config_);
}

void QKDropdownButton::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                        const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  std::weak_ptr<QKDropdownButton> weak = sharedAs<QKDropdownButton>();
  auto row = static_cast<unsigned long>(path.row);
  // The selection moves only after the menu has closed, and the row number is copied because the
  // path is just a reference. Whether the animation finished is ignored.
  dismissMenuAnimated(true, [weak, row](bool) {
    auto self = weak.lock();
    // Choosing the current row again only closes the menu: with row 2 selected, tapping 2 reports
    // nothing, while tapping 0 selects it and reports 0. The comparison must come before select(),
    // which would make the two equal.
    if (!self || row == self->entries_.selectedIndex() || !self->entries_.select(row)) return;
    self->updateButton();
    // Fills the rows again so that the mark and the selected colour move to the new row.
    self->tableView()->reloadData();
  });
}
