/*
 * Builds and runs the new-folder dialog for two editions that share one base class. Once the view
 * has loaded, prepare, placeSubViews and prepareData run in that order; all three are virtual, so
 * an edition adds its own views and data without changing the sequence. The right bar button leads
 * to the edition's creatNewFolder, which takes the trimmed name, puts it through nameProblem,
 * checks the connection and sends the request. A failed reply shows a toast and leaves the dialog
 * open; a good one ends in dismissWithSucceed, which closes it and runs didDismissBlock.
 */
#include "files/picker/QKNewFolderViewController.h"

#include <utility>

#include "files/picker/QKDcListViewController.h"
#include "files/picker/QKFolderCreationReply.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKRegularExpressionHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

// Each string is a selector name, with a colon where the method takes an argument. Code that
// configures the dialog by name depends on this exact spelling, so a renamed method must keep its
// string.
QK_CLASS(QKNewFolderViewController, QKBaseBackViewController)
    .method("setCurrentFilePathType:", &QKNewFolderViewController::setCurrentFilePathType)
    .method("setFilePath:", &QKNewFolderViewController::setFilePath)
    .method("setFrom:", &QKNewFolderViewController::setFrom)
    .method("setNeid:", &QKNewFolderViewController::setNeid)
    .method("setPrefix_neid:", &QKNewFolderViewController::setPrefix_neid)
    .method("setFolder_dc_type:", &QKNewFolderViewController::setFolder_dc_type)
    .method("setRootDirectry:", &QKNewFolderViewController::setRootDirectry)
    .method("isRootDirectry", &QKNewFolderViewController::isRootDirectry)
    .method("setDidDismissBlock:", &QKNewFolderViewController::setDidDismissBlock);
QK_CLASS(QKNewFolderViewControllerVersionPublic, QKNewFolderViewController);
QK_CLASS(QKNewFolderViewControllerVersionPrivate, QKNewFolderViewController);

