/*
 * Shows one photo on a page of its own, first as a placeholder, then as the loaded preview, and as
 * the original when the user asks for it. Loading the view builds the subviews, tells the photo
 * the page's pixel size and starts the request, whose answer fills the zoom view or puts up an
 * error. The original's button waits for the photo's check of its local copy and then follows the
 * previewer's bars. Subviews are made on first use, and the callbacks hold the page weakly, so an
 * answer that comes after the page has gone does nothing.
 */
#include "preview/photo/QKPhotoPreviewDetailViewController.h"

#include <cstdio>

#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UILongPressGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "preview/photo/QKPhotoPreviewProgressButton.h"
#include "preview/photo/QKPhotoPreviewProgressView.h"
#include "preview/photo/QKPhotoPreviewUtil.h"
#include "preview/photo/QKPhotoPreviewViewController.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewDetailViewController, platform::UIViewController);

// Builds the page and then wires it up, since a weak pointer to the page can be had only once a
// shared one owns it. The photo is set before anything can load the view, because viewDidLoad
// reads it.
std::shared_ptr<QKPhotoPreviewDetailViewController> QKPhotoPreviewDetailViewController::initWithPhoto(
    std::shared_ptr<QKPhotoPreviewPhoto> photo) {
  auto page = std::make_shared<QKPhotoPreviewDetailViewController>();
  page->photo_ = std::move(photo);
  // The notification centre keeps the block, so a strong pointer in it would keep the page alive
  // and its destructor would never take the observer out.
  std::weak_ptr<QKPhotoPreviewDetailViewController> weak = page;
  NSNotificationCenter::defaultCenter().addObserver(
      page.get(), QKPhotoPreviewViewController::kOverlayWillHiddenNotification, [weak](const NSNotification& note) {
        if (auto self = weak.lock()) self->handleOverlayWillHiddenNotification(note.userInfo);
      });
  return page;
}

QKPhotoPreviewDetailViewController::~QKPhotoPreviewDetailViewController() {
  // The observer was added under the page's bare address. It has to go now, before that address
  // can belong to another object.
  NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Never through view(): a page laid out before it is shown (a turn does so)
// would load its view here, whose loading makes and shows a zoom view of
// its own, and the one kept here would then get the picture unseen.
const std::shared_ptr<QKPhotoPreviewImageView>& QKPhotoPreviewDetailViewController::scalingImageView() {
  if (!scalingImageView_) {
    // Without a loaded view the frame is empty for now. viewDidLayoutSubviews gives it the page's
    // bounds later.
    scalingImageView_ =
        QKPhotoPreviewImageView::imageViewWithFrame(isViewLoaded() ? view()->bounds() : CGRect{});
    scalingImageView_->setQk_delegate(sharedAs<QKPhotoPreviewDetailViewController>());
  }
  return scalingImageView_;
}

const std::shared_ptr<UILongPressGestureRecognizer>& QKPhotoPreviewDetailViewController::longPressGesture() {
  if (!longPressGesture_) {
    // The page owns the recogniser, so a strong pointer in its block would make a cycle that frees
    // neither.
    std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
    longPressGesture_ = std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
      if (auto self = weak.lock())
        self->_handleLongPressGesture(static_cast<UILongPressGestureRecognizer&>(recognizer));
    });
  }
  return longPressGesture_;
}

void QKPhotoPreviewDetailViewController::_handleLongPressGesture(UILongPressGestureRecognizer& recognizer) {
  // A long press also reports its moves and its end. Taking just the beginning gives the delegate
  // one call for each press.
  if (recognizer.state() != UIGestureRecognizerState::Began) return;
  auto* d = delegate();
  // A delegate has to say that it answers long presses before it is told of one.
  if (d && d->answersLongPress()) d->detailViewController(*this, recognizer);
}

