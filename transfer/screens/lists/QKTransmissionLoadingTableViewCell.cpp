/*
 * Draws one transfer row: icon, name, state picture and text, sizes and speed, over a flat
 * progress bar that fills the background. The constructor builds the views once, and an update
 * writes a record's texts, progress and state into them. The state decides the colours and whether
 * sizes and speed are visible. An update ends by forcing a layout, because the small labels are
 * placed by hand from their measured widths.
 */
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"

#include <algorithm>
#include <cmath>

#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionSpeedCalculator.h"
#include "transfer/screens/lists/QKTransmissionListLook.h"

QK_CLASS(QKTransmissionLoadingTableViewCell, QKSelectableTableViewCell);

namespace {

using namespace QKTransmissionListLook;

// Grey is a starting colour; for the status label it is replaced once a state is applied.
std::shared_ptr<platform::UILabel> loadingRowSmallLabel() {
  auto label = std::make_shared<platform::UILabel>();
  label->setFont(platform::UIFont::systemFontOfSize(13));
  label->setTextColor(qk_colorWithRGB(kGreyText));
  return label;
}

// A size text that is a whole number of bytes; none for anything else.
std::optional<double> byteCount(const std::optional<std::string>& text) {
  // A missing text and an empty one are treated alike.
  const std::string value = text.value_or("");
  if (value.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // Rejects text with no number at its start, text with anything after the number, such as "12kb",
  // and the "inf" and "nan" that strtod accepts. "1000" gives 1000.
  if (end == value.c_str() || *end != '\0' || !std::isfinite(number)) return std::nullopt;
  return number;
}

}  // namespace

QKTransmissionLoadingTableViewCell::QKTransmissionLoadingTableViewCell(
    std::shared_ptr<const QKUserContext> context,
    platform::UITableViewCellStyle style,
    std::string identifier)
    : QKUserContextClient(std::move(context)),
      QKSelectableTableViewCell(style, std::move(identifier)) {
  progressView_ = std::make_shared<platform::StripedProgressBar>();
  progressView_->setType(platform::StripedProgressBar::Type::flat);
  progressView_->setTrackTintColor(platform::UIColor::clearColor());
  // With track, stripes, gloss, rounding and text switched off, what remains is a plain block of
  // colour as wide as the progress.
  progressView_->setHideTrack(true);
  progressView_->setHideStripes(true);
  progressView_->setHideGloss(true);
  progressView_->setProgressBarCornerRadius(0);
  progressView_->setIndicatorTextDisplayMode(platform::StripedProgressBar::IndicatorTextDisplayMode::none);
  progressView_->setProgressTintColor(qk_colorWithRGB(kBlueFill));
  progressView_->setProgress(0);
  // The bar covers the whole row, so it must let touches through to the row.
  progressView_->setUserInteractionEnabled(false);
  // Behind the check box and the row's own views.
  contentView()->insertSubview(progressView_, 0);

  iconImageView_ = std::make_shared<platform::UIImageView>();
  iconImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  // Aspect fill can draw beyond the view's frame, and clipping cuts that off.
  iconImageView_->setClipsToBounds(true);
  nameLabel_ = std::make_shared<platform::UILabel>();
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(17));
  nameLabel_->setTextColor(qk_colorWithRGB(kNameColour));
  nameLabel_->setNumberOfLines(1);
  // Cutting the middle of a long name keeps its beginning and its extension readable.
  nameLabel_->setLineBreakMode(platform::NSLineBreakMode::kByTruncatingMiddle);
  transmissionStatusImageView_ = std::make_shared<platform::UIImageView>();
  // A starting picture until a record's state is applied. The name is stored beside the image so
  // that it can be told later which picture is shown.
  statusImageName_ = "qk_transmission_download";
  transmissionStatusImageView_->setImage(platform::UIImage::imageNamed(statusImageName_));
  transmissionStatusLabel_ = loadingRowSmallLabel();
  sizeLabel_ = loadingRowSmallLabel();
  speedLabel_ = loadingRowSmallLabel();
  // A braced list in a range-for needs one element type, hence the casts of the images and labels
  // to their common view type.
  for (const auto& view : {std::static_pointer_cast<platform::UIView>(iconImageView_),
                           std::static_pointer_cast<platform::UIView>(nameLabel_),
                           std::static_pointer_cast<platform::UIView>(transmissionStatusImageView_),
                           std::static_pointer_cast<platform::UIView>(transmissionStatusLabel_),
                           std::static_pointer_cast<platform::UIView>(sizeLabel_),
                           std::static_pointer_cast<platform::UIView>(speedLabel_)})
    customContentView()->addSubview(view);
}

