/*
 * Presents the settings of one shared link as a table, in three variants that derive from a common
 * base controller. The table asks for counts, heights and cells, and the controllers answer from
 * row lists that follow the link's present state, so a change of state needs a reload before the
 * table's picture is right again. The safe link inherits the normal link's four fixed sections and
 * appends a fifth. The RedazEvude link has no fixed indexes: it stores its sections together with
 * a parallel list saying what each one holds.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "links/settings/QKBaseDeliverySettingController.h"

// Forward declarations are enough here because these types appear only behind shared_ptr,
// references or a pointer to member. Code that dereferences them must include their own headers.
class QKDeliverySecurity;
struct QKDeliverySecurityFields;
class QKOptionsItem;
namespace platform {
struct NSNotification;
}

// A normal link: name; validity and code with the code hint; download
// limit and latest version; the four right rows.
class QKNormalDeliverySettingController : public QKBaseDeliverySettingController,
                                          public virtual QKNormalDeliverySettingControllerProtocol {
  QK_OBJECT(QKNormalDeliverySettingController)

 public:
  // QKUserContextClient is not a direct base, so it can be named here only because it is a virtual
  // one. The most derived class constructs it, which is why each subclass repeats this
  // initializer; the one here is ignored when a subclass object is built.
  explicit QKNormalDeliverySettingController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBaseDeliverySettingController(context) {
    setDeliveryType(0);
  }

  void reloadView() override;

  // The row lists of sections 1 to 3, computed afresh at every call.
  Cells _cellsInSecuritySection();
  // Counting builds the whole list and a row number is an index into a list built again later. If
  // the link changes between the two calls, a row can mean another cell or lie past the end.
  long _numberOfRowsInSecuritySection() { return static_cast<long>(_cellsInSecuritySection().size()); }
  std::shared_ptr<platform::UITableViewCell> _cellInSecuritySectionForRow(long row);
  Cells _cellsInOptionalSection();
  long _numberOfRowsInOptionalSection() { return static_cast<long>(_cellsInOptionalSection().size()); }
  std::shared_ptr<platform::UITableViewCell> _cellInOptionalSectionForRow(long row);
  Cells _cellsInPrivilegeSection();
  // Fixed at four, unlike the two sections above: the rights keep their rows whatever the file or
  // the approval.
  long _numberOfRowsInPrivilegeSection() { return 4; }
  std::shared_ptr<platform::UITableViewCell> _cellInPrivilegeSectionForRow(long row);
  // Zero because the normal link reports four sections, 0 to 3, and so has no section 4 to fill.
  virtual long _numberOfRowsInLocalSecuritySection() { return 0; }

  long numberOfSectionsInTableView(platform::UITableView&) override { return 4; }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForFooterInSection(platform::UITableView& table,
                                                                    long section) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 protected:
  // The extension point for cells. The safe link overrides this one and inherits both
  // tableViewCellForRowAtIndexPath and the row heights, so a new section there needs its cells
  // supplied here.
  virtual std::shared_ptr<platform::UITableViewCell> cellAtIndexPath(const platform::NSIndexPath& path);
};

// A safe link: the normal link's sections and its local security under
// "Set local safty control".
class QKSafetyDeliverySettingController : public QKNormalDeliverySettingController,
                                          public virtual QKSafetyDeliverySettingControllerProtocol {
  QK_OBJECT(QKSafetyDeliverySettingController)

 public:
  // Refused in a watermark text (compared as code points).
  static constexpr const char* kWatermarkForbiddenCharacters =
      "~￥#&*<>《》()[]{}【】^@/￡¤￥|§¨「」『』￠￢￣~@#￥&*（）——+|《》$_€ ";
  // Handed to the watermark text screen as its maximum length, along with the forbidden characters
  // above.
  static constexpr size_t kWatermarkMaxLength = 16;
  // Whether the text holds none of the forbidden characters.
  static bool isAllowedWatermark(const std::string& text);

  explicit QKSafetyDeliverySettingController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKNormalDeliverySettingController(context) {
    // Runs after the normal link's constructor body has set 0, so the type ends as 1.
    setDeliveryType(1);
  }

  const std::shared_ptr<QKDetailTableViewCell>& readTimesTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& readingTimeTableViewCell();
  const std::shared_ptr<QKDetailTableViewCell>& addWaterMarkTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& fileReadOnlyTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& allowPrintTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& deleteWhenInvalidedTableViewCell();
  std::shared_ptr<platform::UISwitch> readOnlySwitch();
  std::shared_ptr<platform::UISwitch> printSwitch();

  void reloadView() override;
  void _reloadLocalSecuritySection();
  // Must agree with the rows _cellInLocalSecuritySectionForRow can supply. Rows 0, 1 and 2 are the
  // preview times, the preview duration and the watermark; the three switches make up the rest.
  long _numberOfRowsInLocalSecuritySection() override { return 6; }
  std::shared_ptr<platform::UITableViewCell> _cellInLocalSecuritySectionForRow(long row);
  // Whether the watermark row takes taps (not while the rule demands one).
  bool waterMarkRowAcceptsTaps() const;

  void _handleReadTimesCellTaped();
  void _handleReadingTimeCellTaped();
  void _handleWaterMarkCellTaped();

  // One more than the normal link: the local security is section 4, and the inherited sections
  // keep their indexes 0 to 3.
  long numberOfSectionsInTableView(platform::UITableView&) override { return 5; }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForFooterInSection(platform::UITableView& table,
                                                                    long section) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 protected:
  std::shared_ptr<platform::UITableViewCell> cellAtIndexPath(const platform::NSIndexPath& path) override;

 private:
  // The pointer to member lets one method serve several counts: the caller names the int64_t field
  // of the security record that the choice concerns. Fields of another type do not fit.
  void presentLocalCountOptions(const char* titleKey, const std::shared_ptr<QKOptionsItem>& item,
                                int64_t QKDeliverySecurityFields::*field);
  std::shared_ptr<QKDeliverySecurity> security();
  std::shared_ptr<QKDetailTableViewCell> readTimesTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> readingTimeTableViewCell_;
  std::shared_ptr<QKDetailTableViewCell> addWaterMarkTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> fileReadOnlyTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> allowPrintTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> deleteWhenInvalidedTableViewCell_;
};

// A RedazEvude link: what its recipients must give (receiverSetting 0, 1
// or 2) and whether they may download; the sections follow the account's
// real-name authentication and the setting.
class QKRedazEvudeDeliverySettingController : public QKBaseDeliverySettingController,
                                              public virtual QKRedazEvudeDeliverySettingControllerProtocol {
  QK_OBJECT(QKRedazEvudeDeliverySettingController)

 public:
  static constexpr double kKeyboardAnimationDuration = 0.4;
  // What a section of the list holds, for its footer.
  enum class SectionKind { Name, Number, Verify, Download, Code };

  explicit QKRedazEvudeDeliverySettingController(std::shared_ptr<const QKUserContext> context);
  ~QKRedazEvudeDeliverySettingController() override;

  const std::shared_ptr<QKSwitchTableViewCell>& needNumberTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& needVerifyCodeTableViewCell();
  const std::shared_ptr<QKSwitchTableViewCell>& downloadEnableTableViewCell();
  std::shared_ptr<platform::UISwitch> numberSwitch();
  std::shared_ptr<platform::UISwitch> verifySwitch();
  std::shared_ptr<platform::UISwitch> allowDownloadSwitch();
  // This and the next getter return the members themselves, not copies. A reference kept across a
  // rebuild shows the new sections, and iterators into it may be invalid by then.
  const std::vector<Cells>& redazEvudeCells() const { return redazEvudeCells_; }
  const std::vector<SectionKind>& sectionKinds() const { return sectionKinds_; }

  void reloadView() override;
  void _reloadRedazEvude();
  // Moves the table only while the code is being edited; for the name field it stays where it is.
  // The companion below puts the table back to the full bounds.
  void keyboardWillShow(const platform::NSNotification& notification);
  void keyboardWillHide(const platform::NSNotification& notification);

  // The stored list is the only source of the section count, so it has to be rebuilt before the
  // table reloads.
  long numberOfSectionsInTableView(platform::UITableView&) override {
    return static_cast<long>(redazEvudeCells_.size());
  }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return kRowHeight;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long section) override {
    // The index can be fixed here, since the name section comes first in every layout. The other
    // sections have no header height.
    return section == 0 ? kSectionHeaderHeight : 0;
  }
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  std::shared_ptr<platform::UIView> tableViewViewForFooterInSection(platform::UITableView& table,
                                                                    long section) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 private:
  std::shared_ptr<platform::UITableViewCell> cellAtIndexPath(const platform::NSIndexPath& path) const;
  std::shared_ptr<QKSwitchTableViewCell> needNumberTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> needVerifyCodeTableViewCell_;
  std::shared_ptr<QKSwitchTableViewCell> downloadEnableTableViewCell_;
  // Section i here is described by entry i of the list below. Both must be changed together, or a
  // footer is chosen for the wrong section.
  std::vector<Cells> redazEvudeCells_;
  std::vector<SectionKind> sectionKinds_;
};