namespace {

// The English text is itself the lookup key, so editing a literal passed here changes which
// translation is looked up.
std::string folderText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

const platform::UIColor kNewFolderTitleColor = qk_colorWithRGB(0x282E3D);

// Counts UTF-16 units straight from the UTF-8 bytes, without converting. Continuation bytes
// (10xxxxxx) are skipped, and a lead byte of 0xF0 or more counts twice because its character needs
// a surrogate pair: "a" followed by an emoji is five bytes but 1 + 2 = 3 units.
size_t folderNameUtf16Length(const std::string& text) {
  size_t units = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

// The order decides which message appears when a name breaks several rules: emptiness first, then
// characters, then length. A 300-unit name with a slash is therefore reported for the slash.
std::optional<std::string> QKNewFolderViewController::nameProblem(const std::string& name,
                                                                  const std::string& forbidden) {
  // The literal text "(null)", the way Foundation prints a nil string, is treated as no name at
  // all.
  if (name.empty() || name == "(null)") return folderText("Please enter the folder name.");
  if (QKUtil::isIncludeSpecialCharact(name) ||
      (!forbidden.empty() && qk_isIncludeSpecialCharacters(name, forbidden))) {
    return folderText("File names can not contain any of the following characters /: *? “<> | ”");
  }
  // 255 units is the longest name that passes.
  if (folderNameUtf16Length(name) >= 256) return folderText("Character can not be longer than 255 bytes.");
  return std::nullopt;
}

// placeSubViews needs the views that prepare creates, and the public prepareData unhides a button
// made there, so prepare has to stay first.
void QKNewFolderViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  prepare();
  placeSubViews();
  prepareData();
}

// Frames are computed from the view's width rather than by constraints, so each layout pass has to
// set them again.
void QKNewFolderViewController::viewWillLayoutSubviews() {
  QKBaseBackViewController::viewWillLayoutSubviews();
  placeSubViews();
}

void QKNewFolderViewController::prepare() {
  setTitle(folderText("new folder"));
  // The dialog owns the controls and the controls own these closures, so a strong capture would
  // form a cycle and the dialog would never be freed.
  std::weak_ptr<QKNewFolderViewController> weak = sharedAs<QKNewFolderViewController>();
  cancelItem_ = barButtonWithImageNamed("", folderText("cancel"), 2, nullptr, [weak] {
    if (auto self = weak.lock()) self->cancel();
  });
  // creatNewFolder is virtual, so this one button reaches the edition's own request.
  determineItem_ = barButtonWithImageNamed("", folderText("determine"), 2, nullptr, [weak] {
    if (auto self = weak.lock()) self->creatNewFolder();
  });
  navigationItem()->setLeftBarButtonItem(cancelItem_);
  navigationItem()->setRightBarButtonItem(determineItem_);

  folderNameBackgroundView_ = std::make_shared<platform::UIView>();
  folderNameBackgroundView_->setBackgroundColor(platform::UIColor::whiteColor());
  folderNameTextField_ = std::make_shared<platform::UITextField>();
  folderNameTextField_->setFont(platform::UIFont::systemFontOfSize(17));
  folderNameTextField_->setPlaceholder(folderText("Please enter the folder name."));
  deleteNameButton_ = std::make_shared<platform::UIButton>();
  deleteNameButton_->setImage(platform::UIImage::imageNamed("qk_newfolder_delete"), platform::UIControlStateNormal);
  deleteNameButton_->addTarget(sharedAs<QKNewFolderViewController>(),
                               [weak](platform::UIControl&, const platform::UIEvent*) {
                                 if (auto self = weak.lock()) self->deleteNameString();
                               },
                               platform::UIControlEventTouchUpInside);
  folderNameBackgroundView_->addSubview(folderNameTextField_);
  folderNameBackgroundView_->addSubview(deleteNameButton_);
  view()->addSubview(folderNameBackgroundView_);
}

void QKNewFolderViewController::placeSubViews() {
  // A layout pass that comes before prepare finds no views and does nothing.
  if (!folderNameBackgroundView_) return;
  const auto width = view()->bounds().width();
  folderNameBackgroundView_->setFrame({0, 13, width, 50});
  deleteNameButton_->setFrame({width - 17 - 28, 11, 28, 28});
  // The field stops 5 points short of the delete button. At a width of 375 the button starts at
  // 330 and the field runs from 15 to 325, which is 310 wide; the max keeps the width from going
  // negative in a view narrower than 65.
  folderNameTextField_->setFrame({15, 5, std::max<platform::CGFloat>(0, width - 17 - 28 - 5 - 15), 40});
}

void QKNewFolderViewController::cancel() {
  endEditingOnKeyWindow();
  dismissViewControllerAnimated(true);
}

void QKNewFolderViewController::deleteNameString() { folderNameTextField_->setText(""); }

// A blank entry comes back as an empty string, which nameProblem then refuses, so callers need no
// null check.
std::string QKNewFolderViewController::typedName() const {
  return QKUnity::trim(folderNameTextField_ ? folderNameTextField_->text() : std::string()).value_or("");
}

// How the dialog closes depends on how it was opened: with other controllers beneath it on a
// navigation stack it pops, and as the stack's only controller, or without a stack, it is
// dismissed.
void QKNewFolderViewController::dismissWithSucceed(bool succeed) {
  endEditingOnKeyWindow();
  // Copied out so that the dismissal's completion can run it without touching the dialog, which
  // may be gone by then.
  auto block = didDismissBlock;
  auto navigation = navigationController();
  if (navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(true);
    // Runs as soon as the pop has been requested, whereas the dismissal below runs it from its
    // completion.
    if (block) block(succeed);
    return;
  }
  dismissViewControllerAnimated(true, [block, succeed] {
    if (block) block(succeed);
  });
}

// Public edition --------------------------------------------------------------

void QKNewFolderViewControllerVersionPublic::prepare() {
  QKNewFolderViewController::prepare();
  dcListButton_ = std::make_shared<platform::UIButton>();
  dcListButton_->setBackgroundColor(platform::UIColor::whiteColor());
  dcListButton_->setTitle(folderText("DataCenter"), platform::UIControlStateNormal);
  dcListButton_->setTitleColor(kNewFolderTitleColor, platform::UIControlStateNormal);
  dcListButton_->titleLabel()->setFont(platform::UIFont::systemFontOfSize(17));
  dcListButton_->setContentHorizontalAlignment(platform::UIControlContentHorizontalAlignment::Left);
  dcListButton_->setTitleEdgeInsets({0, 15, 0, 0});
  // Hidden until prepareData finds that this target offers a choice.
  dcListButton_->setHidden(true);
  std::weak_ptr<QKNewFolderViewControllerVersionPublic> weak = sharedAs<QKNewFolderViewControllerVersionPublic>();
  dcListButton_->addTarget(sharedAs<QKNewFolderViewControllerVersionPublic>(),
                           [weak](platform::UIControl&, const platform::UIEvent*) {
                             if (auto self = weak.lock()) self->pushDcListVc();
                           },
                           platform::UIControlEventTouchUpInside);
  dcListArrowImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("qk_newfolder_arrow"));
  dcListContentLabel_ = std::make_shared<platform::UILabel>();
  dcListContentLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  dcListContentLabel_->setTextColor(kNewFolderTitleColor);
  dcListContentLabel_->setTextAlignment(platform::NSTextAlignment::kRight);
  dcListContentLabel_->setText(folderText("VantorCloud-Global acceleration"));
  dcListButton_->addSubview(dcListArrowImageView_);
  dcListButton_->addSubview(dcListContentLabel_);
  view()->addSubview(dcListButton_);
}

void QKNewFolderViewControllerVersionPublic::placeSubViews() {
  QKNewFolderViewController::placeSubViews();
  // The base has its own guard; this one covers the views that only this edition adds.
  if (!dcListButton_) return;
  const auto width = view()->bounds().width();
  // Sits below the name row, with the same gap of 13 above it: 13 + 50 + 13 = 76.
  dcListButton_->setFrame({0, 13 + 50 + 13, width, 50});
  const platform::CGFloat arrow = 8, arrowHeight = 14;
  dcListArrowImageView_->setFrame({width - 15 - arrow, (50 - arrowHeight) / 2, arrow, arrowHeight});
  const platform::CGFloat labelRight = width - 15 - arrow - 3.5;
  // Half the width at most, so that the title on the left keeps its room. At 375 the label's right
  // edge is 348.5 and its width 187.5, so it starts at 161.
  const platform::CGFloat labelWidth = std::min<platform::CGFloat>(labelRight, width / 2);
  dcListContentLabel_->setFrame({labelRight - labelWidth, 0, labelWidth, 50});
}

