/*
 * Lets the user walk through server folders and pick one, either as the target of a local file's
 * upload or, with selectPathController_ set, as a path announced by notification. Each screen
 * lists one folder, and tapping a row pushes another instance of the same class that carries the
 * address of that folder. viewDidLoad() settles the address before _initView() starts the listing,
 * whose answer then refreshes the address fields. currentFileModel_ is null until a listing has
 * succeeded, and the state of both bottom buttons is worked out from it.
 */
#include "transfer/screens/upload/QKUploadFileByAppViewController.h"

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/picker/QKNameAlert.h"
#include "files/service/QKFileModuleHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

QK_PROTOCOL(QKUploadFileByAppViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKUploadFileByAppViewController, QKBaseBackViewController, QKUploadFileByAppViewControllerProtocol)
    .method("initWithParams:", &QKUploadFileByAppViewController::initWithParams);
QK_CLASS(QKMoveFileTableViewCell, platform::UITableViewCell);

namespace {

using platform::CGFloat;

std::string chooserText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
std::string chooserSafe(const std::optional<std::string>& text) { return text.value_or(""); }

// A fractional number of seconds does not convert implicitly to a duration with an integer count,
// hence the explicit cast; what is smaller than one clock tick is cut off.
platform::Clock::duration chooserDelay(double seconds) {
  return std::chrono::duration_cast<platform::Clock::duration>(std::chrono::duration<double>(seconds));
}

// With a single button, "determine" sits in the cancel slot; with two, that slot holds "cancel"
// and "determine" moves to the others. The delegate is null, so either button just closes the
// alert and no caller learns which was tapped.
void showChooserAlert(const std::string& message, bool withCancel) {
  std::vector<std::string> others;
  std::string cancel = chooserText("determine");
  if (withCancel) {
    cancel = chooserText("cancel");
    others.push_back(chooserText("determine"));
  }
  std::make_shared<platform::UIAlertView>(chooserText("Message"), message, nullptr, cancel, others)->show();
}

std::optional<std::string> jsonText(const Json& table, const char* key) {
  auto found = table.find(key);
  // A missing key and a value of another type both count as absent; get<std::string>() would throw
  // on a number or null.
  if (found == table.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

// --- row ---------------------------------------------------------------------

QKMoveFileTableViewCell::QKMoveFileTableViewCell(platform::UITableViewCellStyle style,
                                                 std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
  // What is the same for every row is set once here. Texts and images follow in updateWithFolder()
  // each time the cell is reused, frames in layoutSubviews().
  nameLable_->setFont(platform::UIFont::systemFontOfSize(16));
  nameLable_->setTextColor(qk_colorWithRGB(0x282E3D));
  dataLable_->setFont(platform::UIFont::systemFontOfSize(12));
  dataLable_->setTextColor(qk_colorWithRGB(0x929CA9));
  shareCodeImage_->setImage(platform::UIImage::imageNamed("qk_file_share_link"));
  setSelectionStyle(platform::UITableViewCellSelectionStyle::Gray);
  for (const auto& view : std::vector<std::shared_ptr<platform::UIView>>{
           iconImage_, nameLable_, dataLable_, shareCodeImage_})
    contentView()->addSubview(view);
}

// Turns "dayT10:20:30+08:00" into "day 10:20:30". The offset is dropped, not applied, so the clock
// time is the one the server wrote. Text without a 'T' comes back unchanged, and an absent time
// gives an empty string.
std::string QKMoveFileTableViewCell::dateTextOf(const std::optional<std::string>& createTime) {
  const std::string text = createTime.value_or("");
  const auto t = text.find('T');
  if (t == std::string::npos) return text;
  std::string time = text.substr(t + 1);
  if (auto plus = time.find('+'); plus != std::string::npos) time.erase(plus);
  return text.substr(0, t) + " " + time;
}

void QKMoveFileTableViewCell::updateWithFolder(const std::shared_ptr<QKFileListModel>& folder) {
  if (!folder) return;
  nameLable_->setText(QKFilePathText::lastComponent(chooserSafe(folder->fileName)));
  dataLable_->setText(dateTextOf(folder->createTime));
  iconImage_->setImage(
      platform::UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFileModel(folder)));
  // Set in both directions for each folder, because a reused cell may still show the link image of
  // its previous row.
  shareCodeImage_->setHidden(qk_isEmptyWithString(folder->delivery_code));
}

void QKMoveFileTableViewCell::layoutSubviews() {
  UITableViewCell::layoutSubviews();
  const auto bounds = contentView()->bounds();
  iconImage_->setFrame({15, bounds.midY() - 17.5, 35, 35});
  // The left edge is the icon's 15 + 35 plus a gap of 15. The 45 on the right leaves 10 before the
  // link image, which starts 35 from the edge. At a width of 320 the labels get 210 and end at
  // 275, and the image starts at 285. The clamp keeps the width from going negative while the cell
  // is still very narrow.
  const CGFloat left = 65, width = std::max<CGFloat>(0, bounds.width() - left - 45);
  nameLable_->setFrame({left, 9, width, 22});
  dataLable_->setFrame({left, 33, width, 16});
  shareCodeImage_->setFrame({bounds.width() - 35, bounds.midY() - 10, 20, 20});
}

// --- chooser -------------------------------------------------------------------

void QKUploadFileByAppViewController::initWithParams(const platform::Dictionary&) { isFirstPage_ = true; }

// Has to be called before the view loads, since viewDidLoad() ends up sending the listing with
// these values. For type indexes 0 to 3, showTitle() sets pathtype_ again from the type.
void QKUploadFileByAppViewController::setFolderAddress(std::optional<std::string> from,
                                                       std::optional<std::string> pathtype,
                                                       std::optional<std::string> prefixNeid,
                                                       std::optional<std::string> neid) {
  from_ = std::move(from);
  pathtype_ = std::move(pathtype);
  prefix_neid_ = std::move(prefixNeid);
  neid_ = std::move(neid);
}

// Built on first use, because isEditUpload() may need the table before viewDidLoad() adds it to
// the view. The cell class is registered here, as dequeuing by identifier and index path requires
// a registered class.
const std::shared_ptr<platform::UITableView>& QKUploadFileByAppViewController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>();
    tableView_->registerClassForCellReuseIdentifier<QKMoveFileTableViewCell>(
        QKMoveFileTableViewCell::kReuseIdentifier);
  }
  return tableView_;
}

