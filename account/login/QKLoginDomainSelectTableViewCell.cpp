/*
 * Fills a row that takes no typing from a menu whose item 0 is normal login and whose item n is
 * enabled domain n - 1. A tap goes through setDropDownMenuShown, which turns the arrow and shows
 * or dismisses the menu. The menu reports back in two steps: will-dismiss resets the open state,
 * did-dismiss applies the choice. Both that choice and reloadData end in _selectDomainAtIndex, the
 * one place that sets currentDomain_ and calls domainChangedBlock_.
 */
#include "account/login/QKLoginDomainSelectTableViewCell.h"

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "server/api/QKDomainManager.h"

QK_CLASS(QKLoginDomainSelectTableViewCell, QKLoginInputTableViewCell);

namespace {

// A null list from the manager becomes an empty one, so callers can count and index without a null
// check of their own.
const std::vector<std::shared_ptr<QKDomainNode>>& enabledDomains() {
  static const std::vector<std::shared_ptr<QKDomainNode>> none;
  const auto& domains = QKDomainManager::manager()->enabledDomains();
  return domains ? *domains : none;
}

}  // namespace

std::shared_ptr<platform::UIButton> QKLoginDomainSelectTableViewCell::rightButton() {
  if (rightButton_) return rightButton_;
  rightButton_ = std::make_shared<platform::UIButton>();
  rightButton_->setImage(platform::UIImage::imageNamed("qk_login_arrow_down"),
                         platform::UIControlStateNormal);
  // The cell owns the button and the button keeps this action, so a strong capture would form a
  // cycle and neither would be freed.
  std::weak_ptr<QKLoginDomainSelectTableViewCell> weak = sharedAs<QKLoginDomainSelectTableViewCell>();
  rightButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->rightButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  return rightButton_;
}

const std::shared_ptr<QKDropDownListMenu>& QKLoginDomainSelectTableViewCell::domainMenu() {
  if (!domainMenu_) {
    domainMenu_ = QKDropDownListMenu::menuWithFrame();
    auto self = sharedAs<QKLoginDomainSelectTableViewCell>();
    domainMenu_->setDataSource(std::shared_ptr<QKDropDownListMenuDataSource>(
        self, static_cast<QKDropDownListMenuDataSource*>(this)));
    domainMenu_->setDelegate(std::shared_ptr<QKDropDownListMenuDelegate>(
        self, static_cast<QKDropDownListMenuDelegate*>(this)));
    domainMenu_->setTargetView(inputBackgroundView_);
  }
  return domainMenu_;
}

void QKLoginDomainSelectTableViewCell::prepare() {
  QKLoginInputTableViewCell::prepare();
  setBackgroundColor(platform::UIColor::whiteColor());
  std::weak_ptr<QKLoginDomainSelectTableViewCell> weak = sharedAs<QKLoginDomainSelectTableViewCell>();
  addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->cellTaped();
      }));
  // With the field deaf to touches, a tap on it opens the list instead of starting to edit.
  inputTextField()->setUserInteractionEnabled(false);
  setDropDownMenuShown(false);
  reloadData();
}

void QKLoginDomainSelectTableViewCell::reloadData() {
  // Index 1 is the first enabled domain. If the list is empty by then, the range check in
  // _selectDomainAtIndex turns it into normal login.
  _selectDomainAtIndex(QKDomainManager::manager()->isDefaultDomainSelected() ? 1 : 0);
}

// An index past the end (the list changed while open) falls back to normal
// login, with its title, so that the row never shows empty while the next
// login goes out as a normal one.
void QKLoginDomainSelectTableViewCell::_selectDomainAtIndex(unsigned long index) {
  // Tested before the range check, so that closing without a choice is not taken for an index past
  // the end. The block at the bottom still runs, with the unchanged domain.
  if (index == QKDropDownListMenu::kNotFound) {
    // Closed without a choice: nothing changes.
  } else if (index == 0 || index > enabledDomains().size()) {
    currentDomain_ = nullptr;
    setText(QKUnity::getLocalizedString("Normal User Login"));
  } else {
    // Set before setText, because setText notifies the text listeners at once and they may read
    // currentDomain(). With two domains, index 2 picks element 1 and index 3 has already gone to
    // normal login.
    currentDomain_ = enabledDomains()[index - 1];
    setText(currentDomain_ ? currentDomain_->name : std::nullopt);
  }
  if (domainChangedBlock_) domainChangedBlock_(currentDomain_);
}

void QKLoginDomainSelectTableViewCell::setDropDownMenuShown(bool shown) {
  dropDownMenuShown_ = shown;
  turnArrow(*rightButton(), shown, 0.25);
  if (shown) {
    domainMenu()->show();
  } else {
    domainMenu()->dismiss();
  }
}

unsigned long QKLoginDomainSelectTableViewCell::numberOfItemsAtDropDownListMenu(QKDropDownListMenu&) {
  // One more than the domains, for the normal login item at index 0.
  return enabledDomains().size() + 1;
}

std::string QKLoginDomainSelectTableViewCell::dropDownListMenuTitleOfItemAtIndex(QKDropDownListMenu&,
                                                                                unsigned long index) {
  if (index == 0) return QKUnity::getLocalizedString("Normal User Login");
  const auto& domains = enabledDomains();
  if (index > domains.size() || !domains[index - 1]) return {};
  return domains[index - 1]->name.value_or("");
}

void QKLoginDomainSelectTableViewCell::dropDownListMenuWillDismissWithItemAtIndex(QKDropDownListMenu&,
                                                                                 unsigned long) {
  // Resets the flag and the arrow directly: setDropDownMenuShown(false) would call dismiss on a
  // menu that is already closing. Without the reset the next tap would try to close the list
  // instead of opening it.
  dropDownMenuShown_ = false;
  turnArrow(*rightButton(), false, 0.25);
}

void QKLoginDomainSelectTableViewCell::dropDownListMenuDidDismissWithItemAtIndex(QKDropDownListMenu&,
                                                                                unsigned long index) {
  _selectDomainAtIndex(index);
}
