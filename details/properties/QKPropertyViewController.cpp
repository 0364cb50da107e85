/*
 * Builds a white card over a dimmed background that shows the attributes of one file or folder.
 * Labels are made by their getters on first use, with texts taken from the record at that moment;
 * loading the view adds them all, lays them out and then starts the edition's request. Answers
 * come back later and change single labels: a file's version number, or a folder's size and
 * contents, the latter followed by a new layout. shownRows() picks the rows for the record's kind
 * and drives the layout, while the other labels stay on the card without a size.
 */
#include "details/properties/QKPropertyViewController.h"

#include <algorithm>

#include "app/config/QKAppStyle.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKStringDrawingHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "server/api/QKListingReplies.h"
#include "server/api/QKNetWork.h"

QK_PROTOCOL(QKPropertyViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKPropertyViewController, platform::UIViewController, QKPropertyViewControllerProtocol)
    .method("setFileModel:", &QKPropertyViewController::setFileModel);
QK_CLASS(QKPropertyViewControllerVersionPublic, QKPropertyViewController);
QK_CLASS(QKPropertyViewControllerVersionPrivate, QKPropertyViewController);

using platform::UIColor;

namespace legacy_property {
namespace {

std::string cardText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

double widthOf(const platform::UILabel& label) {
  return qk_widthWithFont(label.text(), label.font(), {10000, label.font()->lineHeight()});
}

// At most the label's lines of its text within the width.
double heightOf(const platform::UILabel& label, double width) {
  const auto size = label.sizeThatFits({width, 10000});
  return size.height;
}

// The folder's values as the card shows them.
struct FolderValues {
  std::string size;
  std::string contents;
};

}  // namespace
}  // namespace legacy_property

using namespace legacy_property;

const QKPropertyViewController::Label& QKPropertyViewController::titleMadeOnce(Label& label,
                                                                               const char* key) {
  // The colon goes after the lookup.
  if (!label) label = QKAppStyle::propertyNameWithString(cardText(key) + ":");
  return label;
}

const QKPropertyViewController::Label& QKPropertyViewController::valueMadeOnce(
    Label& label,
    const std::string& first) {
  // The first text is used only when the label is made. Callers work it out on each call, but an
  // existing label keeps its text, so a reply's setText is not overwritten by a later layout, and
  // a record set after loading does not change the values.
  if (!label) label = QKAppStyle::propertyValueWithString(first);
  return label;
}

const std::shared_ptr<platform::UIButton>& QKPropertyViewController::backgroundButton() {
  if (!backgroundButton_) {
    backgroundButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    backgroundButton_->setBackgroundColor(UIColor::colorWithWhite(0, 0.5));
    // The button belongs to the card and its action to the button, so a strong pointer here would
    // be a cycle that keeps the card alive after closing.
    std::weak_ptr<QKPropertyViewController> weak = sharedAs<QKPropertyViewController>();
    backgroundButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->close();
        },
        platform::UIControlEventTouchUpInside);
  }
  return backgroundButton_;
}

const std::shared_ptr<platform::UIView>& QKPropertyViewController::propertyBackgroundView() {
  if (!propertyBackgroundView_) {
    propertyBackgroundView_ = std::make_shared<platform::UIView>();
    propertyBackgroundView_->setBackgroundColor(UIColor::whiteColor());
    propertyBackgroundView_->layer().setCornerRadius(5);
    propertyBackgroundView_->setClipsToBounds(true);
  }
  return propertyBackgroundView_;
}

const QKPropertyViewController::Label& QKPropertyViewController::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setTextColor(UIColor::blackColor());
    titleLabel_->setText(
        cardText(fileModel_ && fileModel_->isDir ? "Folder attribute" : "File attribute"));
  }
  return titleLabel_;
}