const std::shared_ptr<platform::UIButton>& QKUploadFileByAppViewController::createNewFolderButton() {
  if (!createNewFolderButton_) {
    createNewFolderButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    createNewFolderButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
    createNewFolderButton_->layer().setBorderColor(qk_colorWithRGB(0xC6CDD7));
    createNewFolderButton_->layer().setBorderWidth(0.5);
  }
  return createNewFolderButton_;
}

const std::shared_ptr<platform::UIButton>& QKUploadFileByAppViewController::buttonUpload() {
  if (!buttonUpload_) {
    buttonUpload_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    buttonUpload_->setTitle(chooserText("Upload"), platform::UIControlStateNormal);
    buttonUpload_->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
    buttonUpload_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  }
  return buttonUpload_;
}

const std::shared_ptr<platform::UILabel>& QKUploadFileByAppViewController::emptyLabel() {
  if (!emptyLabel_) {
    emptyLabel_ = std::make_shared<platform::UILabel>();
    emptyLabel_->setText(chooserText("file list no data"));
    emptyLabel_->setFont(platform::UIFont::systemFontOfSize(14));
    emptyLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
    emptyLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  }
  return emptyLabel_;
}

const std::shared_ptr<platform::UIView>& QKUploadFileByAppViewController::emptyView() {
  if (!emptyView_) {
    // The fixed size is the sum of its parts: an image of 130, a gap of 10 and a label of 20 make
    // 160. Layout later moves just the centre.
    emptyView_ = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 200, 160});
    emptyImageView_ = std::make_shared<platform::UIImageView>();
    emptyImageView_->setImage(platform::UIImage::imageNamed("qk_placeholder_empty_file_list"));
    emptyImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
    emptyImageView_->setFrame({0, 0, 200, 130});
    emptyLabel()->setFrame({0, 140, 200, 20});
    emptyView_->addSubview(emptyImageView_);
    emptyView_->addSubview(emptyLabel());
  }
  return emptyView_;
}

void QKUploadFileByAppViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  spaceName_ = chooserText("Company space");
  selfName_ = chooserText("personal documents");
  // Comes first because it may change typeIndex_, which showTitle() turns into a title and path
  // type, and remotePath_, which gets its default below. When a path is being selected, saved edit
  // info is ignored.
  if (!selectPathController_) isEditUpload();
  showTitle();
  // Covers both a screen opened without a path and edit info that had no "parentPath"; the listing
  // then starts at the root.
  if (!remotePath_) remotePath_ = "/";
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  view()->addSubview(tableView());
  view()->addSubview(createNewFolderButton());
  view()->addSubview(buttonUpload());
  // The buttons belong to this controller, so a strong capture in their handlers would form a
  // cycle and keep the screen alive after closing.
  std::weak_ptr<QKUploadFileByAppViewController> weak = sharedAs<QKUploadFileByAppViewController>();
  createNewFolderButton()->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->actionCreatNewFolder();
  }, platform::UIControlEventTouchUpInside);
  buttonUpload()->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->actionUpload();
  }, platform::UIControlEventTouchUpInside);
  // Sends the first listing, so type, path and address have to be final by now.
  _initView();
  // In selection mode the button confirms a path, so this replaces the "Upload" title given by
  // buttonUpload().
  if (selectPathController_) buttonUpload()->setTitle(chooserText("determine"), platform::UIControlStateNormal);
  createNewFolderButton()->setTitle(chooserText("new folder"), platform::UIControlStateNormal);
  buttonUpload()->layer().setCornerRadius(2);
  buttonUpload()->layer().setMasksToBounds(true);
}

// Sets pathtype_ as well as the title, so it decides which area the listing asks for. Another
// index leaves both as they were. spaceName_ and selfName_ must be filled beforehand, or the title
// would be empty.
void QKUploadFileByAppViewController::showTitle() {
  switch (typeIndex_) {
    case 0:
      setTitle(spaceName_);
      pathtype_ = "ent";
      break;
    case 1:
      setTitle(selfName_);
      pathtype_ = "self";
      break;
    case 2:
      setTitle(chooserText("My sharing"));
      pathtype_ = "share_out";
      break;
    case 3:
      setTitle(chooserText("Sharing Received"));
      pathtype_ = "share_in";
      break;
    default:
      break;
  }
}

// Despite its name it answers nothing: it points the screen at the folder of a file that was
// opened for editing. The saved info counts only if the source path contains its version text;
// with version "v42", a path such as "/tmp/v42/a.txt" matches. Until that check has passed, no
// field is touched.
void QKUploadFileByAppViewController::isEditUpload() {
  auto info = userSettings().fileEditInfo();
  if (!info || !info->is_object()) return;
  const auto version = jsonText(*info, "fileVersion");
  // The empty test matters because find("") succeeds at position 0, so an empty version would
  // match every path.
  if (!version || version->empty() || chooserSafe(fileSourcePath_).find(*version) == std::string::npos) return;
  const auto type = jsonText(*info, "pathType").value_or("");
  if (type == "ent") typeIndex_ = 0;
  else if (type == "self") typeIndex_ = 1;
  else if (type == "share_out") typeIndex_ = 2;
  else if (type == "share_in") typeIndex_ = 3;
  // A key that is absent clears its field, so nothing of an earlier address is mixed with the
  // saved one.
  prefix_neid_ = jsonText(*info, "prefix_neid");
  from_ = jsonText(*info, "from");
  remotePath_ = jsonText(*info, "parentPath");
  neid_ = jsonText(*info, "neid");
  // Without row selection the user cannot walk away from the restored folder, and the edited file
  // goes back there.
  tableView()->setAllowsSelection(false);
}

