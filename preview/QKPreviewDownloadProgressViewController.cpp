/*
 * Runs one offline download behind a modal sheet and tells the caller how it ended. Control goes
 * from showFromViewController, which presents the screen and slides the sheet up, to startDownload
 * once the slide ends, and then to dismissThen, which fades the sheet out and runs the outcome's
 * callback after the dismissal. The flag downloading_ is the shared gate: service callbacks are
 * ignored unless it is set, and finishing, failing or cancelling clears it. The views are built by
 * contentView(), which viewDidLoad calls before the first layout.
 */
#include "preview/QKPreviewDownloadProgressViewController.h"

#include <cmath>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/CALayer.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"

using platform::UIColor;

QK_CLASS(QKPreviewDownloadProgressViewController, QKBaseBackViewController,
         QKPreviewDownloadProgressViewControllerProtocol)
    .method("initWithParams:", &QKPreviewDownloadProgressViewController::initWithParams);

namespace {

// Channels come in as 0 to 255 and are scaled to the 0 to 1 that UIColor takes, so 44 becomes
// about 0.173. Dividing by 255.0 matters: with integer division a channel below 255 would turn
// into 0.
UIColor sheetColour(int r, int g, int b, double a = 1) {
  return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, a);
}
std::string sheetText(const char* key) {
  return QKUnity::getLocalizedString(key);
}
// Seconds, for the slide in and the slide out alike.
constexpr double kSlide = 0.2;

// The y axis points down, so a positive dy moves the sheet towards and past the bottom edge.
platform::CGAffineTransform translated(double dy) {
  platform::CGAffineTransform moved;
  moved.ty = dy;
  return moved;
}

}  // namespace

// The style must be in place before the screen is presented. OverFullScreen keeps the presenting
// screen visible underneath, which the clear and later half-black background relies on.
QKPreviewDownloadProgressViewController::QKPreviewDownloadProgressViewController() {
  setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
}

// The file is optional here: without a usable "fileModel" entry, fileModel_ keeps the value it had
// and setFileModel can supply it.
void QKPreviewDownloadProgressViewController::initWithParams(const platform::Dictionary& params) {
  setModalPresentationStyle(platform::UIModalPresentationStyle::OverFullScreen);
  auto found = params.find("fileModel");
  if (found != params.end()) {
    if (auto file = found->second.get<std::shared_ptr<QKFileListModel>>()) fileModel_ = *file;
  }
}

platform::UIInterfaceOrientationMask QKPreviewDownloadProgressViewController::supportedInterfaceOrientations() const {
  return platform::UIInterfaceOrientationMaskPortrait | platform::UIInterfaceOrientationMaskLandscapeLeft |
         platform::UIInterfaceOrientationMaskLandscapeRight;
}

// Layout uses this as the sheet's height and both slides use it as their distance, so the sheet
// starts and ends exactly one height below its resting place.
double QKPreviewDownloadProgressViewController::contentHeight() const {
  return isFullScreen(platform::UIDevice::currentDevice()) ? 184 : 150;
}

