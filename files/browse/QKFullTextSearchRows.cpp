/*
 * Fills, places and measures three kinds of search row: a past keyword, a way to search, and a
 * hit. A row takes its data in updateCellWithObj and sets its frames in placeSubViews. For a hit,
 * heightForCellWithObj runs before there is a row to ask, so it adds up the same title, tag and
 * content heights that placeSubViews later uses; the two must change together. The edition is
 * asked anew at each step and picks the title, the tags, the date and the way text is measured. A
 * measured height is kept with its hit, so later calls skip the measuring.
 */
#include <algorithm>

#include "app/framework/QKMEdition.h"
#include "app/framework/QKMediator.h"
#include "files/browse/QKFullTextSearchHistoryTableViewCell.h"
#include "files/browse/QKFullTextSearchOption.h"
#include "files/browse/QKFullTextSearchResultTableViewCell.h"
#include "files/browse/QKFullTextSearchTitleTableViewCell.h"
#include "files/browse/QKSearchHelper.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/browse/records/QKSearchResultLabel.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/util/QKObjectHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"

QK_CLASS(QKFullTextSearchHistoryTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKFullTextSearchTitleTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKFullTextSearchResultTableViewCell, QKBaseTableViewCell);

using platform::CGFloat;
using platform::UIColor;
using platform::UIFont;

namespace search_rows {

// Makes a new view per call, because a view can have one superview and each row needs its own
// background.
std::shared_ptr<platform::UIView> selectedBackground() {
  auto view = std::make_shared<platform::UIView>();
  view->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
  return view;
}

// Lower bound for the height of a hit row. As it is above zero, a stored height can't be mistaken
// for one not yet measured.
constexpr double kMinimumHeight = 62;
constexpr platform::CGSize kBadge{26, 16};

// Drawing and measuring both ask here, so a title is measured in the same form in which it is
// shown.
bool isPrivateEdition() { return qkm_edition() == QKMEdition::VersionPrivate; }

// The public title is built with kBadge and the private one without it, which can change where the
// text wraps. Measuring must therefore pass the same isPrivate as drawing does.
QKSearchHelper::Text titleOf(const std::shared_ptr<QKSearchResultItem>& hit, bool isPrivate) {
  auto font = UIFont::systemFontOfSize(16);
  return isPrivate ? QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font)
                   : QKSearchHelper::formatedFileAttributedStringWithSearchResult(hit, font, kBadge);
}

// Whether the hit is an image, as the preview service judges; by its
// extension when no preview service is there.
bool isImageHit(const std::shared_ptr<QKSearchResultItem>& hit) {
  auto file = hit->copyToFileModel();
  // With a preview service its answer is final: the extension isn't tried afterwards, and a hit
  // that gives no file model counts as no image.
  if (auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>()) {
    return file && preview->isOneTypeOfImageWithFileModel(file);
  }
  return hit->filePath && QKUnity::isImageType(*hit->filePath);
}

// Turns the hit's time, which carries a zone offset, into plain date and time. Missing or
// unreadable input gives an empty text, so the label is cleared rather than showing the raw
// string.
std::string publicDate(const std::optional<std::string>& modified) {
  if (qk_isEmptyWithString(modified)) return "";
  platform::NSDateFormatter reader;
  reader.setDateFormat("yyyy-MM-dd'T'HH:mm:ssZZZ");
  auto date = reader.dateFromString(*modified);
  if (!date) return "";
  platform::NSDateFormatter writer;
  // No zone is set on the writer, so the time comes out in the device's zone: hour 08 at +0000
  // reads 16 on a device at +0800.
  writer.setDateFormat("yyyy-MM-dd HH:mm:ss");
  return writer.stringFromDate(*date);
}

// Width of the text column in a row as wide as the screen. The 122 is 65 points up to the text, 12
// beside it and 45 for the more button; a screen of 375 leaves 253. It must follow the numbers in
// the hit row's placeSubViews, or text is measured at one width and drawn at another.
double textWidth() { return platform::UIScreen::mainScreen().bounds().width() - 122; }

}  // namespace search_rows

using namespace search_rows;

// History ---------------------------------------------------------------------

QKFullTextSearchHistoryTableViewCell::QKFullTextSearchHistoryTableViewCell(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setSelectedBackgroundView(selectedBackground());
  nameLabel_->setFont(UIFont::systemFontOfSize(16));
  nameLabel_->setTextColor(UIColor::blackColor());
  nameLabel_->setNumberOfLines(1);
  nameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingTail);
  iconImageView_->setImage(platform::UIImage::imageNamed("qk_search_history"));
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(nameLabel_);
}