void QKUploadFileByAppViewController::_initView() {
  auto cancel = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  cancel->setTitle(chooserText("cancel"), platform::UIControlStateNormal);
  cancel->setTitleColor(qk_colorWithRGB(0x67707C), platform::UIControlStateNormal);
  cancel->sizeToFit();
  std::weak_ptr<QKUploadFileByAppViewController> weak = sharedAs<QKUploadFileByAppViewController>();
  cancel->addTarget(nullptr, [weak](platform::UIControl&, const platform::UIEvent*) {
    if (auto self = weak.lock()) self->disMissView();
  }, platform::UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(cancel));
  createNewFolderButton()->layer().setCornerRadius(5);
  auto self = sharedAs<QKUploadFileByAppViewController>();
  tableView()->setDataSource(self);
  tableView()->setDelegate(self);
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Added after the table, so it lies above it; it stays hidden until a listing has shown that
  // there are no folders.
  view()->addSubview(emptyView());
  emptyView()->setHidden(true);
  // No model exists yet, so this first call disables folder creation, and uploading too unless a
  // path is being selected.
  _updateButtons();
  _initDataArray();
}

void QKUploadFileByAppViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto bounds = view()->bounds();
  const CGFloat bottom = bounds.height() - view()->safeAreaInsets().bottom;
  const CGFloat top = view()->safeAreaInsets().top;
  // The bottom strip of 64 is a 44 high button with 10 above and below.
  const CGFloat buttonsTop = bottom - 64;
  tableView()->setFrame({0, top, bounds.width(), std::max<CGFloat>(0, buttonsTop - top)});
  // Two margins and the gap between the buttons, 15 each, make 45. At a width of 375 each button
  // gets 165: one spans 15 to 180, the other 195 to 360.
  const CGFloat half = (bounds.width() - 45) / 2;
  createNewFolderButton()->setFrame({15, buttonsTop + 10, half, 44});
  buttonUpload()->setFrame({30 + half, buttonsTop + 10, half, 44});
  emptyView()->setCenter({bounds.width() / 2, bounds.height() / 2});
}

// Has to run after each change of currentFileModel_, as both rights are read from it; without a
// model neither is granted.
void QKUploadFileByAppViewController::_updateButtons() {
  const bool canCreate = currentFileModel_ && QKPriviligeHelper::canCreateFolderWithModel(currentFileModel_);
  createNewFolderButton()->setEnabled(canCreate);
  createNewFolderButton()->setTitleColor(canCreate ? qk_colorWithRGB(0x157BF8) : platform::UIColor::colorWithWhite(2.0 / 3),
                                         platform::UIControlStateNormal);
  const bool canUpload = currentFileModel_ && QKPriviligeHelper::canUploadWithModel(currentFileModel_);
  // In selection mode the button can be tapped even without the upload right, so that
  // actionUpload() can explain the refusal in a toast. The grey background below still shows that
  // the right is missing.
  buttonUpload()->setEnabled(canUpload || selectPathController_);
  buttonUpload()->setBackgroundColor(canUpload ? qk_colorWithRGB(0x2C7DF1) : platform::UIColor::colorWithWhite(2.0 / 3));
}

// Serves the first load and the refresh after a folder was created. Without a connection it
// returns before anything is changed.
void QKUploadFileByAppViewController::_initDataArray() {
  auto network = userFacade();
  if (!network->isConnectionAvailable()) return;
  // Shown only once the request is sure to be sent, because the reply handler is what hides it
  // again.
  QKHUDHelper::showHUDLoadingInView(view());
  QKNetWork::FolderListing listing{
      .file = {.path = remotePath_, .pathType = pathtype_, .from = from_, .prefixNeid = prefix_neid_,
               .neid = chooserSafe(neid_)},
      .isIncludeDel = false,
      .strType = std::string("dir"),
      .withSeed = false,
      .list = true,
      .limit = kListingLimit,
      .offset = std::string("0"),
      .sortBy = std::string("asc"),
      .orderBy = std::string("mtime")};
  std::weak_ptr<QKUploadFileByAppViewController> weak = sharedAs<QKUploadFileByAppViewController>();
  network->metaDatawithPathTypeWithPath(listing, [weak](const std::shared_ptr<EntryResponse>& response) {
    auto self = weak.lock();
    if (!self) return;
    // Hidden before the reply is examined, so a failed listing does not leave the screen blocked.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    // A failed listing says why and leaves the folders shown as they were.
    if (!response || response->errorInfo || !response->entry) {
      if (response && response->errorInfo) QKHUDHelper::showToastWithMessage(response->errorInfo->message, self->view());
      return;
    }
    auto folder = QKFileListModel::convertFileListModelByEntry(response->entry);
    // Assigned even when the conversion yields null; _updateButtons() below then withdraws both
    // rights.
    self->currentFileModel_ = folder;
    if (folder) {
      // The server's own values replace those passed in by the previous screen, and later listings
      // and folder creation send them back. remotePath_ is not touched.
      self->access_mode_ = folder->access_mode;
      self->from_ = folder->from;
      self->pathtype_ = folder->pathType;
      self->prefix_neid_ = folder->prefix_neid;
      self->neid_ = folder->neid;
    }
    self->folders_.clear();
    // value_or() returns a copy that lives as long as the loop, and a missing array simply gives
    // no rounds.
    for (const auto& child : response->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
      auto row = QKFileListModel::convertFileListModelByEntry(child);
      // The request already asks for "dir", but the rows are checked again: null conversions and
      // files stay out, so the other methods can use the elements of folders_ without a null test.
      if (row && row->isDir) self->folders_.push_back(row);
    }
    self->emptyView()->setHidden(!self->folders_.empty());
    self->_updateButtons();
    // The reload is queued rather than run inside the reply handler, and the screen may be gone by
    // then, hence the second lock.
    platform::DispatchQueue::main().async([weak] {
      if (auto again = weak.lock()) again->tableView()->reloadData();
    });
  });
}