// Builds the whole tree on the first call and returns the same view afterwards. The label, bar and
// button members are null until then, so code that touches them has to run later than this.
const std::shared_ptr<platform::UIView>& QKPreviewDownloadProgressViewController::contentView() {
  if (!contentView_) {
    contentView_ = std::make_shared<platform::UIView>();
    contentView_->setBackgroundColor(UIColor::whiteColor());
    // Starts invisible; the slide in showFromViewController brings the alpha to 1.
    contentView_->setAlpha(0);
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(16));
    titleLabel_->setText(sheetText("Third-party application opens"));
    contentView_->addSubview(titleLabel_);
    progressContainerView_ = std::make_shared<platform::UIView>();
    progressContainerView_->setBackgroundColor(UIColor::whiteColor());
    contentView_->addSubview(progressContainerView_);
    centerView_ = std::make_shared<platform::UIView>();
    centerView_->setBackgroundColor(UIColor::whiteColor());
    progressContainerView_->addSubview(centerView_);
    progressBar_ = std::make_shared<platform::StripedProgressBar>();
    progressBar_->setType(platform::StripedProgressBar::Type::flat);
    progressBar_->setTrackTintColor(sheetColour(215, 215, 215));
    progressBar_->setHideTrack(true);
    progressBar_->setHideGloss(true);
    progressBar_->setProgressTintColors({sheetColour(44, 125, 241)});
    progressBar_->setStripesColor(sheetColour(44, 125, 241));
    progressBar_->setStripesWidth(8);
    progressBar_->setStripesOrientation(platform::StripedProgressBar::StripesOrientation::vertical);
    progressBar_->setStripesAnimated(true);
    progressBar_->setIndicatorTextDisplayMode(platform::StripedProgressBar::IndicatorTextDisplayMode::none);
    progressBar_->setProgress(0);
    // No amount is known yet, so the bar runs without a value until the first progress report
    // switches this off.
    progressBar_->setIndeterminate(true);
    centerView_->addSubview(progressBar_);
    detailLabel_ = std::make_shared<platform::UILabel>();
    detailLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
    detailLabel_->setFont(platform::UIFont::systemFontOfSize(12));
    detailLabel_->setTextColor(sheetColour(146, 156, 169));
    detailLabel_->setText(sheetText("Offline document..."));
    centerView_->addSubview(detailLabel_);
    cancelButton_ = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
    cancelButton_->setTitle(sheetText("cancel"), platform::UIControlStateNormal);
    cancelButton_->setTitleColor(UIColor::whiteColor(), platform::UIControlStateNormal);
    // While pressed the button inverts: blue title on white instead of white title on blue.
    cancelButton_->setTitleColor(sheetColour(44, 125, 241), platform::UIControlStateHighlighted);
    cancelButton_->setBackgroundImage(qk_imageWithColor(sheetColour(44, 125, 241)), platform::UIControlStateNormal);
    cancelButton_->setBackgroundImage(qk_imageWithColor(UIColor::whiteColor()), platform::UIControlStateHighlighted);
    cancelButton_->setBackgroundImage(qk_imageWithColor(sheetColour(146, 156, 169)), platform::UIControlStateDisabled);
    cancelButton_->layer().setCornerRadius(2);
    // Without clipping, the square background images would cover the rounded corners.
    cancelButton_->layer().setMasksToBounds(true);
    // The controller owns the button, so an action with a strong pointer back would form a cycle
    // and keep both alive.
    std::weak_ptr<QKPreviewDownloadProgressViewController> weak =
        sharedAs<QKPreviewDownloadProgressViewController>();
    cancelButton_->addAction(
        [weak](platform::UIControl&, const platform::UIEvent*) {
          if (auto self = weak.lock()) self->cancelButtonTaped();
        },
        platform::UIControlEventTouchUpInside);
    contentView_->addSubview(cancelButton_);
  }
  return contentView_;
}

void QKPreviewDownloadProgressViewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::clearColor());
  // This call creates the views that viewDidLayoutSubviews then uses directly.
  view()->addSubview(contentView());
}

void QKPreviewDownloadProgressViewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  const auto area = view()->bounds();
  const double height = contentHeight();
  // Layout can run while the sheet is still shifted, and a view's frame includes its transform.
  // Adding the shift keeps the resting place fixed: on a screen 800 high with a sheet of 150, a
  // shift of 150 gives y 800 and a shift of 0 gives y 650.
  const double shift = contentView_ ? contentView_->transform().ty : 0;
  contentView_->setFrame({0, area.height() - height + shift, area.width(), height});
  const double width = area.width();
  titleLabel_->setFrame({0, 10, width, titleLabel_->sizeThatFits({width, 0}).height});
  const double cancelTop = height - 10 - 40;
  cancelButton_->setFrame({15, cancelTop, std::max(0.0, width - 30), 40});
  const double containerTop = titleLabel_->frame().maxY() + 10;
  // The clamps to 0 keep a very small area from producing negative sizes.
  progressContainerView_->setFrame({15, containerTop, std::max(0.0, width - 30), std::max(0.0, cancelTop - 10 - containerTop)});
  const double detail = detailLabel_->sizeThatFits({width, 0}).height;
  // Bar 2, gap 10, then the text; the frames below use the same numbers, which is why the label
  // starts at 12.
  const double centerHeight = 2 + 10 + detail;
  const double containerWidth = progressContainerView_->bounds().width();
  centerView_->setFrame({0, (progressContainerView_->bounds().height() - centerHeight) / 2, containerWidth, centerHeight});
  progressBar_->setFrame({0, 0, containerWidth, 2});
  // As wide as the content view, centred under the bar.
  detailLabel_->setFrame({-15, 12, width, detail});
}

void QKPreviewDownloadProgressViewController::showFromViewController(
    const std::shared_ptr<platform::UIViewController>& from) {
  // A null argument falls back on the topmost navigation controller; with neither, nothing is
  // presented.
  auto presenter = from ? from : QKMediator::sharedInstance().navigator().topmostNavigationController();
  if (!presenter) return;
  std::weak_ptr<QKPreviewDownloadProgressViewController> weak = sharedAs<QKPreviewDownloadProgressViewController>();
  presenter->presentViewController(sharedAs<platform::UIViewController>(), false, [weak] {
    auto self = weak.lock();
    if (!self) return;
    auto content = self->contentView();
    content->layer().removeAllAnimations();
    self->view()->layer().removeAllAnimations();
    // The starting point of the slide, one full height down. Running animations are removed first
    // so that they don't compete with this one.
    content->setTransform(translated(self->contentHeight()));
    platform::UIView::animateWithDuration(
        kSlide,
        [weak] {
          auto self = weak.lock();
          if (!self) return;
          self->view()->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.5));
          self->contentView()->setTransform(platform::CGAffineTransform::identity());
          self->contentView()->setAlpha(1);
          // Asks for a layout pass, so the frame is worked out again for the shift that is now 0.
          self->view()->setNeedsLayout();
        },
        [weak](bool) {
          auto self = weak.lock();
          if (!self) return;
          // Sets the end state again, so the sheet rests in place even if the animation was cut
          // short. The download starts after that, when the sheet is ready to show progress.
          self->contentView()->setTransform(platform::CGAffineTransform::identity());
          self->contentView()->setAlpha(1);
          self->startDownload();
        });
  });
}

