/*
 * Serves the create-folder form's table, checks the typed name and sends the creation request of
 * one of two editions. The base class answers the table from the list that sections() returns, so
 * an edition adds a row by overriding that list and the cell and tap hooks. Control runs from
 * createItem to the edition's handleCreateFolderWithName, then to the reply, where a failure stops
 * the flow and a success announces the parent folder before the form closes. Setting the target
 * folder starts a reload. The public edition first works out whether a data centre is needed,
 * because both its sections and its reload read that flag.
 */
#include "files/picker/QKCreateFolderDataSource.h"

#include <chrono>
#include <utility>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/picker/QKCreateItemSectionHeaderView.h"
#include "files/picker/QKDcListViewController.h"
#include "files/picker/QKFolderCreationReply.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKHUDHelper.h"

// The second name is the direct superclass and matches the C++ inheritance in the header.
QK_CLASS(QKCreateFolderDataSource, QKCreateItemDataSource);
QK_CLASS(QKCreateFolderDataSourceVersionPublic, QKCreateFolderDataSource);
QK_CLASS(QKCreateFolderDataSourceVersionPrivate, QKCreateFolderDataSource);

namespace {

std::string folderFormText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
// An absent text becomes "", for request fields that take a plain string.
std::string folderFormSafe(const std::optional<std::string>& text) { return text.value_or(""); }

// The data centre section has no title, so its header is a mere gap of 10 instead of 38.
constexpr platform::CGFloat kTitledHeaderHeight = 38;
constexpr platform::CGFloat kDataCenterHeaderHeight = 10;

}  // namespace

// The base folder form ---------------------------------------------------------

const std::shared_ptr<QKCreateItemEditTextTableViewCell>& QKCreateFolderDataSource::noteNameInputCell() {
  // The time is read once, when the cell is made. Later calls return the same cell, so the preset
  // doesn't move on while the form is open and a name the user typed isn't overwritten.
  if (!noteNameInputCell_) {
    noteNameInputCell_ = std::make_shared<QKCreateItemEditTextTableViewCell>();
    noteNameInputCell_->setPlaceholder(folderFormText("Please enter the folder name."));
    noteNameInputCell_->setText(qk_stringWithFormat(std::chrono::system_clock::now(), "yyyyMMddHHmmss"));
  }
  return noteNameInputCell_;
}

std::optional<std::string> QKCreateFolderDataSource::navigationBarTitle() { return folderFormText("new folder"); }

bool QKCreateFolderDataSource::createEnableWithTargetDirFileModel(const FileRecord& folder) {
  return QKPriviligeHelper::canCreateFolderWithModel(folder);
}

// The base sets the table up first; the header class is then registered on that same table under
// its own reuse identifier.
void QKCreateFolderDataSource::setUpTableView(const std::shared_ptr<platform::UITableView>& table) {
  QKCreateItemDataSource::setUpTableView(table);
  if (table) {
    table->registerClassForHeaderFooterViewReuseIdentifier<QKCreateItemSectionHeaderView>(
        QKCreateItemSectionHeaderView::reuseIdentifier());
  }
}

void QKCreateFolderDataSource::createItem() {
  // Trimming comes before the check, so a name of three spaces is judged as empty and refused,
  // while "  Plans  " is checked and sent as "Plans".
  const std::string name = qk_trim(noteNameInputCell()->text());
  auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  // The file service's rules and toasts; nothing is sent without them.
  if (!files || !files->validateFileName(name, true, true, nullptr)) return;
  handleCreateFolderWithName(name);
}

// The name serves as a guard alone: what is announced is the target folder, whose contents
// changed, not the new one.
void QKCreateFolderDataSource::postNotificationAfterCreatedDirWithName(const std::string& name) {
  if (qk_isEmptyWithString(name)) return;
  if (auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>()) {
    files->postNotificationWhenCreatedFileModelToParentFileModel(targetDirFileModel());
  }
}

// Returns true when the reply was a failure and its message has been shown, so a caller must stop
// there: no announcement, and the form stays open for another try.
bool QKCreateFolderDataSource::showsCreationFailure(const std::shared_ptr<EntryResponse>& reply,
                                                    const std::shared_ptr<platform::UIView>& view) {
  if (!qk_folderCreationFailed(reply)) return false;
  if (view) {
    QKHUDHelper::showToastWithMessage(qk_folderCreationFailureMessage(reply), view);
  } else {
    QKHUDHelper::showToastWithMessage(qk_folderCreationFailureMessage(reply));
  }
  return true;
}