// Gives a share from 0 to 1: 250 of 1000 is 0.25, and 1200 of 1000 is held at 1. If a size is
// missing or unreadable, or the total is zero, there is nothing to divide by, so a finished record
// counts as 1 and others as 0.
double QKTransmissionLoadingTableViewCell::progressOfFileModel(const QKFileListModel& model) {
  const std::optional<double> total = byteCount(model.fileSize);
  const std::optional<double> done = byteCount(model.finishSize);
  if (!total || !done || *total <= 0) {
    return qk_transmissionState(model) == kQKTransmissionStateFinished ? 1 : 0;
  }
  return std::clamp(*done / *total, 0.0, 1.0);
}

// Objects of another type are ignored. Binding goes without animation, so a reused row does not
// glide from the previous record's progress to the new one.
void QKTransmissionLoadingTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  if (auto model = std::dynamic_pointer_cast<QKFileListModel>(object)) updateCellWithFileModel(model, false);
}

void QKTransmissionLoadingTableViewCell::updateCellWithFileModel(const std::shared_ptr<QKFileListModel>& model,
                                                                 bool animated) {
  // A null record leaves the row as it was.
  if (!model) return;
  nameLabel_->setAttributedText(QKUtil::formatedFileAttributedStringWithFileModel(
      model, platform::UIFont::systemFontOfSize(17), platform::CGSize{26, 16}));
  QKFileIconHelper::setFileIconForImageView(userSession(), iconImageView_,
                                            model, 35, 35);
  const std::string total = qk_formatedStringWithBytes(qk_longLongValue(model->fileSize.value_or("")), 1);
  const std::string done = qk_formatedStringWithBytes(qk_longLongValue(model->finishSize.value_or("")), 1);
  // A record without sizes shows no size text.
  sizeLabel_->setText(model->fileSize || model->finishSize ? done + "/" + total : "");

  const double ratio = progressOfFileModel(*model);
  // Only forward movement is animated: 0.25 to 0.5 glides, 0.5 to 0.25 jumps. This must be worked
  // out before setProgress, since it compares with the bar's old value.
  lastProgressAnimated_ = animated && progressView_->progress() < ratio;
  progressView_->setProgress(ratio, lastProgressAnimated_);

  // A calculator that has no speed text yet empties the label.
  if (auto speed = qk_speedCalculator(*model)) speedLabel_->setText(speed->sppedString().value_or(""));
  refreshTransmissionStateWithFileModel(*model);
  // The new texts change the label widths, so frames must be redone. layoutIfNeeded acts at once,
  // but does so when a layout is pending, which setNeedsLayout sees to.
  setNeedsLayout();
  layoutIfNeeded();
}