const std::shared_ptr<QKPhotoPreviewProgressButton>& QKPhotoPreviewDetailViewController::orignImageButton() {
  if (!orignImageButton_) {
    std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
    // The button asks the first block for its title whenever it needs one, and tells the second of
    // each change of state. Both do nothing once the page has gone. The 140 x 40 here must agree
    // with layoutOrignImageButton.
    orignImageButton_ = std::make_shared<QKPhotoPreviewProgressButton>(
        CGRect{0, 0, 140, 40}, [weak](int64_t state, double progress) -> std::optional<std::string> {
          auto self = weak.lock();
          return self ? self->orignImageButtonTitle(state, progress) : std::nullopt;
        });
    orignImageButton_->buttonStateChangedBlock = [weak](int64_t state) {
      if (auto self = weak.lock()) self->orignImageButtonStateChanged(state);
    };
    // Hidden from the start: whether the photo has an original to offer is not known until its
    // copy has been checked.
    orignImageButton_->setHidden(true);
  }
  return orignImageButton_;
}

const std::shared_ptr<UILabel>& QKPhotoPreviewDetailViewController::errorLabel() {
  if (!errorLabel_) {
    errorLabel_ = std::make_shared<UILabel>();
    errorLabel_->setFont(UIFont::systemFontOfSize(16));
    errorLabel_->setTextColor(UIColor::whiteColor());
    errorLabel_->setTextAlignment(NSTextAlignment::kCenter);
    // Zero means no limit on the lines, so a long message wraps within the width the layout gives
    // it.
    errorLabel_->setNumberOfLines(0);
    errorLabel_->setText(QKUnity::getLocalizedString(kLimitMessageKey));
    // Stays out of sight until setErrorShown brings it up together with the button below it.
    errorLabel_->setHidden(true);
  }
  return errorLabel_;
}

const std::shared_ptr<UIButton>& QKPhotoPreviewDetailViewController::openOtherButton() {
  if (!openOtherButton_) {
    openOtherButton_ = UIButton::buttonWithType(UIButtonType::Custom);
    openOtherButton_->setTitle(QKUnity::getLocalizedString(kOpenOtherKey), UIControlStateNormal);
    openOtherButton_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    // The parts run from 0 to 1, so each is divided by 255.0, as in 125 / 255.0, about 0.49. Whole
    // numbers would divide to 0.
    openOtherButton_->setTitleColor(UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0, 1), UIControlStateNormal);
    std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
    openOtherButton_->addAction(
        [weak](UIControl&, const UIEvent*) {
          if (auto self = weak.lock()) self->openOtherButtonTaped();
        },
        UIControlEventTouchUpInside);
    openOtherButton_->setHidden(true);
  }
  return openOtherButton_;
}

// An interrupted transfer gets the same title as one not yet started, since a tap begins it anew.
// A photo without a known size leaves the brackets empty.
std::optional<std::string> QKPhotoPreviewDetailViewController::orignImageButtonTitle(int64_t state, double progress) const {
  switch (state) {
    case QKPhotoPreviewProgressButton::kReady:
    case QKPhotoPreviewProgressButton::kInterrupted:
      return QKUnity::getLocalizedString("View original photo") + "(" +
             (photo_ ? photo_->orignImageFileSize().value_or("") : std::string()) + ")";
    case QKPhotoPreviewProgressButton::kAsked: return QKUnity::getLocalizedString("Loading...");
    case QKPhotoPreviewProgressButton::kDownloading: {
      char text[32];
      // The progress is a fraction: 0.4 gives "40.0%", and 0.456 gives "45.6%".
      std::snprintf(text, sizeof text, "%0.1f%%", static_cast<double>(static_cast<float>(progress * 100)));
      return std::string(text);
    }
    case QKPhotoPreviewProgressButton::kFinished: return QKUnity::getLocalizedString("carry out");
    // A state that is not known here has no title.
    default: return std::nullopt;
  }
}

void QKPhotoPreviewDetailViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->setBackgroundColor(UIColor::clearColor());
  // Added first, so that it lies under the button, the label and the link, which would otherwise
  // be covered by the picture.
  view()->addSubview(scalingImageView());
  view()->addSubview(orignImageButton());
  view()->addSubview(errorLabel());
  view()->addSubview(openOtherButton());
  view()->addGestureRecognizer(longPressGesture());
  // Run by hand so that the zoom view and the rest have their frames before the first picture is
  // set.
  viewDidLayoutSubviews();
  if (!photo_) return;
  auto& zoom = scalingImageView();
  zoom->setImage(photo_->defaultImage() ? photo_->defaultImage() : photo_->placeholderImage());
  // A placeholder is not worth zooming. This is turned on again when a real picture has arrived.
  zoom->setZoomEnable(false);
  refreshOrignImageButton();
  // The ring goes up before the request, because a photo may answer within the call. Its hiding
  // would then come before its showing, and the ring would stay.
  QKPhotoPreviewUtil::showProgressViewAtView(view());
  // Also before the request, so that the photo knows how many pixels the page can show when it
  // fetches or decodes.
  askForDisplaySize(1);
  std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
  photo_->requestPreviewImageWithProgress(
      [](const QKPhotoPreviewProgress&) {},
      [weak](const QKPhotoPreviewPhoto::Image& image, const std::optional<Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden first, since both outcomes below need it gone.
        QKPhotoPreviewUtil::hideProgressViewAtView(self->view());
        if (error || !image) {
          // A picture at or over the limit gets its own image, the message and the button to open
          // it elsewhere. Any other failure gets just the error image.
          if (self->photo_->imageSize() >= kLimitBytes) {
            self->scalingImageView()->setImage(self->photo_->limitErrorImage());
            self->setErrorShown(true);
          } else {
            self->scalingImageView()->setImage(self->photo_->errorImage());
          }
          return;
        }
        if (auto* d = self->delegate()) d->detailViewController(*self, self->photo_);
        // From now on a zoom may ask for a sharper picture. Before this there is no preview that
        // could be sharpened.
        self->previewLoaded_ = true;
        self->scalingImageView()->setImage(image);
        self->scalingImageView()->setZoomEnable(true);
        self->setErrorShown(false);
      });
}

// Points times the screen's scale times the zoom gives pixels. A page of 375 x 667 points on a
// screen of scale 2 asks for 750 x 1334 at zoom 1, and for 2250 x 4002 at zoom 3.
void QKPhotoPreviewDetailViewController::askForDisplaySize(double scale) {
  const CGSize size = view()->bounds().size;
  const double pixels = UIScreen::mainScreen().scale() * scale;
  photo_->setDisplayPixelSize(size.width * pixels, size.height * pixels);
}

void QKPhotoPreviewDetailViewController::setErrorShown(bool shown) {
  errorLabel()->setHidden(!shown);
  openOtherButton()->setHidden(!shown);
}

void QKPhotoPreviewDetailViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  const CGRect area = view()->bounds();
  // Reads the field and not the accessor, so that a layout pass makes no zoom view. Work is done
  // just when the size has changed, as a pass that changes nothing should not lay out the zoomed
  // picture again.
  if (scalingImageView_ && scalingImageView_->frame() != area) {
    scalingImageView_->setFrame(area);
    scalingImageView_->relayoutSubViews();
  }
  layoutOrignImageButton();
  // The loading ring was put up before the page had its size.
  for (const auto& subview : view()->subviews())
    if (std::dynamic_pointer_cast<QKPhotoPreviewProgressView>(subview)) subview->setFrame(area);
  // The width is set first, as the text wraps to it: 25 points free on each side, so 325 on a page
  // of 375. An empty page would give a negative width, hence the lower limit of 0.
  errorLabel()->setFrame({25, 0, std::max(0.0, area.width() - 50), 0});
  errorLabel()->sizeToFit();
  // Fitting may have narrowed the label. The full width is put back and the fitted height kept, so
  // that the centred text stays in the middle of the page.
  errorLabel()->setFrame({25, 0, std::max(0.0, area.width() - 50), errorLabel()->frame().height()});
  errorLabel()->setCenter({area.midX(), area.midY() + 70});
  openOtherButton()->sizeToFit();
  const CGRect other = openOtherButton()->frame();
  // Placed from the label's lower edge, so the label has to be laid out first.
  openOtherButton()->setFrame({area.midX() - other.width() / 2, errorLabel()->frame().maxY() + 30, other.width(),
                               other.height()});
}