void QKNewFolderViewControllerVersionPublic::prepareData() {
  // atol gives 0 for an empty or non-numeric type, so outside the root such a target keeps the
  // button hidden and no list is requested.
  if (!isRootDirectry() && std::atol(folder_dc_type.c_str()) != 4) return;
  dcListButton_->setHidden(false);
  // The facade reads the account and user of the current login.
  auto self = sharedAs<QKNewFolderViewControllerVersionPublic>();
  // The closure holds the dialog strongly, so it outlives a dismissal until the reply arrives. On
  // failure the list stays empty and no data centre is selected.
  userFacade()->requestDataCenterListWithCompletion(
      [self](bool success, const std::shared_ptr<ErrorInfo>& error,
             const std::optional<std::vector<std::shared_ptr<QKDcModel>>>& list) {
        if (!success || error || !list) return;
        for (const auto& each : *list)
          if (each) self->dcListMutableArr_.push_back(each);
        // Makes the first entry the selection until the user picks another. The label is not
        // touched and keeps the text set in prepare.
        if (!self->dcListMutableArr_.empty()) self->setDcModel_ = self->dcListMutableArr_.front();
      });
}

void QKNewFolderViewControllerVersionPublic::pushDcListVc() {
  auto list = std::make_shared<QKDcListViewController>();
  list->dcListArray = dcListMutableArr_;
  list->currentDcModel = setDcModel_;
  std::weak_ptr<QKNewFolderViewControllerVersionPublic> weak = sharedAs<QKNewFolderViewControllerVersionPublic>();
  // The choice is only stored here; creatNewFolder reads its id when the request is built.
  list->setDcModelBlock = [weak](const std::shared_ptr<QKDcModel>& chosen) {
    auto self = weak.lock();
    if (!self) return;
    self->setDcModel_ = chosen;
    if (chosen) self->dcListContentLabel_->setText(qk_dcDisplayName(*chosen));
  };
  if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void QKNewFolderViewControllerVersionPublic::creatNewFolder() {
  endEditingOnKeyWindow();
  const std::string name = typedName();
  // The empty second argument means that only the characters common to both editions are refused.
  if (auto problem = nameProblem(name, "")) return QKHUDHelper::showToastWithMessage(problem, view());
  auto facade = userFacade();
  // Checked before the loading HUD goes up, because without a request no reply would come to hide
  // it.
  if (!facade->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingWithMessage(folderText("Loading..."), view());
  // Held strongly because the reply needs the dialog's view to take the HUD down.
  auto self = sharedAs<QKNewFolderViewControllerVersionPublic>();
  QKNetWork::FolderInDataCenter folder{
      .file = {.path = qk_newFolderPath(filePath, name),
               .pathType = currentFilePathType,
               .from = from,
               .prefixNeid = prefix_neid,
               .neid = neid},
      .dcId = setDcModel_ ? setDcModel_->dcId.value_or("") : std::string()};
  facade->newFolderWithPathTypeNeidDcId(folder, [self](const std::shared_ptr<EntryResponse>& reply) {
    // Comes before the outcome is examined, so the HUD goes away on failure as well.
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (qk_folderCreationFailed(reply)) return QKHUDHelper::showToastWithMessage(qk_folderCreationFailureMessage(reply), self->view());
    self->dismissWithSucceed(true);
  });
}

// Private edition -------------------------------------------------------------

void QKNewFolderViewControllerVersionPrivate::creatNewFolder() {
  endEditingOnKeyWindow();
  const std::string name = typedName();
  // The edition's own character set is checked on top of the common one.
  if (auto problem = nameProblem(name, qk_fileNameRegularStringVersionPrivate())) {
    return QKHUDHelper::showToastWithMessage(problem);
  }
  auto facade = userFacade();
  if (!facade->isConnectionAvailable()) return;
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKNewFolderViewControllerVersionPrivate>();
  // The parent's neid travels as pid here, where the public request puts it in the file part, and
  // nsid is sent empty.
  QKNetWork::FolderUnderParent folder{
      .file = {.path = qk_newFolderPath(filePath, name),
               .pathType = currentFilePathType,
               .from = from,
               .prefixNeid = prefix_neid,
               .nsid = std::string()},
      .pid = neid};
  facade->newFolderWithPathType(folder, [self](const std::shared_ptr<EntryResponse>& reply) {
    QKHUDHelper::hideHUDLoadingInView(self->view());
    if (qk_folderCreationFailed(reply)) return QKHUDHelper::showToastWithMessage(qk_folderCreationFailureMessage(reply));
    self->dismissWithSucceed(true);
  });
}
