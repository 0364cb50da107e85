/*
 * Lists the stored versions of one file and lets the user preview, download, restore or tag them.
 * The table and the preview read fileModels_, while the action sheet carries the version it was
 * opened for as its object. Once an item is chosen, that version becomes selectFileModel_, which
 * the tag editor and updateVersion work on afterwards. Server answers arrive in callbacks that
 * hold the screen weakly, and a success reloads the list. Sheet, alert and filter views are made
 * on first use and kept, so whatever depends on a version is set again at each opening.
 */
#include "details/versions/QKFileRevisionViewController.h"

#include "app/framework/QKMediator.h"
#include "details/versions/QKFileRevisionTableViewCell.h"
#include "details/versions/QKRevisionFileModel.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKFileRevisionViewController,
         QKBaseTableViewController,
         QKFileRevisionViewControllerProtocol)
    .method("initWithParams:", &QKFileRevisionViewController::initWithParams)
    .method("setFileModel:", &QKFileRevisionViewController::setFileModel)
    .method("setParentFileModel:", &QKFileRevisionViewController::setParentFileModel)
    .method("setDidDateChangedBlock:", &QKFileRevisionViewController::setDidDateChangedBlock);
QK_CLASS(QKFileRevisionViewControllerVersionPrivate, QKFileRevisionViewController)
    .method("initWithParams:", &QKFileRevisionViewControllerVersionPrivate::initWithParams);
QK_CLASS(QKFileRevisionViewControllerVersionPublic, QKFileRevisionViewController);

using platform::NSIndexPath;
using platform::UIColor;
using platform::UIFont;
using platform::UIImage;

namespace revision_list {
namespace {

std::string listText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

UIColor listColor(int red, int green, int blue, double alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// Answers null in three cases alike: the key is absent, the value is not an object, or the object
// is not a T. Callers need a single test.
template <class T>
std::shared_ptr<T> paramAt(const platform::Dictionary& params, const char* key) {
  auto found = params.find(key);
  if (found == params.end()) return nullptr;
  auto object = found->second.get<platform::ObjectPtr>();
  return object ? std::dynamic_pointer_cast<T>(*object) : nullptr;
}

void toast(const std::shared_ptr<ErrorInfo>& error, const std::shared_ptr<platform::UIView>& view) {
  // A failure that brings no error object shows nothing.
  if (error) QKHUDHelper::showToastWithMessage(error->message, view);
}

// The button comes without a frame or an action; placeFilterViews and the method that keeps the
// button supply them.
std::shared_ptr<platform::UIButton> filterButton(const char* key) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(listText(key), platform::UIControlStateNormal);
  button->setTitleColor(listColor(40, 46, 61), platform::UIControlStateNormal);
  button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
  return button;
}

}  // namespace
}  // namespace revision_list

using namespace revision_list;

// Both editions ----------------------------------------------------------------------

void QKFileRevisionViewController::initWithParams(const platform::Dictionary& params) {
  // Each entry is optional: one that is absent or of another type leaves the member as it was, so
  // a later call can replace one value without clearing the others.
  if (auto file = paramAt<QKFileListModel>(params, "fileModel")) fileModel_ = file;
  if (auto folder = paramAt<QKFileListModel>(params, "parentFileModel")) parentFileModel_ = folder;
  auto block = params.find("didDateChangedBlock");
  if (block != params.end()) {
    if (auto function = block->second.get<std::function<void()>>())
      didDateChangedBlock_ = *function;
  }
}

QKFileRevisionViewController::FileModel QKFileRevisionViewController::versionAt(long row) const {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With
  // three versions loaded, rows 0 to 2 give a record and row 3 gives null, which callers have to
  // expect.
  if (row < 0 || row >= static_cast<long>(fileModels_.size())) return nullptr;
  return fileModels_[static_cast<size_t>(row)];
}

bool QKFileRevisionViewController::isCurrentVersionAtRow(long row) const {
  // The answer rests on the record, its row and allCount_, not on how many rows fileModels_ holds
  // at the moment.
  return QKRevisionFileModel::isCurrentRow(versionAt(row), row, allCount_);
}

long QKFileRevisionViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(fileModels_.size());
}

// Makes a new view at each call, so the header shows the icon and name that fileModel_ has at that
// time.
std::shared_ptr<platform::UIView> QKFileRevisionViewController::tableViewViewForHeaderInSection(
    platform::UITableView& table,
    long) {
  const double width = table.bounds().size.width;
  auto header = std::make_shared<platform::UIView>(platform::CGRect{0, 0, width, 60});
  header->setBackgroundColor(UIColor::whiteColor());
  auto icon = std::make_shared<platform::UIImageView>(platform::CGRect{16, 16, 30, 30});
  icon->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  // The public edition picks a local icon by name; the other branch hands the image view to the
  // helper together with the user session.
  if (currentVersion() == "VersionPublic") {
    icon->setImage(
        UIImage::imageNamed(QKFileIconHelper::localFileIconNameWithFileModel(fileModel_)));
  } else {
    QKFileIconHelper::setFileIconForImageView(userSession(), icon, fileModel_,
                                              40, 40);
  }
  // The name starts 12 points after the icon, at 16 + 30 + 12 = 58, and ends 12 before the right
  // edge: a table 375 wide gives 305 points. The max covers a table narrower than 70, such as one
  // that has no width yet.
  auto name =
      std::make_shared<platform::UILabel>(platform::CGRect{58, 0, std::max(0.0, width - 70), 60});
  name->setFont(UIFont::systemFontOfSize(16));
  // Both a missing model and a model without a file name end up as an empty title.
  name->setText(QKFilePathText::lastComponent(
      (fileModel_ ? fileModel_->fileName : std::nullopt).value_or("")));
  header->addSubview(icon);
  header->addSubview(name);
  return header;
}

void QKFileRevisionViewController::addLinesForCell(platform::UITableView& table,
                                                   platform::UITableViewCell& cell,
                                                   const NSIndexPath& path,
                                                   double leftMargin) {
  // Row 0 asks for the header line and the last row for the footer line; a single version is both
  // and asks for both.
  const bool last = path.row + 1 == static_cast<long>(fileModels_.size());
  qk_addLinesForCell(table, cell, path,
                     QKCellLines{.leftMargin = leftMargin,
                                 .lineColor = listColor(242, 242, 242),
                                 .needHeaderLine = path.row == 0,
                                 .needFooterLine = last});
}

void QKFileRevisionViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                    const NSIndexPath& path) {
  // Deselects at once, so that the row is not still highlighted when the user comes back from the
  // preview.
  table.deselectRowAtIndexPath(path, true);
  _tapedCellAtIndexPath(path);
}

void QKFileRevisionViewController::_tapedCellAtIndexPath(const NSIndexPath& path) {
  auto version = versionAt(path.row);
  // The row may no longer exist if the list became shorter in the meantime.
  if (!version) return;
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(version);
  // The preview gets the whole list along with the tapped version, and the folder besides.
  request->fileModels = fileModels_;
  request->parentFileModel = parentFileModel_;
  request->previewMode = QKPreviewRequest::kRevisionMode;
  request->editable = previewEditableAtRow(path.row);
  auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!preview) return;
  // The answer can come after the screen has closed; the weak pointer neither keeps the screen
  // alive nor lets a late message appear.
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  preview->previewFileWithRequest(request,
                                  [weak](const std::shared_ptr<QKPreviewResponse>& response) {
                                    // A success stays silent, and so does a failure without an
                                    // error object.
                                    if (!weak.lock() || !response || response->isSucceed) return;
                                    if (response->error)
                                      QKHUDHelper::showToastWithMessage(response->error->message);
                                  });
}

// The sheet --------------------------------------------------------------------------