std::shared_ptr<platform::UITableViewCell> QKUploadFileByAppViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  auto cell =
      table.dequeueReusableCellWithIdentifier(QKMoveFileTableViewCell::kReuseIdentifier, path);
  // folders_ is replaced before the queued reload runs, so the table may still ask for a row of
  // the longer, older list. Such a row gets its cell without new content instead of reading past
  // the end.
  if (auto row = std::dynamic_pointer_cast<QKMoveFileTableViewCell>(cell);
      row && path.row >= 0 && static_cast<size_t>(path.row) < folders_.size())
    row->updateWithFolder(folders_[static_cast<size_t>(path.row)]);
  return cell;
}

void QKUploadFileByAppViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                       const platform::NSIndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= folders_.size()) return;
  if (auto cell = table.cellForRowAtIndexPath(path)) cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
  const auto& folder = folders_[static_cast<size_t>(path.row)];
  auto next = std::make_shared<QKUploadFileByAppViewController>(userContext());
  // Type, source file and mode travel down unchanged, so the last screen reached can finish the
  // job by itself. All setters must run before the push, because loading the view starts the
  // listing.
  next->setTypeIndex(typeIndex_);
  next->setFileSourcePath(fileSourcePath_);
  next->setSelectPathController(selectPathController_);
  // fileName holds a path, of which the cell shows just the last component, so it can be used
  // directly as the next remote path.
  next->setRemotePath(folder->fileName);
  next->setFolderAddress(folder->from, folder->pathType, folder->prefix_neid, folder->neid);
  next->setHidesBottomBarWhenPushed(true);
  if (auto navigation = navigationController()) navigation->pushViewController(next, true);
}

void QKUploadFileByAppViewController::actionCreatNewFolder() {
  std::weak_ptr<QKUploadFileByAppViewController> weak = sharedAs<QKUploadFileByAppViewController>();
  // Held in a member, the handler outlives this method while the alert waits for an answer.
  nameAlertHandler_ = qk_showNameAlert(chooserText("new folder"), chooserText("new folder"), [weak](const std::string& typed) {
    if (auto self = weak.lock()) self->createFolderWithTypedName(typed);
  });
}