void QKPreviewDownloadProgressViewController::startDownload() {
  if (!fileModel_) return;
  auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!service) {
    // An absent service counts as a failure with a null error, so the failed block must accept
    // null.
    auto failed = didFailedBlock_;
    return dismissThen([failed] {
      if (failed) failed(nullptr);
    });
  }
  // Set before the call, since the gate in the callback would drop a report that arrived during
  // it.
  downloading_ = true;
  std::weak_ptr<QKPreviewDownloadProgressViewController> weak = sharedAs<QKPreviewDownloadProgressViewController>();
  service->addPreviewTransmissionWithFileModel(
      fileModel_, [weak](bool succeeded, bool finished, const std::shared_ptr<QKTransmissionProgress>& progress, bool,
                         const std::optional<std::string>& path, const std::shared_ptr<ErrorInfo>& error,
                         const std::shared_ptr<QKFileListModel>&) {
        auto self = weak.lock();
        // Drops reports that come after the sheet is destroyed or the download has ended, so an
        // outcome isn't reported twice.
        if (!self || !self->downloading_) return;
        // Succeeded with finished is the end, succeeded alone is a progress report, and anything
        // else is a failure whatever finished says.
        if (succeeded && finished) {
          self->downloading_ = false;
          self->progressBar_->setIndeterminate(false);
          self->progressBar_->setProgress(1.0, false);
          auto done = self->didFinishedBlock_;
          return self->dismissThen([done, path] {
            if (done) done(path);
          });
        }
        if (succeeded) {
          // Stays 0 when there is no progress object or its total is 0, which also avoids a
          // division by zero.
          double fraction = 0;
          if (progress && progress->totalUnitCount > 0)
            fraction = static_cast<double>(progress->completedUnitCount) / static_cast<double>(progress->totalUnitCount);
          self->progressBar_->setIndeterminate(false);
          self->progressBar_->setProgress(fraction, true);
          // The percentage is cut, not rounded: 2 of 3 units shows 66, and 999 of 1000 shows 99.
          const std::string percent = QKUnity::stringWithObjectFormat(
              sheetText("%@%%"), std::to_string(static_cast<long long>(std::trunc(fraction * 100))));
          self->detailLabel_->setText(sheetText("Offline document...") + " " + percent);
          self->view()->setNeedsLayout();
          return;
        }
        self->downloading_ = false;
        auto failed = self->didFailedBlock_;
        self->dismissThen([failed, error] {
          if (failed) failed(error);
        });
      });
}

// Stops the transfer if one is running, then closes the sheet and reports the cancellation. Once
// the flag is cleared, the callback in startDownload ignores whatever the service still delivers.
void QKPreviewDownloadProgressViewController::cancelButtonTaped() {
  if (downloading_) {
    if (auto service = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>())
      service->cancelPreviewTransmissionWithFileModel(fileModel_);
    downloading_ = false;
  }
  auto canceled = didCanceledBlock_;
  dismissThen([canceled] {
    if (canceled) canceled();
  });
}

void QKPreviewDownloadProgressViewController::_beginDismissAnimation() {
  // An empty callback: this way out runs none of the outcome blocks.
  dismissThen(nullptr);
}

// The shared way out for every ending. The argument may be empty and runs after the dismissal, so
// a caller's block can present another screen without meeting this one.
void QKPreviewDownloadProgressViewController::dismissThen(std::function<void()> then) {
  auto content = contentView();
  content->layer().removeAllAnimations();
  view()->layer().removeAllAnimations();
  // Puts the sheet at its resting place, so the slide out starts there even when an earlier slide
  // was interrupted.
  content->setTransform(platform::CGAffineTransform::identity());
  std::weak_ptr<QKPreviewDownloadProgressViewController> weak = sharedAs<QKPreviewDownloadProgressViewController>();
  // The sheet keeps itself until it has gone.
  auto keep = sharedAs<QKPreviewDownloadProgressViewController>();
  platform::UIView::animateWithDuration(
      kSlide,
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Fades the whole screen, dimmed background included, while the sheet moves down.
        self->view()->setAlpha(0);
        self->contentView()->setTransform(translated(self->contentHeight()));
        self->contentView()->setAlpha(0);
      },
      [keep, then = std::move(then)](bool) {
        // Dismissed without animation, as the sheet has already faded out by now.
        keep->dismissViewControllerAnimated(false, then);
      });
}