const std::shared_ptr<QKActionSheet>& QKFileRevisionViewController::moreActionSheet() {
  // One sheet serves all versions; title, object and items are filled in by
  // _handleTapedMoreButtonWithModel before it is shown.
  if (!moreActionSheet_) {
    // Each setter returns a function that takes the value and gives back the config, hence the
    // double parentheses and the arrow to the next setter.
    moreActionSheet_ = QKActionSheet::actionSheetWithConfigUseBlock([](QKActionSheetConfig& c) {
      c.setTitleSeparatorColor()(listColor(198, 205, 215, 0.4))
          ->setTitleBackgroundColor()(listColor(248, 248, 248))
          ->setContentBackgroundColor()(listColor(248, 248, 248))
          ->setItemHeight()(100)
          ->setItemImageSize()(56)
          ->setItemSpaceBetweenImageAndTitle()(8)
          ->setItemLineSpace()(0);
    });
    moreActionSheet_->setCancelTitle(listText("cancel"));
    // sharedAs needs a screen that is already owned by a shared pointer, so this method must not
    // be called from the constructor.
    moreActionSheet_->setDataSource(sharedAs<QKFileRevisionViewController>());
    moreActionSheet_->setDelegate(sharedAs<QKFileRevisionViewController>());
  }
  return moreActionSheet_;
}

// Fills the member passed as item on the first call and returns that same object ever after.
// actionSheetDidDismissedAfterTapItem recognises a choice by comparing pointers, so a fresh item
// per opening would never match.
const QKFileRevisionViewController::Item&
QKFileRevisionViewController::itemMadeOnce(Item& item, const char* title, const char* icon) {
  if (!item) {
    item = QKActionSheetItem::defaultItem();
    item->title = listText(title);
    item->iconName = std::string(icon);
    // The highlighted artwork is found by suffix: qk_actionsheet_download goes with
    // qk_actionsheet_download_selected, so an icon needs both images.
    item->selectedIconName = std::string(icon) + "_selected";
  }
  return item;
}

const QKFileRevisionViewController::Item& QKFileRevisionViewController::downloadActionItem() {
  return itemMadeOnce(downloadActionItem_, "Download", "qk_actionsheet_download");
}
const QKFileRevisionViewController::Item&
QKFileRevisionViewController::setCurrentVersionActionItem() {
  return itemMadeOnce(setCurrentVersionActionItem_, "To the current", "qk_actionsheet_setVersion");
}
const QKFileRevisionViewController::Item& QKFileRevisionViewController::setTagActionItem() {
  return itemMadeOnce(setTagActionItem_, "Mark this version", "qk_actionsheet_setTag");
}
const QKFileRevisionViewController::Item& QKFileRevisionViewController::editTagActionItem() {
  return itemMadeOnce(editTagActionItem_, "EditTag", "qk_actionsheet_editTag");
}
const QKFileRevisionViewController::Item& QKFileRevisionViewController::deleteTagActionItem() {
  return itemMadeOnce(deleteTagActionItem_, "Unmark", "qk_actionsheet_deleteTag");
}

// The order here is the order of the indexes in the sheet. A downloadable, tagged version with
// rev_index 2 gets download, set current, edit tag and delete tag; an untagged one with rev_index
// 0 and no download right gets only the set tag item.
std::vector<QKFileRevisionViewController::Item>
QKFileRevisionViewController::actionItemsForFileModel(const FileModel& version) {
  std::vector<Item> items;
  if (!version) return items;
  if (QKPriviligeHelper::canDownloadWithModel(version)) items.push_back(downloadActionItem());
  // A version with rev_index 0 is not offered for restoring.
  if (version->rev_index >= 1) items.push_back(setCurrentVersionActionItem());
  if (version->milestone) {
    items.push_back(editTagActionItem());
    items.push_back(deleteTagActionItem());
  } else {
    items.push_back(setTagActionItem());
  }
  return items;
}

void QKFileRevisionViewController::_handleTapedMoreButtonWithModel(const FileModel& version) {
  if (!version) return;
  auto sheet = moreActionSheet();
  // The sheet itself remembers the version, so the later choice applies to it even if the table
  // has been reloaded and its rows have moved.
  sheet->setObject(version);
  sheet->setTitle(QKFilePathText::lastComponent(version->fileName.value_or("")));
  // The items have to be in place before show, because the sheet asks for them by index through
  // actionSheetItemAtIndex.
  actionItems_ = actionItemsForFileModel(version);
  sheet->show();
}