const QKPropertyViewController::Label& QKPropertyViewController::nameLabel() {
  return titleMadeOnce(nameLabel_, "name");
}
const QKPropertyViewController::Label& QKPropertyViewController::pathLabel() {
  return titleMadeOnce(pathLabel_, "path");
}
const QKPropertyViewController::Label& QKPropertyViewController::sizeLabel() {
  return titleMadeOnce(sizeLabel_, "Size");
}
const QKPropertyViewController::Label& QKPropertyViewController::versionLabel() {
  return titleMadeOnce(versionLabel_, "current version");
}
const QKPropertyViewController::Label& QKPropertyViewController::updateTimeLabel() {
  return titleMadeOnce(updateTimeLabel_, "Update time");
}
const QKPropertyViewController::Label& QKPropertyViewController::createdTimeLabel() {
  return titleMadeOnce(createdTimeLabel_, "Change time");
}
const QKPropertyViewController::Label& QKPropertyViewController::createdUserLabel() {
  return titleMadeOnce(createdUserLabel_, "creator");
}
const QKPropertyViewController::Label& QKPropertyViewController::updateUserLabel() {
  return titleMadeOnce(updateUserLabel_, "updater");
}
const QKPropertyViewController::Label& QKPropertyViewController::containsLabel() {
  return titleMadeOnce(containsLabel_, "contain");
}

const QKPropertyViewController::Label& QKPropertyViewController::nameValueLabel() {
  // fileName may hold a whole path: "/Docs/a.txt" shows as "a.txt". A record without a name, or no
  // record, goes in as an empty text.
  return valueMadeOnce(nameValueLabel_,
                       QKFilePathText::lastComponent(
                           (fileModel_ ? fileModel_->fileName : std::nullopt).value_or("")));
}
const QKPropertyViewController::Label& QKPropertyViewController::pathValueLabel() {
  return valueMadeOnce(pathValueLabel_, fileModel_ ? fileModel_->filePath.value_or("") : "");
}
const QKPropertyViewController::Label& QKPropertyViewController::sizeValueLabel() {
  return valueMadeOnce(sizeValueLabel_, qk_formatedStringWithBytes(qk_longLongValue(
                                            fileModel_ ? fileModel_->fileSize.value_or("") : "")));
}
const QKPropertyViewController::Label& QKPropertyViewController::versionValueLabel() {
  // A single space stands until the version is known, and stays when the card is opened offline,
  // since no request is made then.
  return valueMadeOnce(versionValueLabel_, " ");
}
const QKPropertyViewController::Label& QKPropertyViewController::updateTimeValueLabel() {
  const int64_t milliseconds =
      fileModel_ ? qk_longLongValue(fileModel_->utime.get().value_or("")) : 0;
  // No update time shows nothing rather than the start of 1970.
  return valueMadeOnce(
      updateTimeValueLabel_,
      milliseconds ? QKUtil::stringWithDateSince1970NSNumber(milliseconds) : std::string());
}
const QKPropertyViewController::Label& QKPropertyViewController::createdTimeValueLabel() {
  return valueMadeOnce(createdTimeValueLabel_,
                       QKUtil::formatedCreateTimeOfFileModel(fileModel_).value_or(""));
}
const QKPropertyViewController::Label& QKPropertyViewController::createdUserValueLabel() {
  return valueMadeOnce(createdUserValueLabel_, fileModel_ ? fileModel_->creator.value_or("") : "");
}
const QKPropertyViewController::Label& QKPropertyViewController::updateUserValueLabel() {
  return valueMadeOnce(updateUserValueLabel_, fileModel_ ? fileModel_->updator.value_or("") : "");
}
const QKPropertyViewController::Label& QKPropertyViewController::containsValueLabel() {
  return valueMadeOnce(containsValueLabel_, "");
}

void QKPropertyViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  // prepare() comes before the layout, which gives frames to the card's subviews, and
  // prepareData() last, so that an answer finds the labels on the card. prepareData() is the
  // editions' part; in this class it does nothing.
  prepare();
  placeSubViews();
  prepareData();
}