// A value that is no string, or an empty one, leaves the text as it was.
void QKFullTextSearchHistoryTableViewCell::updateCellWithObj(const platform::Value& keyword) {
  const std::string* text = keyword.string();
  if (!text || qk_isEmptyWithString(*text)) return;
  nameLabel_->setText(*text);
}

// The label begins at 45, which is the 15 margin, the 15 icon and a 15 gap, and ends 15 before the
// right edge. In a row 375 wide and 50 high the icon's top is at 17.5 and the label is 315 wide.
// The max keeps the width from going negative in a row narrower than 60.
void QKFullTextSearchHistoryTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  iconImageView_->setFrame({15, bounds.midY() - 7.5, 15, 15});
  nameLabel_->setFrame({45, 0, std::max<CGFloat>(0, bounds.width() - 60), bounds.height()});
}

// Options ---------------------------------------------------------------------

QKFullTextSearchTitleTableViewCell::QKFullTextSearchTitleTableViewCell(
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  setSelectedBackgroundView(selectedBackground());
  for (const auto& label : {leftTitleLabel_, rightTitleLabel_}) {
    label->setFont(UIFont::systemFontOfSize(18));
    label->setTextColor(UIColor::blackColor());
    contentView()->addSubview(label);
  }
  // Where the two compete for width under layout constraints, the option title is squeezed before
  // the right label.
  leftTitleLabel_->setContentCompressionResistancePriority(250, true);
  rightTitleLabel_->setContentCompressionResistancePriority(1000, true);
}

void QKFullTextSearchTitleTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto option = std::dynamic_pointer_cast<QKFullTextSearchOption>(object);
  if (!option) return;
  // Kept so that searchOption() can tell which option the row shows; it changes together with the
  // title.
  searchOption_ = option;
  leftTitleLabel_->setText(option->optionTitle());
  rightTitleLabel_->setText("");
}

void QKFullTextSearchTitleTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  // The right label is empty; the left one takes what is left of the row.
  const CGFloat right = rightTitleLabel_->sizeThatFits({0, 0}).width;
  const CGFloat left = std::max<CGFloat>(0, bounds.width() - 15 - 5 - right - 15);
  leftTitleLabel_->setFrame({15, 0, left, bounds.height()});
  rightTitleLabel_->setFrame({15 + left + 5, 0, right, bounds.height()});
}

// Hits ------------------------------------------------------------------------

QKFullTextSearchResultTableViewCell::QKFullTextSearchResultTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      tagsView_(std::make_shared<QKTagsView>(platform::CGRect{}, 1)) {
  setSelectedBackgroundView(selectedBackground());
  fileNameLabel_->setFont(UIFont::systemFontOfSize(16));
  fileNameLabel_->setTextColor(qk_colorWithRGB(0x050F28));
  fileNameLabel_->setNumberOfLines(0);
  // Breaks between characters, so a long name without spaces still wraps within the column.
  fileNameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  contentLabel_->setFont(UIFont::systemFontOfSize(14));
  contentLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  contentLabel_->setNumberOfLines(0);
  contentLabel_->setLineBreakMode(platform::NSLineBreakMode::kByCharWrapping);
  for (const auto& label : {modifyDateLabel_, fileSizeLabel_}) {
    label->setFont(UIFont::systemFontOfSize(12));
    label->setTextColor(qk_colorWithRGB(0x929CA9));
  }
  moreButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  moreButton_->setImage(platform::UIImage::imageNamed("qk_filelist_more"),
                        platform::UIControlStateNormal);
  // The button keeps its action, so a strong pointer to the button inside that action would be a
  // cycle and neither would be freed.
  std::weak_ptr<platform::UIButton> weakButton = moreButton_;
  moreButton_->addAction(
      [this, weakButton](platform::UIControl&, const platform::UIEvent*) {
        moreButtonTaped(weakButton.lock());
      },
      platform::UIControlEventTouchUpInside);
  // The views are of different classes, so the vector's element type is spelled out to bring them
  // to one base pointer. They are added in this order, which puts the more button on top of the
  // others.
  for (const std::shared_ptr<platform::UIView>& view :
       std::vector<std::shared_ptr<platform::UIView>>{iconImageView_, fileNameLabel_, tagsView_,
                                                      contentLabel_, modifyDateLabel_,
                                                      fileSizeLabel_, moreButton_}) {
    contentView()->addSubview(view);
  }
}

void QKFullTextSearchResultTableViewCell::moreButtonTaped(
    const std::shared_ptr<platform::UIButton>& button) {
  // The block is optional; without one a tap does nothing.
  if (moreButtonTapedBlock_) moreButtonTapedBlock_(button);
}

// An object that is not a hit leaves the row untouched. The edition is decided here once for the
// whole update.
void QKFullTextSearchResultTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto hit = std::dynamic_pointer_cast<QKSearchResultItem>(object);
  if (!hit) return;
  if (isPrivateEdition()) return updateCellWithObjVersionPrivate(hit);
  updateCellWithObjVersionPublic(hit);
}