QKFileRevisionViewController::Item QKFileRevisionViewController::actionSheetItemAtIndex(
    QKActionSheet&,
    long index) {
  // An index outside the current items gives null, which matters because their number changes from
  // version to version.
  if (index < 0 || index >= static_cast<long>(actionItems_.size())) return nullptr;
  return actionItems_[static_cast<size_t>(index)];
}

void QKFileRevisionViewController::actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                                                       const Item& item,
                                                                       long) {
  // The sheet's object is of a general type, so it is cast back. The member is set even when the
  // cast gives null, which drops the version of an earlier choice.
  selectFileModel_ = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
  // The test of item also protects the comparisons below: items are made on demand, and a null
  // item would equal one that has not been made yet.
  if (!selectFileModel_ || !item) return;
  if (item == downloadActionItem_) {
    _downloadFileModel(selectFileModel_);
  } else if (item == setCurrentVersionActionItem_) {
    _restoreVersionOfFileModel(selectFileModel_);
  } else if (item == setTagActionItem_) {
    _setMilestoneTag();
  } else if (item == editTagActionItem_) {
    _editMilestoneTag();
  } else if (item == deleteTagActionItem_) {
    _deleteMilestoneTag();
  }
}

void QKFileRevisionViewController::_downloadFileModel(const FileModel& version) {
  // The sheet already leaves out the item without the right, but an edition can ask for a second
  // test here, at the moment of the download.
  if (downloadChecksRights() && !QKPriviligeHelper::canDownloadWithModel(version)) {
    QKHUDHelper::showToastWithMessage(listText("You do not have permission to download"));
    return;
  }
  if (auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>()) {
    transmission->addDownloadTransmissionWithFileModel(version);
  }
}

void QKFileRevisionViewController::_restoreVersionOfFileModel(const FileModel& version) {
  // The right is looked up on the folder, not on the version, since restoring counts as an upload
  // into that folder.
  if (!QKPriviligeHelper::canUploadWithModel(parentFileModel_)) {
    QKHUDHelper::showToastWithMessage(listText("You do not have permission to restore"), view());
    return;
  }
  auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  if (!files) return;
  // Shown only once the service is found; an earlier return would otherwise leave the indicator up
  // with no callback to remove it.
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  files->setToCurrentLatestVersionWithFileModel(
      version, [weak](bool success, const QKFileServiceProtocol::Error& error) {
        auto self = weak.lock();
        if (!self) return;
        // Comes before the result is examined, so that success and failure both take the indicator
        // down.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A failed restore neither reloads the list nor tells the opener.
        if (!success) return toast(error, self->view());
        self->reloadAfterRestore();
        QKHUDHelper::showToastWithMessage(listText("It has been set to the current version"),
                                          self->view());
        // The block is optional and runs last, when the reload has been asked for and the message
        // is up, so whatever it does to the screen comes after them.
        if (self->didDateChangedBlock_) self->didDateChangedBlock_();
      });
}

// The tag editor ---------------------------------------------------------------------

const std::shared_ptr<platform::UILabel>& QKFileRevisionViewController::textCountLabel() {
  // The label sits at the right end of the tag field and outlives each opening of the alert;
  // showTagEditor resets its text and colour.
  if (!textCountLabel_) {
    textCountLabel_ = std::make_shared<platform::UILabel>(platform::CGRect{0, 0, 50, 25});
    textCountLabel_->setTextColor(listColor(204, 204, 204));
    textCountLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
    textCountLabel_->setFont(UIFont::systemFontOfSize(17));
    textCountLabel_->setText("0/10");
  }
  return textCountLabel_;
}