// Gives nullptr when there is no form controller, which the reply handlers rely on to skip hiding
// a loading sign in a view that has gone.
std::shared_ptr<platform::UIView> QKCreateFolderDataSource::formView() const {
  auto form = createItemViewController();
  return form ? form->view() : nullptr;
}

void QKCreateFolderDataSource::dismissForm() const {
  if (auto form = createItemViewController()) form->dismissViewControllerAnimated(true);
}

// Maps a table index to what is shown there, asking sections() afresh each time. With {kName,
// kLocation}, index 1 is the location; once the data centre is shown, 1 is the data centre and 2
// the location. An index outside the list gives nullopt, which callers treat as no rows, no header
// and no action.
std::optional<QKCreateFolderDataSource::Section> QKCreateFolderDataSource::sectionAt(long section) const {
  const auto shown = sections();
  if (section < 0 || static_cast<size_t>(section) >= shown.size()) return std::nullopt;
  return shown[static_cast<size_t>(section)];
}

long QKCreateFolderDataSource::numberOfSectionsInTableView(platform::UITableView&) {
  return static_cast<long>(sections().size());
}

long QKCreateFolderDataSource::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  auto shown = sectionAt(section);
  if (!shown) return 0;
  switch (*shown) {
    case Section::kName:
    case Section::kDataCenter:
      return 1;
    case Section::kLocation:
      // The location rows come from the inherited cell array, so their count follows the target
      // folder's cells rather than a fixed number.
      return static_cast<long>(targetDirCellArray().size());
  }
  return 0;
}

std::shared_ptr<platform::UITableViewCell> QKCreateFolderDataSource::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  std::shared_ptr<platform::UITableViewCell> cell;
  if (auto section = sectionAt(path.section)) {
    switch (*section) {
      case Section::kName:
        cell = noteNameInputCell();
        break;
      case Section::kDataCenter:
        // The base dataCenterCell() returns nullptr; the plain cell made below then stands in for
        // it.
        cell = dataCenterCell();
        break;
      case Section::kLocation:
        cell = locationCellAt(path.row);
        break;
    }
  }
  // The table needs a row for every index it was told of.
  if (!cell) cell = std::make_shared<platform::UITableViewCell>();
  // Must follow the fallback above, since the cell is dereferenced here.
  addSeparatorLines(table, *cell, path);
  return cell;
}

std::shared_ptr<platform::UIView> QKCreateFolderDataSource::tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                                           long section) {
  auto shown = sectionAt(section);
  if (!shown) return nullptr;
  switch (*shown) {
    case Section::kName:
      return sectionHeaderWithTitleKey(table, "files name");
    case Section::kDataCenter:
      // A null key asks for a header without a title; a header view is still returned for the
      // section.
      return sectionHeaderWithTitleKey(table, nullptr);
    case Section::kLocation:
      return sectionHeaderWithTitleKey(table, "location");
  }
  return nullptr;
}

platform::CGFloat QKCreateFolderDataSource::tableViewHeightForHeaderInSection(platform::UITableView&, long section) {
  auto shown = sectionAt(section);
  if (!shown) return 0;
  return *shown == Section::kDataCenter ? kDataCenterHeaderHeight : kTitledHeaderHeight;
}

void QKCreateFolderDataSource::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                const platform::NSIndexPath& path) {
  // Deselecting comes first, so the row doesn't stay highlighted whichever branch returns.
  table.deselectRowAtIndexPath(path, true);
  auto section = sectionAt(path.section);
  // An empty optional equals neither section, so a tap outside the known sections falls through
  // and does nothing, as does a tap on the name row.
  if (section == Section::kLocation) return locationRowTapped(path.row);
  if (section == Section::kDataCenter) return dataCenterRowTapped();
}

// Public edition ---------------------------------------------------------------

const std::shared_ptr<QKDetailTableViewCell>& QKCreateFolderDataSourceVersionPublic::dataCenterSelectCell() {
  // Built on first use and then kept, so content set before the table asks for the row is still
  // there when the row appears.
  if (!dataCenterSelectCell_) {
    const platform::UIColor color = qk_colorWithRGB(0x282E3D);
    dataCenterSelectCell_ = std::make_shared<QKDetailTableViewCell>();
    dataCenterSelectCell_->setTitle(folderFormText("DataCenter"));
    dataCenterSelectCell_->setTitleFont(platform::UIFont::systemFontOfSize(16));
    dataCenterSelectCell_->setContentFont(platform::UIFont::systemFontOfSize(16));
    dataCenterSelectCell_->setTitleColor(color);
    dataCenterSelectCell_->setContentColor(color);
    dataCenterSelectCell_->setArrowIndicatorHidden(false);
    dataCenterSelectCell_->setIconImageHidden(true);
  }
  return dataCenterSelectCell_;
}

