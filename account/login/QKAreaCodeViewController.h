#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/login/QKLoginBaseViewController.h"
#include "platform/foundation/JsonFwd.h"

// One row of the area-code picker. The shown name is the system's name of
// the region in the current language, never the file's.
class QKAreaCodeModel : public platform::Object {
  QK_OBJECT(QKAreaCodeModel)

 public:
  QKAreaCodeModel() = default;
  // "code", "dial_code" and "name" of a file's entry; latin stays empty.
  explicit QKAreaCodeModel(const Json& areaCodeDic);

  std::string name;
  std::string dialCode;
  std::string code;
  std::string latin;
};

class QKAreaCodeViewControllerDelegate {
 public:
  virtual ~QKAreaCodeViewControllerDelegate() = default;
  virtual void changAreaCodeButtonTitle(const std::string& dialCode) = 0;
};

// The dialling codes of every region the system knows: the common ones
// first, then all grouped A to Z by the first Latin letter of the name, in
// the language's order. A chosen row hands its code to the delegate and
// goes back. The lists come from the bundle files "areaCode" and
// "commonAreaCode". Main thread only.
class QKAreaCodeViewController : public QKLoginBaseTableViewController {
  QK_OBJECT(QKAreaCodeViewController)

 public:
  static constexpr const char* kCellIdentifier = "QKAreaCodeViewControllerCell";

  void setAreaCodeDelegate(const std::shared_ptr<QKAreaCodeViewControllerDelegate>& delegate) {
    areaCodeDelegate_ = delegate;
  }
  const std::map<std::string, std::vector<std::shared_ptr<QKAreaCodeModel>>>& dicCode() const {
    return dicCode_;
  }
  const std::vector<std::shared_ptr<QKAreaCodeModel>>& commonCode() const { return commonCode_; }

  // The text in Latin letters without diacritics.
  static std::string latinize(const std::string& text);
  // The current language's name of the region, "台湾" shown as "中国台湾".
  static std::string regionName(const std::string& code);

  long numberOfSectionsInTableView(platform::UITableView&) override { return 27; }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override { return 30; }
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  std::vector<std::string> sectionIndexTitlesForTableView() const;
  long tableViewSectionForSectionIndexTitle(const std::string& title, long index) const;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) override;

 protected:
  void prepare() override;
  long numberOfRowsInSection(long section) override { return static_cast<long>(modelsOf(section).size()); }
  std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(const platform::NSIndexPath& path) override;
  platform::CGFloat heightForRowAtIndexPath(const platform::NSIndexPath&) override { return 44; }

 private:
  void prepareData();
  const std::vector<std::shared_ptr<QKAreaCodeModel>>& modelsOf(long section) const;

  std::weak_ptr<QKAreaCodeViewControllerDelegate> areaCodeDelegate_;
  std::map<std::string, std::vector<std::shared_ptr<QKAreaCodeModel>>> dicCode_;
  std::vector<std::shared_ptr<QKAreaCodeModel>> commonCode_;

 public:
  explicit QKAreaCodeViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKLoginBaseTableViewController(context) {}
};