void QKFullTextSearchResultTableViewCell::updateCellWithObjVersionPrivate(const Hit& hit) {
  update(hit, true);
}

void QKFullTextSearchResultTableViewCell::updateCellWithObjVersionPublic(const Hit& hit) {
  update(hit, false);
}

// The private edition reads a list of labels and skips null entries; the public one parses a
// single tag string. No hit, no tags and a string that can't be parsed all give an empty list,
// which callers take as no tag line.
QKFullTextSearchResultTableViewCell::Tags QKFullTextSearchResultTableViewCell::tagsOfSearchResult(
    const Hit& hit) {
  Tags tags;
  if (!hit) return tags;
  if (isPrivateEdition()) {
    for (const auto& label : hit->fileLabels) {
      if (label) tags.push_back(QKTagItem::tagItemWithTag(label->name));
    }
    return tags;
  }
  if (qk_isEmptyWithString(hit->fileTags)) return tags;
  return QKTagItem::tagItemsWithTagString(hit->fileTags).value_or(Tags());
}

void QKFullTextSearchResultTableViewCell::update(const Hit& hit, bool isPrivate) {
  // Set before anything else, because placeSubViews reads the hit from here when the layout at the
  // end runs.
  resultItem_ = hit;
  fileNameLabel_->setAttributedText(titleOf(hit, isPrivate));
  fileNameLabel_->sizeToFit();
  tagsView_->reloadWithTags(tagsOfSearchResult(hit));
  const double side = isPrivate ? 45 : 40;
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            hit->copyToFileModel(), side, side);
  // A hit without content sets null, which clears the text a reused row still has from its earlier
  // hit.
  contentLabel_->setAttributedText(
      hit->resultContent
          ? QKSearchHelper::markedText(*hit->resultContent, UIFont::systemFontOfSize(14))
          : nullptr);
  contentLabel_->sizeToFit();
  modifyDateLabel_->setText(isPrivate ? hit->modifyDate.value_or("") : publicDate(hit->modifyDate));
  // A folder shows no size, and the empty text also wipes the size left by an earlier file. For
  // files the private edition formats the byte count, while the public one shows the size text
  // that came with the hit.
  if (hit->isDir) {
    fileSizeLabel_->setText("");
  } else {
    fileSizeLabel_->setText(isPrivate ? QKUnity::fileSizeFormat(std::to_string(hit->fileBytes))
                                      : hit->fileSize.value_or(""));
  }
  // Marks the layout as stale and then runs it at once, so the frames fit the new texts when this
  // returns. Without the mark, layoutIfNeeded could find nothing to do.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKFullTextSearchResultTableViewCell::placeSubViews() {
  // A layout can come before the first hit is set; there is nothing to measure then.
  if (!resultItem_) return;
  const auto bounds = contentView()->bounds();
  const bool image = isImageHit(resultItem_);
  moreButton_->setFrame({bounds.width() - 45, 0, 45, bounds.height()});
  // An image gets a larger icon with smaller margins, yet the text starts at the same place: 10 +
  // 45 + 10 and 15 + 35 + 15 are both 65. That is why textWidth needs no case for images.
  const CGFloat iconSide = image ? 45 : 35;
  const CGFloat iconLeft = image ? 10 : 15;
  iconImageView_->setFrame({iconLeft, bounds.midY() - iconSide / 2, iconSide, iconSide});
  const CGFloat left = iconLeft + iconSide + (image ? 10 : 15);
  const CGFloat width = std::max<CGFloat>(0, bounds.width() - 45 - 12 - left);
  const CGFloat titleHeight =
      heightForTitleWithSearchResultItem(resultItem_, {textWidth(), 0});
  fileNameLabel_->setFrame({left, 12, width, titleHeight});
  const Tags tags = tagsOfSearchResult(resultItem_);
  const CGFloat tagsHeight = tags.empty() ? 0 : heightForTagsWithResult(resultItem_);
  tagsView_->setFrame({left, 12 + titleHeight + 10, width, tagsHeight});
  // The date line is fixed 12 points above the bottom and is 12 high. In a row of 138 its top is
  // at 114.
  const CGFloat dateTop = bounds.height() - 12 - 12;
  const CGFloat contentHeight =
      heightForContentWithSearchResultItem(resultItem_, {textWidth(), 0});
  // Title and tags are stacked from the top, the content from the bottom. With a title of 20, tags
  // of 18 and a content of 34 the row is 138 high: tags end at 60, the content runs from 70 to 104
  // and the date starts at 114, so the gaps are 10 each.
  contentLabel_->setFrame({left, dateTop - 10 - contentHeight, width, contentHeight});
  const CGFloat dateWidth = modifyDateLabel_->sizeThatFits({0, 0}).width;
  modifyDateLabel_->setFrame({left, dateTop, dateWidth, 12});
  const CGFloat sizeWidth = fileSizeLabel_->sizeThatFits({0, 0}).width;
  fileSizeLabel_->setFrame({left + dateWidth + 10, dateTop, sizeWidth, 12});
}