void QKPropertyViewController::prepare() {
  // The button goes in under the card. In the other order it would cover the card, since it fills
  // the view, and a tap on the rows would close it.
  view()->addSubview(backgroundButton());
  view()->addSubview(propertyBackgroundView());
  auto& card = *propertyBackgroundView();
  card.addSubview(titleLabel());
  for (const Label& label :
       {nameLabel(), pathLabel(), sizeLabel(), versionLabel(), updateTimeLabel(),
        createdTimeLabel(), createdUserLabel(), updateUserLabel(), containsLabel(),
        nameValueLabel(), pathValueLabel(), sizeValueLabel(), versionValueLabel(),
        updateTimeValueLabel(), createdTimeValueLabel(), createdUserValueLabel(),
        updateUserValueLabel(), containsValueLabel()}) {
    card.addSubview(label);
  }
}

std::vector<std::pair<QKPropertyViewController::Label, QKPropertyViewController::Label>>
QKPropertyViewController::shownRows() {
  // A folder leaves out path and version and has its contents instead: seven rows against the
  // file's eight. The pairs share the labels of the getters, so changing one changes the card.
  if (fileModel_ && fileModel_->isDir) {
    return {{nameLabel(), nameValueLabel()},
            {sizeLabel(), sizeValueLabel()},
            {containsLabel(), containsValueLabel()},
            {updateTimeLabel(), updateTimeValueLabel()},
            {createdTimeLabel(), createdTimeValueLabel()},
            {createdUserLabel(), createdUserValueLabel()},
            {updateUserLabel(), updateUserValueLabel()}};
  }
  return {{nameLabel(), nameValueLabel()},
          {pathLabel(), pathValueLabel()},
          {sizeLabel(), sizeValueLabel()},
          {versionLabel(), versionValueLabel()},
          {updateTimeLabel(), updateTimeValueLabel()},
          {createdTimeLabel(), createdTimeValueLabel()},
          {createdUserLabel(), createdUserValueLabel()},
          {updateUserLabel(), updateUserValueLabel()}};
}

void QKPropertyViewController::placeSubViews() {
  // Runs after loading, on each layout pass and after a folder's answer, so it works everything
  // out anew from the bounds and texts and relies on nothing from an earlier run.
  const auto bounds = view()->bounds();
  backgroundButton()->setFrame(bounds);
  const double cardWidth = std::max(0.0, bounds.size.width - 100);
  // The widest title sets the width of the title column, at least 70, so
  // that no title of the card is shortened.
  double titleWidth = std::max(70.0, widthOf(*updateTimeLabel()));
  for (const auto& row : shownRows()) titleWidth = std::max(titleWidth, widthOf(*row.first));
  // The title column is held to half the card's width, though never under 70, so values keep room.
  // In a view 320 wide the card is 220 and the limit 110: a title 130 wide gets 110, values start
  // at 10 + 110 + 10 = 130 and have 220 - 130 - 10 = 80.
  titleWidth = std::min(titleWidth, std::max(70.0, (bounds.size.width - 100) / 2));
  const double valueX = 10 + titleWidth + 10;
  const double valueWidth = std::max(0.0, cardWidth - valueX - 10);
  const double titleHeight = titleLabel()->font()->lineHeight();
  titleLabel()->setFrame(
      {(cardWidth - widthOf(*titleLabel())) / 2, 20, widthOf(*titleLabel()), titleHeight});
  // The rows a kind does not show stay on the card without a size.
  for (const Label& label : {pathLabel(), versionLabel(), containsLabel(), pathValueLabel(),
                             versionValueLabel(), containsValueLabel()}) {
    // This must come before the loop over the shown rows, which gives the labels of this kind
    // their frames back; after it, a file would lose its path and version.
    label->setFrame({0, 0, 0, 0});
  }
  double top = 20 + 50;
  double bottom = top;
  for (const auto& [title, value] : shownRows()) {
    const double height = title->font()->lineHeight();
    title->setFrame({10, top, titleWidth, height});
    // A row is as high as its taller side. With lines of 20, a value on two lines at top 70 gives
    // a height of 40, a bottom of 110 and the next row at 120.
    const double valueHeight = std::max(height, heightOf(*value, valueWidth));
    value->setFrame({valueX, top, valueWidth, valueHeight});
    bottom = top + valueHeight;
    top = bottom + 10;
  }
  // Built from the last row's bottom, not from top, which is already 10 further. The card is then
  // centred: 467 high in a view of 667, it starts at 100.
  const double cardHeight = bottom + 50;
  propertyBackgroundView()->setFrame(
      {50, (bounds.size.height - cardHeight) / 2, cardWidth, cardHeight});
}