const std::shared_ptr<platform::UIAlertController>&
QKFileRevisionViewController::customMilestoneAlertController() {
  if (!customMilestoneAlertController_) {
    // The edition decides whether the confirm button is the destructive one or the first ordinary
    // one. determineAction and showTagEditor ask the same question to find it again, so the answer
    // must not change after the alert is made.
    const bool destructive = confirmIsDestructive();
    customMilestoneAlertController_ = qk_alertControllerWithTitle(
        listText("Edit this version"), "", listText("cancel"),
        destructive ? std::optional<std::string>(listText("determine")) : std::nullopt,
        destructive ? std::vector<std::string>{} : std::vector<std::string>{listText("determine")});
    std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
    // A copy of the pointer, so the handler can attach the counter without going through the
    // screen.
    auto counter = textCountLabel();
    customMilestoneAlertController_->addTextFieldWithConfigurationHandler(
        [weak, counter](const std::shared_ptr<platform::UITextField>& field) {
          field->setPlaceholder(listText("Add tag, limited to 10 characters"));
          field->setRightView(counter);
          field->setRightViewMode(platform::UITextFieldViewMode::Always);
          // Only the editor's own field is heard, as long as the screen lives.
          field->addAction(
              [weak](platform::UIControl&, const platform::UIEvent*) {
                // A strong capture would close a ring: the screen holds the alert, the alert its
                // field, the field this action, and the action the screen.
                if (auto self = weak.lock()) self->customMilestoneCellTextFieldTextChanged();
              },
              platform::UIControlEventEditingChanged);
        });
  }
  return customMilestoneAlertController_;
}

// Finds the confirm button by its style, which sets it apart from cancel without relying on a
// translated title. Makes the alert if there is none yet.
std::shared_ptr<platform::UIAlertAction> QKFileRevisionViewController::determineAction() {
  const auto wanted = confirmIsDestructive() ? platform::UIAlertActionStyle::Destructive
                                             : platform::UIAlertActionStyle::Default;
  for (const auto& action : customMilestoneAlertController()->actions()) {
    if (action->style() == wanted) return action;
  }
  return nullptr;
}

void QKFileRevisionViewController::customMilestoneCellTextFieldTextChanged() {
  const auto& fields = customMilestoneAlertController()->textFields();
  if (fields.empty()) return;
  const auto& field = fields.front();
  // Text, counter, colour and confirm state all come from this one value, so they cannot disagree
  // about the same input.
  const QKMilestoneTagInput input = QKMilestoneTagInput::inputWithText(field->text());
  // Written back only when the input rule changed the text; otherwise the field is left alone
  // while the user types.
  if (input.text != field->text()) field->setText(input.text);
  textCountLabel()->setText(input.counter);
  textCountLabel()->setTextColor(input.overLimit ? listColor(QKMilestoneTagInput::kOverRed,
                                                             QKMilestoneTagInput::kOverGreen,
                                                             QKMilestoneTagInput::kOverBlue)
                                                 : listColor(204, 204, 204));
  // Switches in both directions, so a button disabled by one keystroke can be enabled by the next.
  if (auto confirm = determineAction()) confirm->setEnabled(input.confirmEnabled);
}

// Serves both setting and editing a tag; only the title and the starting text differ. Since the
// alert is reused, each step here also clears something the last session may have left: its text,
// a counter in the over-limit colour, a disabled confirm button.
void QKFileRevisionViewController::showTagEditor(const char* titleKey, const std::string& text) {
  const auto& alert = customMilestoneAlertController();
  alert->setTitle(listText(titleKey));
  if (!alert->textFields().empty()) alert->textFields().front()->setText(text);
  // The counter is set by hand from the same text that goes into the field, so it is right before
  // the first keystroke.
  textCountLabel()->setText(QKMilestoneTagInput::counterOf(text));
  textCountLabel()->setTextColor(listColor(204, 204, 204));
  if (auto confirm = determineAction()) confirm->setEnabled(true);
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  const bool destructive = confirmIsDestructive();
  qk_showInViewController(
      alert, sharedAs<QKFileRevisionViewController>(),
      [weak, destructive](const std::shared_ptr<platform::UIAlertController>& controller,
                          const std::shared_ptr<platform::UIAlertAction>&, long index) {
        auto self = weak.lock();
        if (!self) return;
        // The index of the confirm button depends on the kind of button the alert was made with.
        // An index other than that one counts as a cancel.
        const long confirm = destructive ? qk_destructiveButtonIndex(controller)
                                         : qk_firstOtherButtonIndex(controller);
        if (index == confirm) {
          self->_handleCustomMilestoneAlertDetermine();
        } else {
          self->_handleCustomMilestoneAlertCancel();
        }
      });
}

