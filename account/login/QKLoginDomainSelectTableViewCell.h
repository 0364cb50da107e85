#pragma once

#include <functional>
#include <memory>

#include "account/login/QKLoginInputTableViewCell.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKDropDownListMenu.h"

// The directory-domain row of the private login screen: normal login or
// one of the enabled domains, picked from a list that drops down under the
// row. It looks like the input rows but takes no typing; a tap on the row
// or its arrow opens or closes the list. Main thread only.
class QKLoginDomainSelectTableViewCell : public QKLoginInputTableViewCell,
                                         public QKDropDownListMenuDataSource,
                                         public QKDropDownListMenuDelegate {
  QK_OBJECT(QKLoginDomainSelectTableViewCell)

 public:
  using DomainChangedBlock = std::function<void(const std::shared_ptr<QKDomainNode>&)>;

  // None: normal login.
  const std::shared_ptr<QKDomainNode>& currentDomain() const { return currentDomain_; }
  bool isDropDownMenuShown() const { return dropDownMenuShown_; }
  void setDropDownMenuShown(bool shown);
  void setDomainChangedBlock(DomainChangedBlock block) { domainChangedBlock_ = std::move(block); }
  const std::shared_ptr<QKDropDownListMenu>& domainMenu();
  std::shared_ptr<platform::UIButton> rightButton() override;

  // The domain manager's default: its first domain, or normal login.
  void reloadData();
  void prepare() override;

  void rightButtonTaped() { setDropDownMenuShown(!dropDownMenuShown_); }
  void cellTaped() { setDropDownMenuShown(!dropDownMenuShown_); }

  unsigned long numberOfItemsAtDropDownListMenu(QKDropDownListMenu&) override;
  std::string dropDownListMenuTitleOfItemAtIndex(QKDropDownListMenu&, unsigned long index) override;
  void dropDownListMenuWillDismissWithItemAtIndex(QKDropDownListMenu&, unsigned long) override;
  void dropDownListMenuDidDismissWithItemAtIndex(QKDropDownListMenu&, unsigned long index) override;

 private:
  void _selectDomainAtIndex(unsigned long index);

  std::shared_ptr<QKDomainNode> currentDomain_;
  bool dropDownMenuShown_ = false;
  DomainChangedBlock domainChangedBlock_;
  std::shared_ptr<QKDropDownListMenu> domainMenu_;
  std::shared_ptr<platform::UIButton> rightButton_;
};
