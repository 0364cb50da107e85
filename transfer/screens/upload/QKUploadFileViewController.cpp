/*
 * Shows the files about to be uploaded, lets the user choose the server folder and hands the files
 * to the transmission service. The name check splits the paths: those that pass, from
 * uploadablePaths(), decide the icon, the count, the size and what is sent, while the others are
 * listed with their reasons. Loading the view builds it and fills in the texts; choosing a folder
 * later refreshes just the tool bar. Copies that will not be sent are deleted on the way out, by
 * cancelling or by uploading.
 */
#include "transfer/screens/upload/QKUploadFileViewController.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileModelHelper.h"
#include "files/model/QKFileNameCheck.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKUnityFileIcons.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

namespace {

// Openers that know the screen by name only hand the folder as an object.
void setFileModelObject(QKUploadFileViewController& self, platform::ObjectPtr folder) {
  // An object of another class becomes a null folder, which leaves the upload button disabled.
  self.setFileModel(std::dynamic_pointer_cast<QKFileListModel>(folder));
}

}  // namespace

// The names by which openers reach the setters at run time; they must match the callers' strings
// exactly. The folder goes through the adapter above because such openers pass a plain object.
QK_CLASS(QKUploadFileViewController, QKBaseBackViewController)
    .method("setFileModel:", &setFileModelObject)
    .method("setFilePathArr:", &QKUploadFileViewController::setFilePathArr)
    .method("setFileSizes:", &QKUploadFileViewController::setFileSizes);

namespace {

using platform::CGFloat;

std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

constexpr CGFloat kIconSide = 70;
constexpr CGFloat kIconTop = 160;
constexpr CGFloat kSideMargin = 50;

// With 0 as the line count and word wrapping, a label grows to as many lines as its text needs,
// which placeSubViews() relies on when it measures heights.
std::shared_ptr<platform::UILabel> centredLabel(CGFloat fontSize, uint32_t rgb) {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(fontSize));
  label->setTextColor(qk_colorWithRGB(rgb));
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setNumberOfLines(0);
  label->setLineBreakMode(platform::NSLineBreakMode::kByWordWrapping);
  return label;
}

}  // namespace

// The first path alone decides. No path or no extension gives "other_80"; an extension without an
// icon gives an empty name, which the caller turns into a null image.
std::string QKUploadFileViewController::fileTypeImageName(const std::vector<std::string>& paths) {
  if (paths.empty()) return "other_80";
  std::string extension = std::filesystem::path(paths.front()).extension().string();
  // Drops the leading dot: "Plan.docx" gives ".docx", then "docx". A name ending in a dot gives
  // just ".", which is empty after this and falls to "other_80" like a name without an extension.
  if (!extension.empty()) extension.erase(0, 1);
  if (extension.empty()) return "other_80";
  const auto base = QKUnity::getImageUrl(extension).value_or("");
  return base.empty() ? "" : base + "_80";
}

const std::shared_ptr<QKUploadToolBar>& QKUploadFileViewController::uploadToolBar() {
  if (!uploadToolBar_) {
    uploadToolBar_ = std::make_shared<QKUploadToolBar>();
    // The controller owns the tool bar and the tool bar owns these blocks, so a strong pointer
    // here would keep both alive for good.
    std::weak_ptr<QKUploadFileViewController> weak = sharedAs<QKUploadFileViewController>();
    uploadToolBar_->setItemTapedBlock([weak](const std::string&) {
      if (auto self = weak.lock()) self->prepareUpload();
    });
    uploadToolBar_->setSelectButtonTapedBlock([weak] {
      if (auto self = weak.lock()) self->handleSelectPathButtonTaped();
    });
  }
  return uploadToolBar_;
}