void QKPhotoPreviewDetailViewController::layoutOrignImageButton() {
  const CGRect area = view()->bounds();
  // Ten points of air above the bottom bar. With a bar of 50 on a page 667 high, the button's top
  // is at 667 - 60 - 40 = 567. The 70 below is half its width.
  const double bottom = 10 + QKPhotoPreviewUtil::bottomBarHeight();
  orignImageButton()->setFrame({area.midX() - 70, area.height() - bottom - 40, 140, 40});
}

void QKPhotoPreviewDetailViewController::relayoutWithSize(CGSize size) {
  // No orientation is given, so it is taken from the shape: wider than high is landscape, and a
  // square counts as portrait.
  relayoutWithSize(size, size.width > size.height ? UIDeviceOrientation::LandscapeLeft : UIDeviceOrientation::Portrait);
  scalingImageView()->relayoutSubViewsWithSize(size);
}

void QKPhotoPreviewDetailViewController::relayoutWithSize(CGSize size, UIDeviceOrientation orientation) {
  scalingImageView()->relayoutSubViewsWithSize(size, orientation);
  layoutOrignImageButton();
}

void QKPhotoPreviewDetailViewController::setOrignImageButtonHidden(bool hidden, bool animated) {
  // A photo that offers no original keeps its button hidden, whatever the bars do.
  if (!orignImageButtonEnable_) return;
  QKPhotoPreviewUtil::setHiddenForView(hidden, orignImageButton(), animated ? 0.3 : 0, nullptr);
}

void QKPhotoPreviewDetailViewController::handleOverlayWillHiddenNotification(const Dictionary& userInfo) {
  auto hidden = userInfo.find("hidden");
  // Without the "hidden" entry there is nothing to follow, and the page stays as it is. A missing
  // "animated" counts as true.
  if (hidden == userInfo.end()) return;
  auto animated = userInfo.find("animated");
  // Remembered even if the button is not enabled yet, because applyOrignImageButton looks at it
  // when the check answers later.
  overlayHidden_ = hidden->second.get<bool>().value_or(false);
  setOrignImageButtonHidden(overlayHidden_,
                            animated == userInfo.end() ? true : animated->second.get<bool>().value_or(true));
}

// The button waits for the photo's copy check: hidden until it answers.
void QKPhotoPreviewDetailViewController::refreshOrignImageButton() {
  if (!photo_) return applyOrignImageButton();
  std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
  photo_->whenLocalCopyChecked([weak] {
    if (auto self = weak.lock()) self->applyOrignImageButton();
  });
}

void QKPhotoPreviewDetailViewController::applyOrignImageButton() {
  orignImageButtonEnable_ = photo_ && photo_->canPreviewOrignImage();
  if (!orignImageButtonEnable_) {
    // Goes straight to the helper, since setOrignImageButtonHidden returns early once the flag is
    // false and would leave the button on screen.
    QKPhotoPreviewUtil::setHiddenForView(true, orignImageButton(), 0.3, nullptr);
    return;
  }
  // The check runs off the main thread: the bars may have shown while it ran,
  // and told the button nothing then.
  if (!overlayHidden_ && orignImageButton()->isHidden()) setOrignImageButtonHidden(false, true);
  // A transfer under way for this photo: the page takes it up again.
  if (photo_->isDonwloadingOrignImage()) _showOrignImage();
}

// Asked means that the user has tapped, which starts the request. Finished looks at the photo
// again, since an original that has arrived may no longer be offered, and the button then fades
// out.
void QKPhotoPreviewDetailViewController::orignImageButtonStateChanged(int64_t state) {
  if (state == QKPhotoPreviewProgressButton::kAsked) return _showOrignImage();
  if (state == QKPhotoPreviewProgressButton::kFinished) refreshOrignImageButton();
}