void QKPropertyViewController::close() {
  dismissViewControllerAnimated(false);
}

void QKPropertyViewController::requestFolderValues() {
  const auto file = fileModel_;
  if (!file) return;
  // The record's fields are read here, on the main queue, so the worker block goes by this
  // reference and does not reach into the record from its own thread.
  const QKFileRef folder{.path = file->filePath,
                         .pathType = file->pathType,
                         .from = file->from,
                         .prefixNeid = file->prefix_neid,
                         .neid = file->neid};
  // The card may be closed while the request runs. A weak pointer lets it go, and it is locked
  // only in the main queue's block, so the last reference to its views is not dropped on the
  // worker thread.
  std::weak_ptr<QKPropertyViewController> weak = sharedAs<QKPropertyViewController>();
  auto network = userFacade();
  // The folder request blocks its thread until the answer.
  platform::DispatchQueue::global().async([weak, folder, network] {
    std::shared_ptr<Folder_Info> info = network->getFolder(folder);
    platform::DispatchQueue::main().async([weak, info] {
      auto self = weak.lock();
      // Without a folder record the card keeps the record's values.
      if (!self || !info) return;
      self->sizeValueLabel()->setText(
          qk_formatedStringWithBytes(qk_longLongValue(info->size.value_or(""))));
      // Each call puts one count into the text: the first sets the files, the second the folders
      // in what is left, so 2 and 1 give "Files: 2, folders: 1" in English. The files' placeholder
      // therefore has to come first in a translation.
      std::string contents = QKUnity::stringWithObjectFormat(cardText("%@files, %@ folders"),
                                                             info->file_num.value_or(""));
      self->containsValueLabel()->setText(
          QKUnity::stringWithObjectFormat(contents, info->dir_num.value_or("")));
      // The contents may now need more lines than the empty text had, which moves the rows below
      // and changes the card's height.
      self->placeSubViews();
    });
  });
}

void QKPropertyViewControllerVersionPublic::prepareData() {
  auto network = userFacade();
  if (!network->isConnectionAvailable()) return;
  const auto& file = fileModel();
  if (!file) return;
  if (file->isDir) return requestFolderValues();
  // The callback holds the label itself and not the card: if the card is closed first, the reply
  // writes to a label that is no longer shown, and the card is not kept alive for it.
  auto label = versionValueLabel();
  network->revisionList(
      {.file = {.path = file->fileName,
                .pathType = file->pathType,
                .from = file->from,
                .prefixNeid = file->prefix_neid,
                .neid = file->neid},
       .limit = Json("-1")},
      [label](const std::shared_ptr<RevisionResponse>& response) {
        // The number is the count of listed revisions, three entries giving "v3", so the list must
        // come whole. No reply, no list and an empty list all give "v1".
        const bool listed = response && response->revisions && !response->revisions->empty();
        label->setText(listed ? "v" + std::to_string(response->revisions->size()) : "v1");
      });
}

void QKPropertyViewControllerVersionPrivate::prepareData() {
  auto network = userFacade();
  if (!network->isConnectionAvailable()) return;
  const auto& file = fileModel();
  if (!file) return;
  if (file->isDir) return requestFolderValues();
  auto label = versionValueLabel();
  network->listRevisionsWithFileModel(
      file, 0, 1, [label](const std::shared_ptr<RevisionResponse>& response) {
        // With three versions the reply has one entry and a total of 3, and the larger number
        // wins: "v3". A total of 0 beside one entry still gives "v1", as does a reply without
        // entries.
        const bool listed = response && response->revisions && !response->revisions->empty();
        // A page of one holds one version: the number is the reply's total.
        const int64_t count =
            listed ? std::max<int64_t>(response->totalSize,
                                       static_cast<int64_t>(response->revisions->size()))
                   : 1;
        label->setText("v" + std::to_string(count));
      });
}