const std::shared_ptr<platform::UILabel>& QKUploadFileViewController::fileNameLabel() {
  if (!fileNameLabel_) fileNameLabel_ = centredLabel(16, 0x282E3D);
  return fileNameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKUploadFileViewController::countLabel() {
  if (!countLabel_) countLabel_ = centredLabel(12, 0x67707C);
  return countLabel_;
}

const std::shared_ptr<platform::UILabel>& QKUploadFileViewController::refusedNamesLabel() {
  if (!refusedNamesLabel_) refusedNamesLabel_ = centredLabel(12, 0xF25C54);
  return refusedNamesLabel_;
}

// The paths whose last component gets no reason for refusal, in their original order. Worked out
// anew on each call, so it follows filePathArr_.
std::vector<std::string> QKUploadFileViewController::uploadablePaths() const {
  std::vector<std::string> paths;
  for (const auto& path : filePathArr_) {
    if (QKFileNameCheck::reasonOf(QKFilePathText::lastComponent(path), false).empty()) paths.push_back(path);
  }
  return paths;
}

// When every name is refused this falls back to the whole list, so the icon and name still show
// something. It is empty only if no path was handed in.
std::vector<std::string> QKUploadFileViewController::shownPaths() const {
  std::vector<std::string> sent = uploadablePaths();
  return sent.empty() ? filePathArr_ : sent;
}

// The icon is picked on the first call and then kept, so the paths have to be set before the view
// loads.
const std::shared_ptr<platform::UIImageView>& QKUploadFileViewController::fileTypeImageView() {
  if (!fileTypeImageView_) {
    const std::string name = fileTypeImageName(shownPaths());
    fileTypeImageView_ = std::make_shared<platform::UIImageView>(
        name.empty() ? nullptr : platform::UIImage::imageNamed(name));
  }
  return fileTypeImageView_;
}

void QKUploadFileViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  // The subviews have to be in place before they are filled in. prepareData() lays them out once
  // more, because the label heights depend on the texts it sets.
  prepare();
  placeSubViews();
  prepareData();
}

void QKUploadFileViewController::prepare() {
  setTitle(text("Please select an upload path"));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  auto cancel = std::make_shared<platform::UIButton>();
  cancel->setTitle(text("cancel"), platform::UIControlStateNormal);
  cancel->setTitleColor(qk_colorWithRGB(0x67707C), platform::UIControlStateNormal);
  // The bar item takes the button as its view, so the button gets its size from its title here.
  cancel->sizeToFit();
  std::weak_ptr<QKUploadFileViewController> weak = sharedAs<QKUploadFileViewController>();
  cancel->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->cancelButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(cancel));
  view()->addSubview(uploadToolBar());
  view()->addSubview(fileNameLabel());
  view()->addSubview(fileTypeImageView());
  view()->addSubview(countLabel());
  view()->addSubview(refusedNamesLabel());
}

void QKUploadFileViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  placeSubViews();
}

// Stacks the views from the top down, each label starting from the bottom edge of the view above,
// so the order of the steps matters. The icon ends at 160 + 70 = 230, which puts the name at 240.
void QKUploadFileViewController::placeSubViews() {
  const auto bounds = view()->bounds();
  const CGFloat bottom = bounds.height() - view()->safeAreaInsets().bottom;
  uploadToolBar()->setFrame(
      {0, bottom - QKUploadToolBar::kHeight, bounds.width(), QKUploadToolBar::kHeight});
  fileTypeImageView()->setFrame({(bounds.width() - kIconSide) / 2, kIconTop, kIconSide, kIconSide});
  // A view narrower than the two margins, 100 together, would give a negative width; this holds it
  // at 0.
  const CGFloat labelWidth = std::max<CGFloat>(0, bounds.width() - 2 * kSideMargin);
  const CGFloat nameHeight = fileNameLabel()->sizeThatFits({labelWidth, 10000}).height;
  fileNameLabel()->setFrame(
      {kSideMargin, fileTypeImageView()->frame().maxY() + 10, labelWidth, nameHeight});
  const CGFloat countHeight = countLabel()->sizeThatFits({labelWidth, 10000}).height;
  countLabel()->setFrame(
      {kSideMargin, fileNameLabel()->frame().maxY() + 20, labelWidth, countHeight});
  // Without refused names the label takes no height.
  const CGFloat refusedHeight =
      refusedNamesLabel()->text().empty() ? 0 : refusedNamesLabel()->sizeThatFits({labelWidth, 10000}).height;
  refusedNamesLabel()->setFrame({kSideMargin, countLabel()->frame().maxY() + 12, labelWidth, refusedHeight});
}