// Used both for a tap and for taking up a transfer that is already running. The photo itself sees
// to it that no second transfer starts, so the page need not ask which case it is.
void QKPhotoPreviewDetailViewController::_showOrignImage() {
  if (!photo_) return;
  std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
  photo_->requestOrignImageWithProgress(
      [weak](const QKPhotoPreviewProgress& progress) {
        if (auto self = weak.lock()) self->orignImageButton()->setProgress(progress.fractionCompleted());
      },
      [weak](const QKPhotoPreviewPhoto::Image& image, const std::optional<Error>& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error || !image) {
          // Puts the button back to its start, so that the user can try again. The preview stays
          // in the zoom view.
          self->orignImageButton()->reset();
          if (self->photo_->imageSize() >= kLimitBytes) self->setErrorShown(true);
          return;
        }
        // Replaces the preview and clears an error that a failed preview may have left on the
        // page.
        self->scalingImageView()->setImage(image);
        self->scalingImageView()->setZoomEnable(true);
        self->setErrorShown(false);
      });
}

void QKPhotoPreviewDetailViewController::openOtherButtonTaped() {
  if (!photo_) return;
  std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
  // The photo's path depends on the check, so the tap is acted on after its answer. If the check
  // is still running, the menu opens a moment later.
  photo_->whenLocalCopyChecked([weak] {
    if (auto self = weak.lock()) self->openOtherWithCheckedCopy();
  });
}

void QKPhotoPreviewDetailViewController::openOtherWithCheckedCopy() {
  const auto path = photo_ ? photo_->filePath() : std::nullopt;
  // With no file on the device there is nothing to hand over. The original's button is worked as
  // if tapped, so the download starts and shows its progress there, and the link is hidden
  // meanwhile.
  if (!path || path->empty()) {
    orignImageButton()->handleButtonTaped();
    openOtherButton()->setHidden(true);
    return;
  }
  // A path whose file has gone since then ends here without a menu.
  if (!QKUnity::fileExist(*path)) return;
  // Kept in a field, so that the controller lives on after this method returns, while its menu is
  // still open.
  documentViewController_ = UIDocumentInteractionController::interactionControllerWithURL(NSURL::fileURLWithPath(*path));
  documentViewController_->setDelegate(sharedAs<QKPhotoPreviewDetailViewController>());
  (void)documentViewController_->presentOpenInMenuFromRect({}, view(), true);
}

// The page presents the system's preview from itself.
std::shared_ptr<UIViewController> QKPhotoPreviewDetailViewController::documentInteractionControllerViewControllerForPreview(
    UIDocumentInteractionController&) {
  return sharedAs<UIViewController>();
}

// The page does not act on a tap. It passes it to the delegate, which sees the whole previewer.
void QKPhotoPreviewDetailViewController::previewImageView(QKPhotoPreviewImageView&, UITapGestureRecognizer& tap) {
  if (auto* d = delegate()) d->detailViewController(*this, tap);
}

// A zoom past the fit asks the photo for the picture at the zoomed size,
// decoded in the background (up to its full size).
void QKPhotoPreviewDetailViewController::previewImageViewDidZoomBeyondFit(QKPhotoPreviewImageView&, double scale) {
  // Asks only for more than was asked before. After a zoom to 2, going back to 1.5 asks for
  // nothing, while 3 asks again.
  if (!photo_ || !previewLoaded_ || scale <= decodedScale_) return;
  // Set before the answer comes, so that further reports of the same zoom do not ask a second
  // time.
  decodedScale_ = scale;
  askForDisplaySize(scale);
  std::weak_ptr<QKPhotoPreviewDetailViewController> weak = sharedAs<QKPhotoPreviewDetailViewController>();
  photo_->requestSharperImage([weak](const QKPhotoPreviewPhoto::Image& image) {
    auto self = weak.lock();
    // No sharper picture leaves the one on screen as it is.
    if (!self || !image) return;
    // Swapped in at the same place: the zoom view keeps its scale.
    self->scalingImageView()->imageView()->setImage(image);
  });
}