void QKFileRevisionViewController::_setMilestoneTag() {
  // Starts from an empty field, so the text of a version edited earlier does not show up here.
  showTagEditor("Mark this version", "");
}

void QKFileRevisionViewController::_editMilestoneTag() {
  showTagEditor("Edit this version", tagTextOf(selectFileModel_));
}

void QKFileRevisionViewController::_deleteMilestoneTag() {
  // Goes to the server straight away, without the editor: a false flag with an empty text removes
  // the tag.
  updateVersion(false, "");
}

void QKFileRevisionViewController::_handleCustomMilestoneAlertDetermine() {
  const auto& fields = customMilestoneAlertController()->textFields();
  // Read from the field at the moment of confirming; without a field the text is empty and is
  // treated like a blank one.
  const std::string text = fields.empty() ? std::string() : fields.front()->text();
  // The text goes as typed; a blank one clears the tag.
  updateVersion(QKMilestoneTagInput::setsTag(text), text);
}

// The single path by which tags are set, changed and removed. The operation name is the same for
// all three, and the flag and text tell the server which is meant.
void QKFileRevisionViewController::updateVersion(bool milestone, const std::string& milestoneDesc) {
  auto network = userFacade();
  // Both tests come before the loading indicator, so returning here leaves nothing on the screen
  // to undo.
  if (!selectFileModel_ || !network->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  // The version is identified by its neid and fileVersion, read now; choosing another version
  // before the reply comes does not alter this request.
  network->updateVersion({.rev = selectFileModel_->fileVersion,
                          .neid = selectFileModel_->neid,
                          .op = std::string("op_milestone"),
                          .milestone = milestone,
                          .milestoneDesc = milestoneDesc},
                         [weak](const std::shared_ptr<HttpResponse>& reply) {
                           auto self = weak.lock();
                           if (!self) return;
                           QKHUDHelper::hideHUDLoadingInView(self->view());
                           // No reply at all ends without a message, because there is no error
                           // text to show; a reply with an error shows the server's words. Neither
                           // reloads the list.
                           if (!reply || reply->errorInfo) {
                             if (reply)
                               QKHUDHelper::showToastWithMessage(reply->errorInfo->message);
                             return;
                           }
                           // Fetches the list anew instead of changing the record in place. The
                           // argument is the one for all versions, so a list narrowed to tagged
                           // ones comes back complete.
                           self->loadVersions(true);
                         });
}

// The filter -------------------------------------------------------------------------

const std::shared_ptr<platform::UIButton>& QKFileRevisionViewController::fullScreenButton() {
  // The dimmed layer covers the whole screen and holds the filter panel. It is itself a button, so
  // a tap beside the panel closes the filter.
  if (!fullScreenButton_) {
    fullScreenButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    fullScreenButton_->setBackgroundColor(listColor(0, 0, 0, 0.4));
    fullScreenButton_->setHidden(true);
    std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
    fullScreenButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->hideFullButton();
        },
        platform::UIControlEventTouchUpInside);
  }
  return fullScreenButton_;
}

const std::shared_ptr<platform::UIImageView>& QKFileRevisionViewController::selectImageView() {
  if (!selectImageView_) {
    selectImageView_ =
        std::make_shared<platform::UIImageView>(UIImage::imageNamed("qk_select_view_image"));
    selectImageView_->setBackgroundColor(UIColor::whiteColor());
    selectImageView_->layer().setCornerRadius(4);
    selectImageView_->setClipsToBounds(true);
    // Image views ignore touches by default, and the two filter buttons inside this one would get
    // none without it.
    selectImageView_->setUserInteractionEnabled(true);
  }
  return selectImageView_;
}