// Keeps the stored choice and the row's text in step, so changes to the choice should go through
// here. The table isn't reloaded; the list's completion and the picker's block do that afterwards.
void QKCreateFolderDataSourceVersionPublic::setCurrentDataCenter(const std::shared_ptr<QKDcModel>& dataCenter) {
  currentDataCenter_ = dataCenter;
  dataCenterSelectCell()->setContent(dataCenter ? qk_dcDisplayName(*dataCenter) : std::string());
}

// The order matters: the base stores the folder, the flag is worked out from the stored folder,
// and the reload then acts on the flag. Reloading earlier would follow the previous folder's
// answer.
void QKCreateFolderDataSourceVersionPublic::setTargetDirFileModel(const FileRecord& folder) {
  QKCreateFolderDataSource::setTargetDirFileModel(folder);
  refreshNeedSelectDataCenterState();
  reloadData();
}

// Depends on the folder and the login record, but is worked out when the target is set. A change
// in the login record alone takes effect with the next target.
void QKCreateFolderDataSourceVersionPublic::refreshNeedSelectDataCenterState() {
  needSelectDataCenter_ = QKPriviligeHelper::canCreateHybirdCloudFolderWithModel(targetDirFileModel(), userLoginRecord());
}

std::vector<QKCreateFolderDataSource::Section> QKCreateFolderDataSourceVersionPublic::sections() const {
  if (!needSelectDataCenter_) return QKCreateFolderDataSource::sections();
  return {Section::kName, Section::kDataCenter, Section::kLocation};
}

void QKCreateFolderDataSourceVersionPublic::reloadData() {
  if (!needSelectDataCenter_) {
    // Drops the choice made for an earlier folder. The creation request reads currentDataCenter_
    // without looking at the flag, so a leftover choice would be sent along.
    setCurrentDataCenter(nullptr);
    QKCreateFolderDataSource::reloadData();
    return;
  }
  QKHUDHelper::showHUDLoading();
  // The request may outlive the form; a weak reference lets the data source go meanwhile.
  std::weak_ptr<QKCreateFolderDataSourceVersionPublic> weak = sharedAs<QKCreateFolderDataSourceVersionPublic>();
  userFacade()->requestDataCenterListWithCompletion(
      [weak](bool success, const std::shared_ptr<ErrorInfo>& error,
             const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list) {
        // Hidden before the data source is looked up, so the loading sign goes away even if the
        // form closed while waiting.
        QKHUDHelper::hideHUDLoading();
        auto self = weak.lock();
        if (!self) return;
        if (success) {
          self->handleUpdateDataCenters(list);
        } else {
          // Without a list there is no choice, and a folder can still be created, with an empty
          // data centre id.
          self->setCurrentDataCenter(nullptr);
          if (error) QKHUDHelper::showToastWithMessage(error->message);
        }
        if (auto table = self->tableView()) table->reloadData();
      });
}

// Replaces the offered list and preselects its first entry: for dc7 and dc8 the choice becomes
// dc7, whatever was chosen before. An absent or empty list leaves both the entries and the choice
// as they were. Null entries are dropped, as the chosen one is dereferenced later.
void QKCreateFolderDataSourceVersionPublic::handleUpdateDataCenters(
    const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list) {
  if (!list || list->empty()) return;
  dataCenterArray_.clear();
  for (const auto& each : *list)
    if (each) dataCenterArray_.push_back(each);
  if (!dataCenterArray_.empty()) setCurrentDataCenter(dataCenterArray_.front());
}

void QKCreateFolderDataSourceVersionPublic::dataCenterRowTapped() {
  auto list = std::make_shared<QKDcListViewController>();
  list->dcListArray = dataCenterArray_;
  // The list gets a new object with just the alias and id, so a change to that object can't touch
  // the form's own choice. The choice changes when the block below is called.
  std::shared_ptr<QKDcModel> current;
  if (currentDataCenter_) {
    current = std::make_shared<QKDcModel>();
    current->alias = currentDataCenter_->alias;
    current->dcId = currentDataCenter_->dcId;
  }
  list->currentDcModel = current;
  std::weak_ptr<QKCreateFolderDataSourceVersionPublic> weak = sharedAs<QKCreateFolderDataSourceVersionPublic>();
  // Held weakly, so the list screen doesn't keep the data source alive through its block.
  list->setDcModelBlock = [weak](const std::shared_ptr<QKDcModel>& chosen) {
    auto self = weak.lock();
    if (!self) return;
    self->setCurrentDataCenter(chosen);
    if (auto table = self->tableView()) table->reloadData();
  };
  auto form = createItemViewController();
  if (form) list->pushFromViewController(form->navigationController());
}