double QKFullTextSearchResultTableViewCell::heightForCellWithObj(const platform::ObjectPtr& object) {
  auto hit = std::dynamic_pointer_cast<QKSearchResultItem>(object);
  if (!hit) return 0;
  // A value of zero or less is taken as not measured yet. A stored height is returned without a
  // look at the hit's present title, tags or content.
  const double cached = qk_heightOfCell(*hit);
  if (cached > 0) return cached;
  const platform::CGSize bounds{textWidth(), 0};
  // A title of 20 gives 32 with its top margin. Tags of 18 add 28, a content of 34 adds 44, and
  // the bottom part adds 34, which makes 138. A part that is absent brings neither its height nor
  // its gap.
  double height = heightForTitleWithSearchResultItem(hit, bounds) + 12;
  if (!tagsOfSearchResult(hit).empty()) height += 10 + heightForTagsWithResult(hit);
  if (!qk_isEmptyWithString(hit->resultContent)) {
    height += 10 + heightForContentWithSearchResultItem(hit, bounds);
  }
  // The three numbers are the gap above the date, the date itself and the bottom margin. With a
  // title of 14 and nothing else the sum is 60, which is raised to 62.
  height = std::max(height + 10 + 12 + 12, kMinimumHeight);
  qk_setHeightOfCell(*hit, height);
  return height;
}

double QKFullTextSearchResultTableViewCell::heightForTitleWithSearchResultItem(
    const Hit& hit,
    platform::CGSize size) {
  return isPrivateEdition() ? heightForTitleWithSearchResultItemVersionPrivate(hit, size)
                            : heightForTitleWithSearchResultItemVersionPublic(hit, size);
}

double QKFullTextSearchResultTableViewCell::heightForTitleWithSearchResultItemVersionPublic(
    const Hit& hit,
    platform::CGSize size) {
  if (!hit) return 0;
  auto title = titleOf(hit, false);
  if (!title) return 0;
  return qk_sizeConstrainedToSize(*title, size, UIFont::systemFontOfSize(16), 0).height;
}

double QKFullTextSearchResultTableViewCell::heightForTitleWithSearchResultItemVersionPrivate(
    const Hit& hit,
    platform::CGSize size) {
  auto title = titleOf(hit, true);
  if (!title) return 0;
  return qk_sizeConstrainedToSize(*title, size, UIFont::systemFontOfSize(16), 0).height;
}

double QKFullTextSearchResultTableViewCell::heightForContentWithSearchResultItem(
    const Hit& hit,
    platform::CGSize size) {
  return isPrivateEdition() ? heightForContentWithSearchResultItemVersionPrivate(hit, size)
                            : heightForContentWithSearchResultItemVersionPublic(hit, size);
}

double QKFullTextSearchResultTableViewCell::heightForContentWithSearchResultItemVersionPublic(
    const Hit& hit,
    platform::CGSize size) {
  // Guards the dereference of resultContent below; a hit without content takes no height.
  if (!hit || qk_isEmptyWithString(hit->resultContent)) return 0;
  auto font = UIFont::systemFontOfSize(14);
  return qk_sizeConstrainedToSize(*QKSearchHelper::markedText(*hit->resultContent, font), size,
                                  font, 0)
      .height;
}

double QKFullTextSearchResultTableViewCell::heightForContentWithSearchResultItemVersionPrivate(
    const Hit& hit,
    platform::CGSize size) {
  if (!hit || qk_isEmptyWithString(hit->resultContent)) return 0;
  auto text = QKSearchHelper::markedText(*hit->resultContent, UIFont::systemFontOfSize(14));
  // The line fragment option makes the text wrap at the given width; without it the text would be
  // measured as a single line. Font leading adds the space between lines to the height.
  return platform::boundingRectWithSize(*text, size,
                                        platform::NSStringDrawingUsesLineFragmentOrigin |
                                            platform::NSStringDrawingUsesFontLeading)
      .height();
}

// Lays the tags out at textWidth, the width their view gets in a row as wide as the screen, so
// tags that wrap are counted with all their lines.
double QKFullTextSearchResultTableViewCell::heightForTagsWithResult(const Hit& hit) {
  return QKTagsView::boundingRectWithTags(tagsOfSearchResult(hit), textWidth()).height();
}