const std::shared_ptr<platform::UIButton>& QKFileRevisionViewController::allVersionButton() {
  if (!allVersionButton_) {
    allVersionButton_ = filterButton("All versions");
    std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
    allVersionButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->selectAllVersion();
        },
        platform::UIControlEventTouchUpInside);
  }
  return allVersionButton_;
}

const std::shared_ptr<platform::UIButton>& QKFileRevisionViewController::milestoneButton() {
  if (!milestoneButton_) {
    milestoneButton_ = filterButton("Tag only version");
    std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
    milestoneButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->selectmilestoneVersion();
        },
        platform::UIControlEventTouchUpInside);
  }
  return milestoneButton_;
}

// Meant to run once, and before placeFilterViews: the divider is made here and not on demand, so
// it would be null there, and a second run would add a second one.
void QKFileRevisionViewController::prepareFilterViews() {
  view()->addSubview(fullScreenButton());
  fullScreenButton()->addSubview(selectImageView());
  dividerView_ = std::make_shared<platform::UIView>();
  dividerView_->setBackgroundColor(listColor(198, 205, 215));
  selectImageView()->addSubview(dividerView_);
  selectImageView()->addSubview(allVersionButton());
  selectImageView()->addSubview(milestoneButton());
}

void QKFileRevisionViewController::placeFilterViews() {
  const auto bounds = view()->bounds();
  fullScreenButton()->setFrame(bounds);
  // The panel keeps 7 points from the right edge and 3 from the top; in a view 375 wide it starts
  // at 375 - 7 - 118 = 250.
  selectImageView()->setFrame({bounds.size.width - 7 - 118, 3, 118, 96.5});
  // The parts stack without gaps: the first button runs from 10 to 52, the divider from 52 to 53,
  // and the second button takes the remaining 43.5 of the panel's 96.5 points.
  allVersionButton()->setFrame({0, 10, 118, 42});
  dividerView_->setFrame({0, 52, 118, 1});
  milestoneButton()->setFrame({0, 53, 118, 96.5 - 53});
}

// Puts the filter's button at the right of the navigation bar; tapping it opens the panel and
// tapping it again closes it.
void QKFileRevisionViewController::_setSelectButton() {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setFrame({0, 0, 36, 36});
  button->setImage(UIImage::imageNamed("qk_select_version"), platform::UIControlStateNormal);
  button->setImage(UIImage::imageNamed("qk_select_version_selected"),
                   platform::UIControlStateSelected);
  std::weak_ptr<QKFileRevisionViewController> weak = sharedAs<QKFileRevisionViewController>();
  button->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->showSelectMilestoneView();
      },
      platform::UIControlEventTouchUpInside);
  selectButtonItem_ = std::make_shared<platform::UIBarButtonItem>(button);
  navigationItem()->setRightBarButtonItem(selectButtonItem_);
}

void QKFileRevisionViewController::showSelectMilestoneView() {
  // Done at each tap, so the layer fits the bounds the view has now, for instance after a
  // rotation.
  placeFilterViews();
  // Above the table and the screen states.
  fullScreenButton()->removeFromSuperview();
  // Adding it again puts it last among the subviews and so on top. The member still holds the
  // layer while it is detached.
  view()->addSubview(fullScreenButton());
  fullScreenButton()->setHidden(!fullScreenButton()->isHidden());
}

void QKFileRevisionViewController::hideFullButton() {
  fullScreenButton()->setHidden(true);
}

void QKFileRevisionViewController::selectAllVersion() {
  // The panel goes away first, so that the load starts with the list uncovered.
  hideFullButton();
  loadVersions(true);
}

void QKFileRevisionViewController::selectmilestoneVersion() {
  hideFullButton();
  // The false asks for tagged versions only; selectAllVersion passes true for the full list.
  loadVersions(false);
}