void QKTransmissionLoadingTableViewCell::refreshTransmissionStateWithFileModel(const QKFileListModel& model) {
  sizeLabel_->setHidden(false);
  speedLabel_->setHidden(false);
  // What one state puts on the row. The switch fills it in and the lines after it apply it, so a
  // new state needs no more than a new case.
  struct Look {
    std::string image;
    std::string text;
    uint32_t textColour;
    std::optional<uint32_t> fill;  // none: clear
    bool size;
    bool speed;
  };
  // Zero means download; any other direction is shown as an upload.
  const bool upload = qk_transmissionDirection(model) != 0;
  const auto error = qk_transmissionError(model);
  // The record's own error message wins; the fallback key is looked up when the record has no
  // error.
  auto errorText = [&](const char* fallback) {
    return error ? error->message() : QKUnity::getLocalizedString(fallback);
  };
  std::optional<Look> look;
  switch (qk_transmissionState(model)) {
    // A record with no state yet looks the same as one waiting its turn.
    case kQKTransmissionStateNone:
    case kQKTransmissionStateWaiting:
      look = Look{"qk_transmission_wait", QKUnity::getLocalizedString("waiting"), kGreyText, kGreyFill, false, false};
      break;
    // The one state that shows the speed, since bytes are moving.
    case kQKTransmissionStateTransferring:
      look = Look{upload ? "qk_transmission_upload" : "qk_transmission_download",
                  QKUnity::getLocalizedString(upload ? "uploading" : "downloading"), kBlueText, kBlueFill, true, true};
      break;
    // Keeps the sizes to show how far the transfer got, but hides the speed.
    case kQKTransmissionStatePaused:
      look = Look{"qk_transmission_pause", QKUnity::getLocalizedString("paused"), kGreyText, kGreyFill, true, false};
      break;
    // Shares the error picture and red text with a failure, but keeps a grey bar, so the progress
    // reached stays visible.
    case kQKTransmissionStateNetworkHeld:
      look = Look{"qk_transmission_error", errorText("Network Error"), kRedText, kGreyFill, false, false};
      break;
    // No fill colour, so the bar disappears though it keeps its progress value.
    case kQKTransmissionStateFailed:
      look = Look{"qk_transmission_error", errorText("Transmission error"), kRedText, std::nullopt, false, false};
      break;
    case kQKTransmissionStateFinished:
      look = Look{upload ? "qk_transmission_upload" : "qk_transmission_download",
                  QKUnity::getLocalizedString("transmit completed"), kBlueText, kBlueFill, false, false};
      break;
    // An unknown state keeps the picture, text and colours from before, with sizes and speed
    // visible as set at the top. Returning here also means the look is filled in wherever it is
    // read below.
    default:
      return;
  }
  statusImageName_ = look->image;
  transmissionStatusImageView_->setImage(platform::UIImage::imageNamed(look->image));
  transmissionStatusLabel_->setText(look->text);
  transmissionStatusLabel_->setTextColor(qk_colorWithRGB(look->textColour));
  progressView_->setProgressTintColor(look->fill ? qk_colorWithRGB(*look->fill) : platform::UIColor::clearColor());
  sizeLabel_->setHidden(!look->size);
  speedLabel_->setHidden(!look->speed);
}

void QKTransmissionLoadingTableViewCell::placeSubViews() {
  // The base goes first because the bounds read below belong to the content views it lays out.
  QKSelectableTableViewCell::placeSubViews();
  if (!progressView_) return;  // the base lays out before this row has its views
  // Uses the whole content view, not the custom one, so the fill also runs behind the check box.
  progressView_->setFrame(contentView()->bounds());
  const platform::CGRect area = customContentView()->bounds();
  const double w = area.width(), h = area.height();
  // Centred by height: in a row 64 high the icon's top is at (64 - 35) / 2 = 14.5.
  iconImageView_->setFrame({15, (h - 35) / 2, 35, 35});
  // Left margin, icon and gap, which puts the texts at 65.
  const double textLeft = 15 + 35 + 15;
  // The right margin grows in edit mode: a width of 375 ends the texts at 360 normally and at 322
  // while selecting.
  const double right = w - (isSelecting() ? 53 : 15);
  const double nameHeight = nameLabel_->sizeThatFits({}).height;
  // The lower bound keeps the width from going negative in a very narrow row; at width 0 it would
  // be -80.
  nameLabel_->setFrame({textLeft, 15, std::max(0.0, right - textLeft), nameHeight});
  transmissionStatusImageView_->setFrame({textLeft, h - 15 - 12, 12, 12});
  // The middle of the 12-point picture above, on which the three small labels are centred. At
  // height 64 the picture's top is 37 and this is 43.
  const double midY = h - 15 - 6;
  const platform::CGSize status = transmissionStatusLabel_->sizeThatFits({});
  transmissionStatusLabel_->setFrame({textLeft + 12 + 6, midY - status.height / 2, status.width, status.height});
  const platform::CGSize speed = speedLabel_->sizeThatFits({});
  // Placed from the right edge before the size label, whose position depends on this frame.
  speedLabel_->setFrame({right - speed.width, midY - speed.height / 2, speed.width, speed.height});
  const platform::CGSize size = sizeLabel_->sizeThatFits({});
  // Ends 15 points left of the speed label. With the right edge at 360, a speed 60 wide starts at
  // 300 and a size text 80 wide starts at 205. A hidden speed label still takes up its text's
  // width.
  sizeLabel_->setFrame({speedLabel_->frame().minX() - 15 - size.width, midY - size.height / 2, size.width,
                        size.height});
}