void QKUploadFileViewController::prepareData() {
  if (!filePathArr_.empty()) {
    // The count, the size and the name are of what will be sent: a refused
    // copy's bytes come off the total handed in.
    const std::vector<std::string> sent = uploadablePaths();
    // For example, 900 bytes handed in with a refused copy of 300 shows 600.
    uint64_t bytes = fileSizes_;
    for (const auto& path : filePathArr_) {
      if (std::find(sent.begin(), sent.end(), path) != sent.end()) continue;
      std::error_code failed;
      // This overload reports failure through the error code and does not throw. On failure the
      // returned size is a huge number, so it must not be used before the code is checked.
      const uint64_t refused = std::filesystem::file_size(path, failed);
      // The total is unsigned: taking 300 from 100 would wrap round to a huge size, so at most
      // what is left is taken off.
      if (!failed) bytes -= std::min(bytes, refused);
    }
    const std::string count = std::to_string(sent.size());
    // "%@ (%@)": the count, then the total size. One file has a text of its
    // own: the tables carry no plural forms.
    const std::string total = sent.size() == 1 ? text("Totally %@ file") : text("Totally %@ files");
    countLabel()->setText(QKUnity::stringWithObjectFormat(total, count) + " (" +
                          qk_formatedStringWithBytes(static_cast<int64_t>(bytes)) + ")");
    // front() is valid because filePathArr_ is not empty here, and shownPaths() then has at least
    // one entry.
    std::string name = QKFilePathText::lastComponent(shownPaths().front());
    // With three files to send, the first one's name is followed by the "%@ Files" text with 3
    // filled in. When one or none passes, the name stands alone.
    if (sent.size() > 1) name += QKUnity::stringWithObjectFormat(text("%@ Files"), count);
    fileNameLabel()->setText(name);
    // A name the server would refuse is said here, before anything is sent.
    std::string refused;
    for (const auto& path : filePathArr_) {
      const std::string file = QKFilePathText::lastComponent(path);
      const std::string reason = QKFileNameCheck::reasonOf(file, false);
      if (reason.empty()) continue;
      // One refused name with its reason per line, with no line break before the first.
      if (!refused.empty()) refused += "\n";
      refused += QKUnity::stringWithObjectFormat(text("%@ will not be uploaded."), file) + " " + reason;
    }
    refusedNamesLabel()->setText(refused);
    placeSubViews();
  }
  // Outside the condition, so the tool bar gets its path and button state even when no files were
  // handed in.
  refreshUploadBarState();
}

void QKUploadFileViewController::refreshUploadBarState() {
  uploadToolBar()->setPath(QKFileModelHelper::uploadTargerFilePathWithFileModel(fileModel_));
  // The folder is tested first, so the rights are not asked of a null one. Having files of which
  // none passes also disables the button.
  uploadToolBar()->setUploadButtonEnable(fileModel_ && QKPriviligeHelper::canUploadWithModel(fileModel_) &&
                                         (filePathArr_.empty() || !uploadablePaths().empty()));
}

void QKUploadFileViewController::cancelButtonTaped() {
  // Nothing will send the copies made for this upload.
  for (const auto& path : filePathArr_) QKTransmissionLocalFileManager::deleteUploadCopyAtPath(path);
  dismissViewControllerAnimated(true);
}

// Leaves the copies alone: after an upload the transmission service has just been given their
// paths, so the deletion done on cancelling must not happen here.
void QKUploadFileViewController::dismissViewController() {
  dismissViewControllerAnimated(true);
}

void QKUploadFileViewController::fileSelectionViewControllerDidDismissedWithSelectedFileModel(
    QKFileSelectionViewControllerProtocol&,
    const std::shared_ptr<QKFileListModel>& folder) {
  // The choice replaces the earlier folder, and both the path shown and the right to upload depend
  // on it.
  fileModel_ = folder;
  refreshUploadBarState();
}

void QKUploadFileViewController::handleSelectPathButtonTaped() {
  auto& mediator = QKMediator::sharedInstance();
  auto chooser = mediator.service<QKFileSelectionViewControllerProtocol>();
  if (!chooser) return;
  // The delegate and the selection type are set before the chooser is presented, so it appears
  // already set up and its answer comes back to this screen.
  chooser->setDelegate(std::static_pointer_cast<QKFileSelectionViewControllerDelegate>(
      sharedAs<QKUploadFileViewController>()));
  chooser->setSelectionType(QKFileSelectionViewControllerProtocol::kChooseUploadFolder);
  mediator.navigator().presentServiceWithAnimated(
      std::dynamic_pointer_cast<platform::Object>(chooser), true);
}

void QKUploadFileViewController::prepareUpload() {
  // One snapshot serves both the deletion and the handover, so a path is either deleted or sent,
  // never both. If nothing can be sent, the screen stays open and no copy is touched.
  const std::vector<std::string> paths = uploadablePaths();
  if (paths.empty()) return;
  // The copies whose names are refused are never handed over.
  for (const auto& path : filePathArr_) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
      QKTransmissionLocalFileManager::deleteUploadCopyAtPath(path);
  }
  if (auto transmission = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
    transmission->addUploadFilesWithPathArray(paths, fileModel_);
  dismissViewController();
}