// Both early returns come before the loading sign is shown, so neither leaves one to be hidden. An
// absent choice is sent as an empty dcId.
void QKCreateFolderDataSourceVersionPublic::handleCreateFolderWithName(const std::string& name) {
  auto facade = userFacade();
  if (!facade->isConnectionAvailable()) return;
  const FileRecord target = targetDirFileModel();
  if (!target) return;
  QKHUDHelper::showHUDLoadingWithMessage(folderFormText("Loading..."), formView());
  // The new folder's path is the target's filePath plus the name: "/Documents" and "Berlin" give
  // "/Documents/Berlin". The neid here is the parent's, since the new folder has none yet.
  QKNetWork::FolderInDataCenter folder{
      .file = {.path = qk_newFolderPath(folderFormSafe(target->filePath), name),
               .pathType = target->pathType,
               .from = folderFormSafe(target->from),
               .prefixNeid = folderFormSafe(target->prefix_neid),
               .neid = folderFormSafe(target->neid)},
      .dcId = currentDataCenter_ ? folderFormSafe(currentDataCenter_->dcId) : std::string()};
  // A reply after the form has gone changes nothing.
  std::weak_ptr<QKCreateFolderDataSourceVersionPublic> weak = sharedAs<QKCreateFolderDataSourceVersionPublic>();
  facade->newFolderWithPathTypeNeidDcId(folder, [weak, name](const std::shared_ptr<EntryResponse>& reply) {
    auto self = weak.lock();
    if (!self) return;
    auto view = self->formView();
    // The loading sign goes first, so that it doesn't stay beside a failure message in a form that
    // remains open.
    if (view) QKHUDHelper::hideHUDLoadingInView(view);
    if (showsCreationFailure(reply, view)) return;
    self->postNotificationAfterCreatedDirWithName(name);
    self->dismissForm();
  });
}

// Private edition --------------------------------------------------------------

void QKCreateFolderDataSourceVersionPrivate::setTargetDirFileModel(const FileRecord& folder) {
  // No data centre has to be settled here, so the reload follows directly once the base has stored
  // the folder.
  QKCreateFolderDataSource::setTargetDirFileModel(folder);
  reloadData();
}

void QKCreateFolderDataSourceVersionPrivate::handleCreateFolderWithName(const std::string& name) {
  auto facade = userFacade();
  if (!facade->isConnectionAvailable()) return;
  const FileRecord target = targetDirFileModel();
  if (!target) return;
  QKHUDHelper::showHUDLoadingInView(formView());
  // The record's full path; a record without it still names its folder by
  // filePath, so that the folder is never made at the space's root instead.
  const std::string parent = folderFormSafe(target->fileName).empty() ? folderFormSafe(target->filePath)
                                                                      : folderFormSafe(target->fileName);
  // The parent's neid travels as pid here, not as neid. It and prefixNeid are passed on without
  // folderFormSafe, so an absent value isn't turned into empty text.
  QKNetWork::FolderUnderParent folder{
      .file = {.path = qk_newFolderPath(parent, name),
               .pathType = target->pathType,
               .from = folderFormSafe(target->from),
               .prefixNeid = target->prefix_neid,
               .nsid = target->nsid},
      .pid = target->neid};
  // Held until the reply, as the form may close meanwhile.
  auto self = sharedAs<QKCreateFolderDataSourceVersionPrivate>();
  facade->newFolderWithPathType(folder, [self, name](const std::shared_ptr<EntryResponse>& reply) {
    // With self held, a folder created after the form closed is still announced to the file lists;
    // the public edition drops such a reply. The view is looked up again here, as it may have gone
    // since the request was sent.
    if (auto view = self->formView()) QKHUDHelper::hideHUDLoadingInView(view);
    if (showsCreationFailure(reply, nullptr)) return;
    self->postNotificationAfterCreatedDirWithName(name);
    self->dismissForm();
  });
}