// The checks go from plain to specific, and the first that fails ends the attempt with no request
// sent. They all work on the trimmed name, so "  docs " is judged and created as "docs", and
// blanks alone count as empty.
void QKUploadFileByAppViewController::createFolderWithTypedName(const std::string& typed) {
  const std::string name = QKUnity::trim(typed).value_or("");
  if (qk_isEmptyWithString(name)) return showChooserAlert(chooserText("Please enter the folder name."), false);
  if (QKUtil::isIncludeSpecialCharact(name))
    return showChooserAlert(
        chooserText("File names can not contain any of the following characters /: *? “<> | ”"), true);
  // Counted in UTF-16 units: 255 pass and 256 are refused. A character outside the basic plane
  // counts as two, so 128 emoji of that kind are already too many.
  if (qk_utf16Length(name) >= 256) return showChooserAlert(chooserText("Character can not be longer than 255 bytes."), false);
  // ".", ".." and hidden names, with the file service's own texts.
  if (!QKFileModuleHelper::validateFileName(name, true, true, nullptr)) return;
  auto network = userFacade();
  if (!network->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingInView(view());
  // The checked name, not the text as typed: surrounding blanks would make
  // a folder other than the one the checks passed.
  const std::string parent = chooserSafe(remotePath_);
  // Joins with exactly one slash: "/" and "a" give "/a", "/x" and "a" give "/x/a", and an empty
  // parent gives "/a". The empty test has to come first, since back() is undefined on an empty
  // string.
  const std::string path = parent.empty() || parent.back() != '/' ? parent + "/" + name : parent + name;
  // The parent is named twice, by the path and by pid, which takes the neid_ that the last listing
  // returned for this folder.
  QKNetWork::FolderUnderParent request{
      .file = {.path = path,
               .pathType = pathtype_,
               .from = from_,
               .prefixNeid = prefix_neid_,
               .nsid = currentFileModel_ ? chooserSafe(currentFileModel_->nsid) : std::string()},
      .pid = chooserSafe(neid_)};
  std::weak_ptr<QKUploadFileByAppViewController> weak = sharedAs<QKUploadFileByAppViewController>();
  network->newFolderWithPathType(request, [weak](const std::shared_ptr<EntryResponse>& reply) {
    auto self = weak.lock();
    if (!self) return;
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (reply && reply->errorInfo) return showChooserAlert(reply->errorInfo->message.value_or(""), false);
    // The new folder is not inserted locally; a fresh listing brings it in with its server data
    // and in the server's order.
    self->_initDataArray();
  });
}

void QKUploadFileByAppViewController::actionUpload() {
  std::weak_ptr<QKUploadFileByAppViewController> weak = sharedAs<QKUploadFileByAppViewController>();
  if (selectPathController_) {
    // Needed in this mode because _updateButtons() leaves the button enabled before a listing has
    // arrived and in folders without the upload right.
    if (!currentFileModel_ || !QKPriviligeHelper::canUploadWithModel(currentFileModel_))
      return QKHUDHelper::showToastWithMessage(chooserText("Current path cannot be uploaded"), view());
    // Observers receive a copy, so the object they keep is not the one this screen goes on using.
    platform::NSNotificationCenter::defaultCenter().postNotificationName(kQKUploadPathDidChangeNotification,
                                                                        currentFileModel_->qk_copy());
    platform::DispatchQueue::main().after(chooserDelay(kSelectPathCloseDelay), [weak] {
      if (auto self = weak.lock()) self->dismissViewController();
    });
    return;
  }
  auto window = QKMediator::sharedInstance().navigator().appWindow();
  // Switches to the second tab if the window's root is a tab controller. Otherwise the cast gives
  // null, the tab stays as it is, and the upload below is started all the same.
  if (auto tabs = window ? std::dynamic_pointer_cast<platform::UITabBarController>(window->rootViewController()) : nullptr)
    tabs->setSelectedIndex(1);
  // The right is not tested again here: outside selection mode the button is enabled only when
  // currentFileModel_ exists and allows uploading.
  if (auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
    transmission->addUploadFileWithPath(chooserSafe(fileSourcePath_), currentFileModel_);
  // Closing is delayed until after the hand-over; if the screen has already gone by then, the weak
  // pointer makes this do nothing.
  platform::DispatchQueue::main().after(chooserDelay(kUploadCloseDelay), [weak] {
    if (auto self = weak.lock()) self->dismissViewController();
  });
}

// Runs for the cancel button. It dismisses instead of popping, so it is not a step back to the
// parent folder.
void QKUploadFileByAppViewController::disMissView() { dismissViewControllerAnimated(true); }

// The same dismissal, reached from the delayed blocks of actionUpload() in both modes.
void QKUploadFileByAppViewController::dismissViewController() { dismissViewControllerAnimated(true); }
