/*
 * Drives a note editor made of a web page and a native formatting bar, on behalf of the screen
 * returned by noteController(). Taps on the bar become scripts for the page, and the page answers
 * through script results and through requests with schemes of its own. An inserted image first
 * gets a numbered placeholder; its transfer then runs, and the finished file replaces the
 * placeholder under the same id. insertingImageIndex_, images_ and uploadImageIds_ tie these late
 * answers to the right image. Saving sends the counter to the page, reads its HTML back and writes
 * it to disk before the caller is told. Views are built on first use.
 */
#include "notes/note/QKNoteEditorHost.h"

#include <filesystem>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKButtonHelper.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDateHelper.h"
#include "notes/note/PopoverViewController.h"
#include "notes/note/QKNoteResourceHandler.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIKeyboard.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

std::string noteHostText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

constexpr platform::CGFloat kMenuInset = 15;
// The container's left edge while the menu is folded; layoutNoteMenu reads it through menuLeft_,
// and kMenuInset is its counterpart for the open menu.
constexpr platform::CGFloat kFoldedMenuLeft = 150;
// The slot a bar button is centred on. The button itself may be larger, see layoutNoteMenu.
constexpr platform::CGFloat kMenuItemLength = 30;
constexpr platform::CGFloat kPopItemLength = 24;
constexpr platform::CGFloat kPopMargin = 10;
constexpr double kMenuAnimation = 0.25;
// Radians: minus an eighth of a full turn, which puts the plus sign of the open button on its
// diagonal while the menu is open.
constexpr double kOpenRotation = -0.7853971633974483;

// Runs `body` with the host behind a weakly held screen, if it is still there.
template <class Body>
void withNoteHost(const std::weak_ptr<platform::UIViewController>& weak, Body&& body) {
  // The strong pointer lives until body returns, so the screen cannot be destroyed in the middle
  // of the call. A released screen gives a null pointer, the cast of null is null again, and one
  // test covers both a gone screen and one that is no host.
  auto controller = weak.lock();
  if (auto* host = dynamic_cast<QKNoteEditorHost*>(controller.get())) body(*host);
}

// Stays silent when there is no error or its message is absent or empty, so callers can pass on
// whatever they received.
void toastNoteError(const std::shared_ptr<ErrorInfo>& error, const std::shared_ptr<platform::UIView>& view) {
  if (error && error->message && !error->message->empty()) QKHUDHelper::showToastWithMessage(error->message, view);
}

// The usual rotation matrix without translation. For kOpenRotation, a and d are about 0.707, b
// about -0.707 and c about 0.707.
platform::CGAffineTransform noteRotation(double angle) {
  platform::CGAffineTransform t;
  t.a = std::cos(angle);
  t.b = std::sin(angle);
  t.c = -std::sin(angle);
  t.d = std::cos(angle);
  return t;
}

}  // namespace

// Runs before the members are destroyed, so the popover's controller is released while the buttons
// and menus it may point at still exist.
QKNoteEditorHost::~QKNoteEditorHost() { popoverViewController_.reset(); }

// Maps a button's tag to an editing command for the page's current selection. Tags without a
// command of their own, such as those that open a popover, give nullopt, and buttonTaped then runs
// no script.
std::optional<std::string> QKNoteEditorHost::scriptForTag(long tag, bool boldSelected) {
  switch (tag) {
    // boldSelected is the state after the tap, because buttonTaped flips the button first.
    case kBoldTag:
      return boldSelected ? "document.execCommand('Bold','true',null)" : "document.execCommand('Bold','false',null)";
    // execCommand takes HTML font sizes from 1 to 7, not points; the three buttons use 5, 3 and 1.
    case kBigFontTag: return "document.execCommand('FontSize',true,5)";
    case kNormalFontTag: return "document.execCommand('FontSize',true,3)";
    case kSmallFontTag: return "document.execCommand('FontSize',true,1)";
    // These colours repeat the values passed to colorButton below. Change both together, or a
    // button shows one colour and writes another.
    case kBlackTag: return "document.execCommand('ForeColor',false,'#000000')";
    case kRedTag: return "document.execCommand('ForeColor',false,'#FF0000')";
    case kBlueTag: return "document.execCommand('ForeColor',false,'#17E7E3')";
    case kGreenTag: return "document.execCommand('ForeColor',false,'#1FBB08')";
    case kNumberListTag: return "document.execCommand('InsertOrderedList')";
    case kPointListTag: return "document.execCommand('InsertUnorderedList')";
    case kAlignLeftTag: return "document.execCommand('JustifyLeft')";
    case kAlignCenterTag: return "document.execCommand('JustifyCenter')";
    case kAlignRightTag: return "document.execCommand('JustifyRight')";
    default: return std::nullopt;
  }
}

// For callbacks that may come after the screen has closed: capturing this keeps them from
// prolonging its life.
std::weak_ptr<platform::UIViewController> QKNoteEditorHost::weakController() { return noteController(); }

// Null when there is no controller; the HUD and toast calls in this file pass the result on as it
// is.
std::shared_ptr<platform::UIView> QKNoteEditorHost::noteHostView() {
  auto controller = noteController();
  return controller ? controller->view() : nullptr;
}

// Reads the keyboard's final frame and animation time from the notification. A missing entry
// leaves its value at 0, which a caller sees as no keyboard height or no animation.
std::pair<platform::CGFloat, double> QKNoteEditorHost::keyboardHeightAndDuration(
    const platform::NSNotification& notification) {
  platform::CGFloat height = 0;
  double duration = 0;
  const auto& info = notification.userInfo;
  if (auto end = info.find(platform::UIKeyboardFrameEndUserInfoKey); end != info.end()) {
    if (auto frame = end->second.get<platform::CGRect>()) height = frame->size.height;
  }
  if (auto d = info.find(platform::UIKeyboardAnimationDurationUserInfoKey); d != info.end()) {
    duration = d->second.as<double>();
  }
  return {height, duration};
}

// The page ---------------------------------------------------------------------

const std::shared_ptr<platform::UIWebView>& QKNoteEditorHost::webView() {
  // Everything the page needs is attached once, here, so all use of it has to go through this
  // accessor. It also creates resources_, on which _updateReImageWithImageId relies.
  if (!webView_) {
    webView_ = std::make_shared<platform::UIWebView>();
    webView_->setBackgroundColor(platform::UIColor::whiteColor());
    webView_->setOpaque(false);
    // The page, its placeholders and the note's pictures come through the
    // app's own address, never as files.
    auto weak = weakController();
    // The second argument is a function and not a path, because the note's name and parent come
    // from the screen. It holds the screen weakly, as the screen itself owns this handler.
    resources_ = std::make_shared<QKNoteResourceHandler>(
        QKNoteResourceHandler::editorPageFolder(), [weak]() -> std::optional<std::string> {
          auto controller = weak.lock();
          auto* host = dynamic_cast<QKNoteEditorHost*>(controller.get());
          // The name "image" is only a filler to obtain a path; its parent is the note's image
          // folder. A refused path gives no folder.
          auto image = host ? host->_localImagePathWithImageName("image") : std::nullopt;
          if (!image) return std::nullopt;
          return std::filesystem::path(*image).parent_path().string();
        });
    webView_->setURLSchemeHandler(resources_, QKNoteResourceHandler::kScheme);
    if (auto controller = noteController()) {
      // The screen is the delegate, so the page's requests arrive in webView(...) below. The cast
      // gives null if the screen does not implement that interface.
      webView_->setDelegate(std::dynamic_pointer_cast<platform::UIWebViewDelegate>(controller));
    }
  }
  return webView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKNoteEditorHost::saveButton() {
  if (!saveButton_) {
    auto weak = weakController();
    saveButton_ = std::make_shared<platform::UIBarButtonItem>(
        noteHostText(kSaveKey), platform::UIBarButtonItemStyle::Plain,
        [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          withNoteHost(weak, [](QKNoteEditorHost& host) { host.saveButtonTaped(); });
        });
    // Nothing has been edited yet. Inserting an image enables it through setSaveEnabled, and
    // noteSaved disables it again.
    saveButton_->setEnabled(false);
  }
  return saveButton_;
}

// Goes through the accessor, so it also works before the button has been put on screen.
void QKNoteEditorHost::setSaveEnabled(bool enabled) { saveButton()->setEnabled(enabled); }

// Receives the page's callbacks, which come disguised as navigations and are told apart by their
// scheme.
bool QKNoteEditorHost::webView(platform::UIWebView&, const platform::NSURLRequest& request,
                               platform::UIWebViewNavigationType) {
  auto url = request.URL();
  // A request without a URL gets an empty scheme and matches none of the cases, which is why url
  // can be used unchecked in the image case.
  const std::string scheme = url ? url->scheme() : "";
  if (scheme == QKNoteDocument::kKeyUpScheme || scheme == QKNoteDocument::kChangeScheme) {
    // A key press and the editor's own change callback are treated alike: each marks the note as
    // changed.
    changed_ = true;
    noteContentChanged();
  } else if (scheme == QKNoteDocument::kImageScheme) {
    // The id travels as the host part of the address; a missing one becomes an empty id, and the
    // lookup then has to find it among the known images.
    _previewImageWithImageId(url->host().value_or(""));
  }
  // False declines the load for every request, whether or not its scheme was recognised, so the
  // editor is not replaced by another page.
  return false;
}

// The bar ------------------------------------------------------------------------

QKNoteEditorHost::Button& QKNoteEditorHost::barButton(Button& slot, const char* image, const char* other, long tag,
                                                      bool selectedImage) {
  // Fills the given member on first use and returns it afterwards, so the images, tag and action
  // are set once per button.
  if (!slot) {
    slot = std::make_shared<platform::UIButton>();
    qk_setNormalImage(*slot, platform::UIImage::imageNamed(image));
    // The second image has two uses: the selected state for a button that toggles, or a background
    // behind the normal image.
    if (other && selectedImage) qk_setSelectedImage(*slot, platform::UIImage::imageNamed(other));
    if (other && !selectedImage) qk_setNormalBackgroundImage(*slot, platform::UIImage::imageNamed(other));
    slot->setTag(tag);
    auto weak = weakController();
    // The fold and unfold buttons are recognised by image name, since both carry tag 0. Renaming
    // either picture means changing it here too, or its tap would go to buttonTaped and do
    // nothing.
    const bool close = std::string_view(image) == "note_cancel_normal";
    const bool open = std::string_view(image) == "note_plus";
    slot->addAction(
        [weak, close, open](platform::UIControl& sender, const platform::UIEvent*) {
          withNoteHost(weak, [&](QKNoteEditorHost& host) {
            if (close) return host.closeButtonTaped();
            if (open) return host.openButtonTaped();
            host.buttonTaped(static_cast<platform::UIButton&>(sender));
          });
        },
        platform::UIControlEventTouchUpInside);
  }
  return slot;
}

// Like barButton, but for the items inside the popovers: they have a highlight image and no
// special cases, and their tag alone decides the command.
QKNoteEditorHost::Button& QKNoteEditorHost::menuButton(Button& slot, const char* image, const char* highlight,
                                                       long tag) {
  if (!slot) {
    slot = std::make_shared<platform::UIButton>();
    qk_setNormalImage(*slot, platform::UIImage::imageNamed(image));
    qk_setHighlightImage(*slot, platform::UIImage::imageNamed(highlight));
    slot->setTag(tag);
    auto weak = weakController();
    slot->addAction(
        [weak](platform::UIControl& sender, const platform::UIEvent*) {
          withNoteHost(weak, [&](QKNoteEditorHost& host) { host.buttonTaped(static_cast<platform::UIButton&>(sender)); });
        },
        platform::UIControlEventTouchUpInside);
  }
  return slot;
}

// Same scheme for the colour items, which are drawn from an RGB value instead of a picture.
std::shared_ptr<ColorButton>& QKNoteEditorHost::colorButton(std::shared_ptr<ColorButton>& slot, uint32_t rgb,
                                                            long tag) {
  if (!slot) {
    slot = std::make_shared<ColorButton>(rgb);
    slot->setTag(tag);
    auto weak = weakController();
    slot->addAction(
        [weak](platform::UIControl& sender, const platform::UIEvent*) {
          withNoteHost(weak, [&](QKNoteEditorHost& host) { host.buttonTaped(static_cast<platform::UIButton&>(sender)); });
        },
        platform::UIControlEventTouchUpInside);
  }
  return slot;
}

const std::shared_ptr<platform::UIView>& QKNoteEditorHost::noteMenuContainer() {
  if (!noteMenuContainer_) {
    noteMenuContainer_ = std::make_shared<platform::UIView>();
    // Needed for folding: layoutNoteMenu narrows this container while the row inside keeps its
    // width, and the clipping hides what sticks out.
    noteMenuContainer_->setClipsToBounds(true);
  }
  return noteMenuContainer_;
}

const std::shared_ptr<platform::UIView>& QKNoteEditorHost::noteMenuButtonsContainer() {
  if (!noteMenuButtonsContainer_) {
    noteMenuButtonsContainer_ = std::make_shared<platform::UIView>();
    // A light strip, so the bar reads as one over the page.
    noteMenuButtonsContainer_->setBackgroundColor(platform::UIColor::colorWithRed(0.97, 0.97, 0.98));
    noteMenuButtonsContainer_->layer().setCornerRadius(6);
    noteMenuButtonsContainer_->layer().setBorderWidth(1);
    noteMenuButtonsContainer_->layer().setBorderColor(platform::UIColor::colorWithRed(0.88, 0.89, 0.91));
  }
  return noteMenuButtonsContainer_;
}

// The one bar button that stays selected after a tap, hence the selected image and the true at the
// end.
const QKNoteEditorHost::Button& QKNoteEditorHost::boldButton() {
  return barButton(boldButton_, "bold_normal", "bold_highlight", kBoldTag, true);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::fontSizeButton() {
  return barButton(fontSizeButton_, "fontsize_normal", nullptr, kFontSizeTag, false);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::fontColorButton() {
  return barButton(fontColorButton_, "fontcolor_normal", nullptr, kFontColorTag, false);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::typeButton() {
  return barButton(typeButton_, "typesetting_normal", nullptr, kTypeTag, false);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::imageButton() {
  return barButton(imageButton_, "insertimage_normal", nullptr, kImageTag, false);
}
// Tag 0 is enough here, as this button's tap is routed by its image name and its tag is not read.
const QKNoteEditorHost::Button& QKNoteEditorHost::closeButton() {
  return barButton(closeButton_, "note_cancel_normal", nullptr, 0, false);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::openButton() {
  // The false makes the second picture a background, so the plus sign is drawn on top of it.
  auto& button = barButton(openButton_, "note_plus", "note_showbackgroundimage", 0, false);
  return button;
}

// The popover items below differ in slot, pictures and tag alone; the tags are those scriptForTag
// knows.
const QKNoteEditorHost::Button& QKNoteEditorHost::bigFontSizeButtton() {
  return menuButton(bigFont_, "fontsize_3_normal", "fontsize_3_highlight", kBigFontTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::normalFontSizeButtton() {
  return menuButton(normalFont_, "fontsize_2_normal", "fontsize_2_highlight", kNormalFontTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::smallFontSizeButtton() {
  return menuButton(smallFont_, "fontsize_1_normal", "fontsize_1_highlight", kSmallFontTag);
}
const std::shared_ptr<ColorButton>& QKNoteEditorHost::blackFontColorButton() {
  return colorButton(black_, 0x000000, kBlackTag);
}
const std::shared_ptr<ColorButton>& QKNoteEditorHost::redFontColorButton() {
  return colorButton(red_, 0xFF0000, kRedTag);
}
const std::shared_ptr<ColorButton>& QKNoteEditorHost::blueFontColorButton() {
  return colorButton(blue_, 0x17E7E3, kBlueTag);
}
const std::shared_ptr<ColorButton>& QKNoteEditorHost::greenFontColorButton() {
  return colorButton(green_, 0x1FBB08, kGreenTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::numberListTypeButton() {
  return menuButton(numberList_, "typesetting_number_normal", "typesetting_number_highlight", kNumberListTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::pointListTypeButton() {
  return menuButton(pointList_, "typesetting_li_normal", "typesetting_li_highlight", kPointListTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::alignmentLeftButton() {
  return menuButton(alignLeft_, "typesetting_left_normal", "typesetting_left_highlight", kAlignLeftTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::alignmentCenterButton() {
  return menuButton(alignCenter_, "typesetting_center_normal", "typesetting_center_highlight", kAlignCenterTag);
}
const QKNoteEditorHost::Button& QKNoteEditorHost::alignmentRightButton() {
  return menuButton(alignRight_, "typesetting_right_normal", "typesetting_right_highlight", kAlignRightTag);
}

// Built once and shown again on later taps. The frame's width decides the spacing: layoutMenu
// spreads whatever is left between the items.
const std::shared_ptr<platform::UIView>& QKNoteEditorHost::fontSizePopMenuContentView() {
  if (!fontSizeMenu_) {
    fontSizeMenu_ = std::make_shared<platform::UIView>(platform::CGRect{{0, 0}, {130, 24}});
    for (const auto& button : {bigFontSizeButtton(), normalFontSizeButtton(), smallFontSizeButtton()}) {
      fontSizeMenu_->addSubview(button);
    }
    // Must follow the addSubview calls, because layoutMenu places the subviews it finds at that
    // moment.
    layoutMenu(fontSizeMenu_);
  }
  return fontSizeMenu_;
}

const std::shared_ptr<platform::UIView>& QKNoteEditorHost::fontColorPopMenuContentView() {
  if (!fontColorMenu_) {
    // Four items in 170 points: 170 - 20 - 96 leaves 54, so the gaps are 18 and the items start at
    // 10, 52, 94 and 136.
    fontColorMenu_ = std::make_shared<platform::UIView>(platform::CGRect{{0, 0}, {170, 24}});
    for (const auto& button :
         {blackFontColorButton(), redFontColorButton(), blueFontColorButton(), greenFontColorButton()}) {
      fontColorMenu_->addSubview(button);
    }
    layoutMenu(fontColorMenu_);
  }
  return fontColorMenu_;
}

const std::shared_ptr<platform::UIView>& QKNoteEditorHost::typePopMenuContentView() {
  if (!typeMenu_) {
    // Five items in 220 points leave 80 to share, so the gaps are 20.
    typeMenu_ = std::make_shared<platform::UIView>(platform::CGRect{{0, 0}, {220, 24}});
    for (const auto& button : {numberListTypeButton(), pointListTypeButton(), alignmentLeftButton(),
                               alignmentCenterButton(), alignmentRightButton()}) {
      typeMenu_->addSubview(button);
    }
    layoutMenu(typeMenu_);
  }
  return typeMenu_;
}

// Fixed-length items spread evenly between the margins.
void QKNoteEditorHost::layoutMenu(const std::shared_ptr<platform::UIView>& menu) {
  // Works on the subviews in the order they were added, so that order is also the order from left
  // to right.
  const auto& items = menu->subviews();
  const auto size = menu->frame().size;
  const size_t n = items.size();
  // For the font sizes: 130 - 2 * 10 - 3 * 24 = 38 points free, shared by two gaps of 19. The
  // items start at 10, 53 and 96, and the last ends at 120, one margin before the edge.
  const platform::CGFloat free = size.width - 2 * kPopMargin - n * kPopItemLength;
  // A single item has no gap; the test also keeps n - 1 from being zero as a divisor.
  const platform::CGFloat gap = n > 1 ? free / (n - 1) : 0;
  for (size_t i = 0; i < n; ++i) {
    items[i]->setFrame({{kPopMargin + i * (kPopItemLength + gap), 0}, {kPopItemLength, size.height}});
  }
}

// Puts the bar together in its open state. The frames are set later by layoutNoteMenu, which needs
// the six buttons to be in the row already.
void QKNoteEditorHost::buildNoteMenu(const std::shared_ptr<platform::UIView>& host, bool hidden) {
  host->addSubview(noteMenuContainer());
  noteMenuContainer()->addSubview(noteMenuButtonsContainer());
  // The order fixes the places from left to right and leaves the close button last, at the right
  // end, where the open button will lie over it.
  for (const auto& button :
       {boldButton(), fontSizeButton(), fontColorButton(), typeButton(), imageButton(), closeButton()}) {
    noteMenuButtonsContainer()->addSubview(button);
  }
  // Added to the host and not to the container, so that it stays visible when the container fades
  // out and narrows.
  host->addSubview(openButton());
  openButton()->setHidden(true);
  noteMenuContainer()->setHidden(hidden);
  noteMenuOpened_ = true;
  menuLeft_ = kMenuInset;
}

// Lays the bar along the lower edge of the page. It reads menuLeft_, so the same code serves the
// open and the folded menu, and an animation has only to change that value and lay out again.
void QKNoteEditorHost::layoutNoteMenu(const platform::CGRect& hostBounds, const platform::CGRect& pageFrame, bool pad) {
  const platform::CGFloat barHeight = pad ? 60 : 45;
  const platform::CGFloat side = pad ? 45 : 30;
  const platform::CGFloat bottom = pageFrame.origin.y + pageFrame.size.height;
  // With a host 320 points wide this gives 290 when open and 155 when folded (320 - 15 - 150); it
  // is held at 0 for hosts narrower than the insets.
  const platform::CGFloat width = std::max<platform::CGFloat>(0, hostBounds.size.width - kMenuInset - menuLeft_);
  noteMenuContainer()->setFrame({{menuLeft_, bottom - barHeight}, {width, barHeight}});
  // The row keeps its place while the container narrows: the clipping
  // wipes the buttons away from the left.
  const platform::CGFloat rowWidth = std::max<platform::CGFloat>(0, pageFrame.size.width - 2 * kMenuInset);
  // The offset cancels the container's own shift. For a page at x = 0 it is 0 when open and 15 -
  // 150 = -135 when folded, so on screen the row starts at 15 either way.
  noteMenuButtonsContainer()->setFrame({{pageFrame.origin.x + kMenuInset - menuLeft_, 0}, {rowWidth, barHeight}});
  const auto& items = noteMenuButtonsContainer()->subviews();
  const size_t n = items.size();
  // A page 320 points wide gives a row of 290. Six slots of 30 leave 110, so the gaps are 22 and
  // the slots start at 0, 52, 104, 156, 208 and 260.
  const platform::CGFloat gap = n > 1 ? (rowWidth - n * kMenuItemLength) / (n - 1) : 0;
  for (size_t i = 0; i < n; ++i) {
    // The last term centres the button on its slot: 0 for a side of 30, and -7.5 for the 45 of a
    // pad, where the button reaches beyond its slot equally on both sides.
    const platform::CGFloat x = i * (kMenuItemLength + gap) + (kMenuItemLength - side) / 2;
    items[i]->setFrame({{x, (barHeight - side) / 2}, {side, side}});
  }
  // The open button over the close button's place, 3 points higher.
  const auto close = closeButton()->frame();
  // The frame is relative to the row, so the row's place on screen is added. In the 320-point
  // example the centre is 15 + 260 + 15 = 290.
  const platform::CGFloat closeCenterX = pageFrame.origin.x + kMenuInset + close.origin.x + close.size.width / 2;
  const platform::CGFloat closeCenterY = bottom - barHeight / 2;
  const platform::CGFloat openSide = pad ? 45 : side;
  openButton()->setFrame({{closeCenterX - openSide / 2, closeCenterY - 3 - openSide / 2}, {openSide, openSide}});
}

// The common end of all taps except folding and unfolding: popover buttons open their menu, the
// image button its sheet, and the rest run a command in the page.
void QKNoteEditorHost::buttonTaped(platform::UIButton& sender) {
  const long tag = sender.tag();
  // Has to come before the script is chosen, as scriptForTag is given the new state.
  if (tag == kBoldTag) sender.setSelected(!sender.isSelected());
  switch (tag) {
    case kFontSizeTag: return _showPopoverWithContentView(fontSizePopMenuContentView(), fontSizeButton());
    case kFontColorTag: return _showPopoverWithContentView(fontColorPopMenuContentView(), fontColorButton());
    case kTypeTag: return _showPopoverWithContentView(typePopMenuContentView(), typeButton());
    case kImageTag: return _handleImageButtonTaped(imageButton());
    default: break;
  }
  // Gives nothing for an unknown tag, so such a tap has no effect.
  if (auto script = scriptForTag(tag, sender.isSelected())) webView()->evaluateJavaScript(*script);
}

// Sets the end values of the unfolding animation. menuLeft_ is a plain number and moves nothing
// until the host is laid out again, so callers follow this with a layout.
void QKNoteEditorHost::_resetToOpened() {
  openButton()->setAlpha(0);
  closeButton()->setAlpha(1);
  noteMenuContainer()->setAlpha(1);
  openButton()->setTransform(noteRotation(kOpenRotation));
  menuLeft_ = kMenuInset;
}

// The mirror image of _resetToOpened: each property set there is set here too. Keep the two in
// step, or a fold followed by an unfold leaves something behind.
void QKNoteEditorHost::_resetToclosed() {
  openButton()->setAlpha(1);
  openButton()->setTransform(platform::CGAffineTransform::identity());
  closeButton()->setAlpha(0);
  noteMenuContainer()->setAlpha(0);
  menuLeft_ = kFoldedMenuLeft;
}

void QKNoteEditorHost::_openNoteMenuAnimated(bool) {
  // Already open: without this, a second call would animate from the same state and touch the
  // hidden flags again.
  if (noteMenuOpened_) return;
  noteMenuOpened_ = true;
  // Shown before the fade starts, since a hidden view would not be seen fading in. The open button
  // is hidden after the fade for the same reason.
  closeButton()->setHidden(false);
  auto weak = weakController();
  platform::UIView::animateWithDuration(
      kMenuAnimation,
      [this] {
        _resetToOpened();
        // Laying out inside the block is what animates the new frames; left to the next layout
        // pass, they would jump.
        if (auto view = noteHostView()) view->setNeedsLayout(), view->layoutIfNeeded();
      },
      [weak](bool) { withNoteHost(weak, [](QKNoteEditorHost& host) { host.openButton()->setHidden(true); }); });
}

// Folds the menu, with the two buttons in exchanged roles: the open button is shown before the
// fade and the close button is hidden after it.
void QKNoteEditorHost::_closeNoteMenuAnimated(bool) {
  if (!noteMenuOpened_) return;
  noteMenuOpened_ = false;
  openButton()->setHidden(false);
  auto weak = weakController();
  platform::UIView::animateWithDuration(
      kMenuAnimation,
      [this] {
        _resetToclosed();
        if (auto view = noteHostView()) view->setNeedsLayout(), view->layoutIfNeeded();
      },
      [weak](bool) { withNoteHost(weak, [](QKNoteEditorHost& host) { host.closeButton()->setHidden(true); }); });
}

// Hides the whole menu or brings it back. Hiding leaves it folded, so enabling it later shows the
// open button alone: the container is no longer hidden, but its alpha is still 0.
void QKNoteEditorHost::_setNoteMenuEnable(bool enable) {
  if (enable) {
    noteMenuContainer()->setHidden(false);
    openButton()->setHidden(false);
    return;
  }
  // Folding has to come first, because it shows the open button, which the lines after it then
  // hide.
  _closeNoteMenuAnimated(true);
  noteMenuContainer()->setHidden(true);
  openButton()->setHidden(true);
}

void QKNoteEditorHost::startWriting() {
  // The caret first: the page's view then tells whether its text has the keyboard.
  webView()->evaluateJavaScript(QKNoteDocument::kFocusScript);
  (void)webView()->pageView()->becomeFirstResponder();
}

// Shows a menu in a popover that points at the tapped button.
void QKNoteEditorHost::_showPopoverWithContentView(const std::shared_ptr<platform::UIView>& content,
                                                   const Button& target) {
  auto controller = noteController();
  if (!controller) return;
  auto menu = std::make_shared<PopoverViewController>(content, target);
  // Lets go of the previous popover's controller before taking the new one, which the member then
  // keeps for as long as the popover is used.
  popoverViewController_.reset();
  popoverViewController_ = menu->popoverPresentationController();
  popoverViewController_->setSourceView(target);
  // The target's own bounds, because the rectangle is read in the coordinates of the source view
  // set just before.
  popoverViewController_->setSourceRect(target->bounds());
  popoverViewController_->setDelegate(std::dynamic_pointer_cast<platform::UIPopoverPresentationControllerDelegate>(controller));
  popoverViewController_->setPresentedViewController(menu);
  controller->presentViewController(menu, true);
}

// The bridge ----------------------------------------------------------------------

void QKNoteEditorHost::_insertPlaceholderImageBeforeUploadImage(std::function<void(const std::string&)> inserted) {
  // Takes the next image number, puts a loading picture into the page under that id and then hands
  // the id to the caller. The page answers later, so anything that needs the id belongs in the
  // callback. If the screen has gone by then, the callback is not run.
  auto weak = weakController();
  webView()->evaluateJavaScript(QKNoteDocument::kNextImageSuffixScript, [weak, inserted](const std::string& value) {
    withNoteHost(weak, [&](QKNoteEditorHost& host) {
      // Never below a number this screen already handed out, whatever the page says.
      const int64_t counter = std::max(QKNoteDocument::leadingInteger(value), host.insertingImageIndex_);
      host.insertingImageIndex_ = counter + 1;
      const std::string imageId = QKNoteDocument::imageId(host.insertingImageIndex_);
      // Sent before the caller gets the id, so the placeholder is requested ahead of any update
      // meant for it.
      host.webView()->evaluateJavaScript(QKNoteDocument::insertImageScript(imageId));
      // The document was changed by a script and not by typing, so the change is recorded here
      // without waiting for a callback from the page.
      host.changed_ = true;
      host.setSaveEnabled(true);
      host._updateNextImageSuffix();
      if (inserted) inserted(imageId);
    });
  });
}

void QKNoteEditorHost::_updateNextImageSuffix() {
  // Sends the last number used, not the next one: the insertion above adds the 1 after reading it
  // back.
  webView()->evaluateJavaScript(QKNoteDocument::setNextImageSuffixScript(insertingImageIndex_));
}

// Gives the image with this id a new picture and a new reference. With an empty id there is no
// script, and then no file is opened to the page either.
void QKNoteEditorHost::_updateReImageWithImageId(const std::string& imageId,
                                                 const std::optional<std::string>& imagePath,
                                                 const std::optional<std::string>& imageSrc) {
  if (auto script = QKNoteDocument::updateImageScript(imageId, imagePath, imageSrc)) {
    // A leading slash marks a file on disk, which the resource handler must be told to serve
    // before the page asks for it. Names such as the error picture belong to the page's own
    // resources and need no permission.
    if (imagePath && !imagePath->empty() && imagePath->front() == '/') {
      // Called for its side effect: the accessor creates resources_, which the next line
      // dereferences.
      webView();
      resources_->allowImageFile(*imagePath);
    }
    webView()->evaluateJavaScript(*script);
  }
}

// Nullopt when the server path or path type is refused, so callers have to test it before writing
// or showing a file.
std::optional<std::string> QKNoteEditorHost::_localImagePathWithImageName(const std::string& imageName) const {
  return QKNoteDocument::localImagePath(noteParentFileModel(), noteName(), imageName);
}

std::string QKNoteEditorHost::_remoteImagePathWithImageName(const std::string& imageName) const {
  return QKNoteDocument::remoteImagePath(noteParentFileModel(), noteName(), imageName);
}

// Without a match both lookups answer with the last number handed out, so with several transfers
// running an image has to be in images_ to be found reliably.
std::string QKNoteEditorHost::_imageIdWithTaskId(const std::optional<std::string>& taskId) const {
  return QKNoteDocument::imageIdWithTaskId(images_, taskId, insertingImageIndex_);
}

std::string QKNoteEditorHost::_imageIdWithFileModel(const File& file) const {
  return QKNoteDocument::imageIdWithFileModel(images_, file, insertingImageIndex_);
}

// Images ------------------------------------------------------------------------------

void QKNoteEditorHost::_handleImageButtonTaped(const Button& sender) {
  // Asks where the picture should come from and starts the matching picker.
  auto controller = noteController();
  if (!controller) return;
  auto sheet = qk_actionSheetControllerWithTitle(noteHostText(kFromDiskKey), "", noteHostText(kCancelKey),
                                                 std::nullopt,
                                                 {noteHostText(kFromDiskKey), noteHostText(kFromAlbumKey)});
  auto weak = weakController();
  const long first = qk_firstOtherButtonIndex(sheet);
  qk_showInViewController(sheet, controller, sender, [weak, first](const auto&, const auto&, long index) {
    withNoteHost(weak, [&](QKNoteEditorHost& host) {
      // The indexes follow the order of the titles given above: first the disk, then the album.
      // Cancelling matches neither and does nothing.
      if (index == first) {
        auto chooser = QKMediator::sharedInstance().service<QKFileSelectionViewControllerProtocol>();
        if (!chooser) return;
        chooser->setSelectionType(QKFileSelectionViewControllerProtocol::kChoosePicture);
        // The choice comes back through
        // fileSelectionViewControllerDidDismissedWithSelectedFileModel.
        chooser->setDelegate(std::dynamic_pointer_cast<QKFileSelectionViewControllerDelegate>(host.noteController()));
        QKMNavigator::sharedInstance().presentService(std::dynamic_pointer_cast<platform::Object>(chooser),
                                                      host.noteController(), true, true, nullptr);
      } else if (index == first + 1) {
        host._selectLocalAlbumImage();
      }
    });
  });
}

// Opens the photo album with the screen as delegate; the result arrives in the picker callback
// below.
void QKNoteEditorHost::_selectLocalAlbumImage() {
  auto controller = noteController();
  if (!controller) return;
  auto picker = std::make_shared<platform::UIImagePickerController>();
  picker->setSourceType(platform::UIImagePickerControllerSourceType::SavedPhotosAlbum);
  picker->setAllowsEditing(true);
  picker->setDelegate(std::dynamic_pointer_cast<platform::UIImagePickerControllerDelegate>(controller));
  controller->presentViewController(picker, true);
}

// Turns the picked photo into bytes, looks up when it was taken and passes both to
// didPickAlbumImage. Anything that is not an image is ignored, and the picker closes in every
// case.
void QKNoteEditorHost::imagePickerControllerDidFinishPickingMediaWithInfo(platform::UIImagePickerController& picker,
                                                                          const platform::Dictionary& info) {
  // A missing key and a value that is no string both read as an empty text.
  auto text = [&](const char* key) {
    auto found = info.find(key);
    auto value = found == info.end() ? std::nullopt : found->second.get<std::string>();
    return value.value_or("");
  };
  auto found = info.find(platform::UIImagePickerControllerOriginalImage);
  // The full picture as taken, never the crop.
  auto image = found == info.end() ? nullptr : found->second.get<std::shared_ptr<platform::UIImage>>().value_or(nullptr);
  if (text(platform::UIImagePickerControllerMediaType) == "public.image" && image) {
    auto data = platform::UIImagePNGRepresentation(*image);
    const bool png = !data.empty();
    // The fallback when no PNG could be made, at full quality. The png flag remembers which was
    // used, because the file's extension has to fit its bytes.
    if (!png) data = platform::UIImageJPEGRepresentation(*image, 1.0);
    auto weak = weakController();
    if (!data.empty()) {
      platform::UIImagePickerController::photoForReferenceURL(
          text(platform::UIImagePickerControllerReferenceURL),
          [weak, data, png](const std::optional<std::filesystem::path>& photo) {
            if (!photo) return;  // the album refused it
            std::optional<std::chrono::system_clock::time_point> captured;
            // The time is read from the album's file, as the bytes encoded above come from the
            // decoded picture. Without readable data captured stays empty, and didPickAlbumImage
            // uses the present time.
            if (auto exif = QKFileHelper::exifDataOfImageAtPath(photo->string())) {
              auto taken = exif->find("DateTimeOriginal");
              auto when = taken == exif->end() ? std::nullopt : taken->second.get<std::string>();
              if (when) captured = qk_dateWithString(*when, "yyyy:MM:dd HH:mm:ss");
            }
            withNoteHost(weak, [&](QKNoteEditorHost& host) { host.didPickAlbumImage(data, png, captured); });
          });
    }
  }
  // Does not wait for the photo lookup, whose callback has its own copy of the data.
  picker.dismissViewControllerAnimated(true);
}

// Stores the photo in the note's local image folder, inserts a placeholder and then starts the
// upload. The file is written first, so a failed write leaves no placeholder in the note.
void QKNoteEditorHost::didPickAlbumImage(const std::vector<uint8_t>& data, bool png,
                                         std::optional<std::chrono::system_clock::time_point> captured) {
  // The name has a resolution of one second, which is why it still has to be made unique below.
  const std::string stem = qk_stringWithFormat(captured.value_or(std::chrono::system_clock::now()), "yyyyMMddHHmmss");
  const std::string ext = png ? "png" : "jpg";
  // Asks for a path with the plain name just to learn the folder, or that the path is refused; the
  // real name is chosen once the folder is known.
  auto folderProbe = _localImagePathWithImageName(stem + "." + ext);
  if (!folderProbe) return;
  // Two photos of one second get their own names, here and on the server.
  const std::string name =
      QKNoteDocument::uniqueImageName(std::filesystem::path(*folderProbe).parent_path().string(), stem, ext);
  auto path = _localImagePathWithImageName(name);
  if (!path || !QKFileHelper::writeFileAtPath(*path, platform::Value(data))) {
    QKHUDHelper::showToastWithMessage(noteHostText("The picture does not exist."), noteHostView());
    return;
  }
  auto weak = weakController();
  const std::string local = *path;
  _insertPlaceholderImageBeforeUploadImage([weak, local](const std::string& imageId) {
    withNoteHost(weak, [&](QKNoteEditorHost& host) {
      // uploadNoteImage finds the id again by this path. Say photo A got IMAGE_4 and photo B gets
      // IMAGE_5 before A's folders are ready: A's upload still fills IMAGE_4, where the last
      // number handed out would point to B.
      host.uploadImageIds_[local] = imageId;
      // The upload waits for the folders, as they are its destination on the server.
      host.createImageFolderWithCompletion([weak, local] {
        withNoteHost(weak, [&](QKNoteEditorHost& again) { again.uploadImageWithFilePath(local); });
      });
    });
  });
}

// Inserts a picture that is already on the server. A missing file and one the user may not
// download give the same message, before anything is put into the note.
void QKNoteEditorHost::fileSelectionViewControllerDidDismissedWithSelectedFileModel(
    QKFileSelectionViewControllerProtocol&, const File& file) {
  if (!file || !QKPriviligeHelper::canDownloadWithModel(file)) {
    QKHUDHelper::showToastWithMessage(noteHostText(kCannotInsertKey), noteHostView());
    return;
  }
  // A strong reference, unlike in the album path: the screen stays alive until the placeholder and
  // folder callbacks are done with it.
  auto controller = noteController();
  _insertPlaceholderImageBeforeUploadImage([controller, file](const std::string& imageId) {
    auto* host = dynamic_cast<QKNoteEditorHost*>(controller.get());
    if (!host) return;
    // The placeholder's id stays with this image, whatever comes between.
    auto entry = file->qk_copy();
    // Recorded before the download starts, so that its answer can be matched to this id.
    host->images_[imageId] = entry;
    host->createImageFolderWithCompletion([controller, entry] {
      if (auto* again = dynamic_cast<QKNoteEditorHost*>(controller.get())) again->_downloadImageWithFileModel(entry);
    });
  });
}

// Fetches the server's current record of an image and continues with that one. Records read from a
// note carry no rights, so downloading and previewing both go through here first. On failure then
// is not called and the user gets a message.
void QKNoteEditorHost::withServersRecordOf(const File& file,
                                           std::function<void(QKNoteEditorHost&, const File&)> then) {
  if (!file) return;
  auto controller = noteController();
  // Captures file by value on purpose: the reference may point into images_, and the loop below
  // overwrites that very entry while still comparing against it.
  auto answered = [controller, file, then](const File& record, const std::shared_ptr<ErrorInfo>& error) {
    auto* host = dynamic_cast<QKNoteEditorHost*>(controller.get());
    if (!host) return;
    if (!record) {
      // Clears a loading indicator that may be showing; the success path leaves it to the next
      // step.
      QKHUDHelper::hideHUDLoadingInView(host->noteHostView());
      if (error && error->message && !error->message->empty()) toastNoteError(error, host->noteHostView());
      else QKHUDHelper::showToastWithMessage(noteHostText("The picture does not exist."), host->noteHostView());
      return;
    }
    // Compares identity and not content, and replaces the note's record so that later lookups by
    // neid and hash see the server's values.
    for (auto& [id, entry] : host->images_) {
      if (entry == file) entry = record;
    }
    then(*host, record);
  };
  auto facade = userFacade();
  // With a neid the server reports success and an error; without one the other request answers
  // with a record or null, and null leads to the general message.
  if (file->neid && !file->neid->empty()) {
    facade->requestMetaDataOfFileModel(file, [answered](bool success, const File& record,
                                                        const std::shared_ptr<ErrorInfo>& error) {
      answered(success ? record : nullptr, error);
    });
  } else {
    facade->requestMetaDataForFileModel(file, [answered](const File& record) { answered(record, nullptr); });
  }
}

// Refreshes the record first, so the transfer starts from the server's data and not from what the
// note said.
void QKNoteEditorHost::_downloadImageWithFileModel(const File& given) {
  withServersRecordOf(given, [](QKNoteEditorHost& host, const File& file) { host.downloadServersImage(file); });
}

// Downloads the original picture and puts it in place of its placeholder. The callback can come
// several times, and just the finished, successful call updates the page.
void QKNoteEditorHost::downloadServersImage(const File& file) {
  auto transfers = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  if (!transfers || !file) return;
  auto controller = noteController();
  transfers->addPreviewOriginImageTransmissionWithFileModel(
      file, [controller, file](bool succeeded, bool finished, const auto&, bool,
                               const std::optional<std::string>& localPath, const std::shared_ptr<ErrorInfo>& error,
                               const std::shared_ptr<QKFileListModel>& model) {
        auto* host = dynamic_cast<QKNoteEditorHost*>(controller.get());
        if (!host) return;
        // Tested before finished, so a failure is reported whichever value that flag has.
        if (!succeeded) {
          QKHUDHelper::hideHUDLoadingInView(host->noteHostView());
          toastNoteError(error, host->noteHostView());
          return;
        }
        if (!finished) return;
        // Prefers the record the transfer hands back and falls back to the one it was started
        // with.
        const File record = model ? model : file;
        // The id is found by neid and hash in images_, where withServersRecordOf has just stored
        // the server's record.
        host->_updateReImageWithImageId(host->_imageIdWithFileModel(record), localPath,
                                        _imageVantorSrcWithFileModel(record));
      });
}

// Opens the image tapped in the page. An id that is unknown or has no record is ignored, as the id
// comes from the document.
void QKNoteEditorHost::_previewImageWithImageId(const std::string& imageId) {
  auto found = images_.find(imageId);
  if (found == images_.end() || !found->second) return;
  withServersRecordOf(found->second, [](QKNoteEditorHost& host, const File& record) {
    auto preview = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
    if (!preview) return;
    record->fileState = 5;
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(record);
    request->previewMode = 1;
    // The preview gets all images of the note, not just the tapped one. This runs after the tapped
    // entry was replaced, so the list holds its fresh record.
    for (const auto& [id, entry] : host.images_) request->fileModels.push_back(entry);
    preview->previewFileWithRequest(request, nullptr);
  });
}

void QKNoteEditorHost::createImageFolderWithCompletion(std::function<void()>) {}

void QKNoteEditorHost::uploadImageWithFilePath(const std::string&) {}

// Creates the two server folders for a note's images, the shared one and the note's own inside it.
// For a note "Plan" in /A/B these are "/A/B/vanhalnote images" and "/A/B/vanhalnote
// images/Plan.vanhalnote images".
void QKNoteEditorHost::createNoteImageFolders(bool privateEdition, std::function<void()> completion) {
  auto facade = userFacade();
  // Offline, or without a parent folder, it ends before the first request and completion is not
  // run.
  if (!facade->isConnectionAvailable()) return;
  const File parent = noteParentFileModel();
  if (!parent) return;
  const std::string first = QKNoteDocument::remoteImagesFolder(parent);
  const std::string second = QKNoteDocument::remoteNoteImagesFolder(parent, noteName());
  auto makeFolder = [facade, parent, privateEdition](const std::string& path, std::function<void()> next) {
    // The answer's content is not looked at, so the chain goes on whatever the server replied
    // about the folder.
    auto answered = [next](const std::shared_ptr<EntryResponse>&) { next(); };
    // The two editions use different requests: this one names the parent by its neid as pid, the
    // other puts that neid into the file part.
    if (privateEdition) {
      QKNetWork::FolderUnderParent folder{.file = {.path = path,
                                                       .pathType = parent->pathType,
                                                       .from = std::string(parent->from),
                                                       .prefixNeid = parent->prefix_neid,
                                                       .nsid = parent->nsid},
                                              .pid = parent->neid};
      facade->newFolderWithPathType(folder, answered);
    } else {
      QKNetWork::FolderInDataCenter folder{.file = {.path = path,
                                                        .pathType = parent->pathType,
                                                        .from = std::string(parent->from),
                                                        .prefixNeid = parent->prefix_neid,
                                                        .neid = parent->neid},
                                               .dcId = std::string()};
      facade->newFolderWithPathTypeNeidDcId(folder, answered);
    }
  };
  // Held until both answers: the folders are the image's way in.
  auto controller = noteController();
  // Nested and not started side by side, because the second folder lies inside the first.
  makeFolder(first, [makeFolder, second, completion, controller] {
    makeFolder(second, [completion, controller] {
      (void)QKFileHelper::createDirectoriesForPath(QKNoteDocument::localCameraImagesFolder());
      // Reached after both answers and after the local camera folder was asked for. An empty
      // completion is allowed.
      if (completion) completion();
    });
  });
}

// Uploads a local picture into the note's server folder and then updates its placeholder, to the
// finished picture or to the error picture.
void QKNoteEditorHost::uploadNoteImage(const std::string& path, bool privateEdition) {
  auto transfers = QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>();
  const File parent = noteParentFileModel();
  if (!transfers || !parent) return;
  QKHUDHelper::showHUDLoadingInView(noteHostView());
  // A copy, because its path is changed below and the parent record is still needed for other
  // images.
  auto target = parent->qk_copy();
  const std::string name = std::filesystem::path(path).filename().string();
  // The upload wants the folder, so the file name is added to obtain the full remote path and then
  // taken off again.
  target->filePath = std::filesystem::path(_remoteImagePathWithImageName(name)).parent_path().string();
  // Both fields have to change: the folder helpers read fileName before filePath, and the old name
  // would still mean the parent folder.
  target->fileName = target->filePath;
  auto controller = noteController();
  // The placeholder this upload fills: the id handed out for it.
  std::string imageId = QKNoteDocument::imageId(insertingImageIndex_);
  // The number above is the fallback for a path that didPickAlbumImage did not register.
  if (auto found = uploadImageIds_.find(path); found != uploadImageIds_.end()) imageId = found->second;
  transfers->addUploadFileWithPath(
      path, target,
      [controller, privateEdition, imageId](bool succeeded, bool finished, const auto&, bool,
                                            const std::optional<std::string>&, const std::shared_ptr<ErrorInfo>& error,
                                            const std::shared_ptr<QKFileListModel>& model) {
        auto* host = dynamic_cast<QKNoteEditorHost*>(controller.get());
        if (!host) return;
        // Progress calls end here, so the loading indicator stays until the upload finishes or
        // fails.
        if (succeeded && !finished) return;
        QKHUDHelper::hideHUDLoadingInView(host->noteHostView());
        if (!succeeded) {
          toastNoteError(error, host->noteHostView());
          // The image stays in the note with the error picture and an empty reference, so the
          // failure is visible at its place in the text.
          host->_updateReImageWithImageId(imageId, QKNoteDocument::kLoadErrorImageName, "");
          return;
        }
        if (!model) return;
        // Takes the name from the server's record, which need not be the one that was sent.
        const std::string uploaded = std::filesystem::path(model->filePath.value_or("")).filename().string();
        if (privateEdition) QKRecordLogHelper::recordLogWithType(31, model);
        host->_updateReImageWithImageId(imageId, host->_localImagePathWithImageName(uploaded),
                                        _imageVantorSrcWithFileModel(model));
      });
}

// Saving -------------------------------------------------------------------------------

void QKNoteEditorHost::writeNoteDocument(
    std::function<void(const std::optional<std::string>& path, const std::string& html)> written) {
  // Reads the page's HTML and writes it to the note's local file, then reports once through
  // written, which must be callable. The path is nullopt if the write failed. The loading
  // indicator stays on after a success, as the caller still has work to do; noteSaved and
  // noteSaveFailed take it away.
  QKHUDHelper::showHUDLoadingInView(noteHostView());
  // Sent before the HTML is read, so the saved document holds the current image counter and a
  // later session does not hand out a used id again.
  _updateNextImageSuffix();
  auto weak = weakController();
  webView()->evaluateJavaScript(QKNoteDocument::kInnerHTMLScript, [weak, written](const std::string& html) {
    withNoteHost(weak, [&](QKNoteEditorHost& host) {
      auto path = host.noteSavePath();
      platform::Error error;
      if (!path || !QKFileHelper::writeFileAtPath(*path, platform::Value(html), &error)) {
        // Nothing goes up that was not written whole.
        QKHUDHelper::hideHUDLoadingInView(host.noteHostView());
        QKHUDHelper::showToastWithMessage(path ? error.message : noteHostText("Invalid path"), host.noteHostView());
        return written(std::nullopt, html);
      }
      written(path, html);
    });
  });
}

// Ends a save that succeeded. Takes the html that was written, since the page may have changed
// since then.
void QKNoteEditorHost::noteSaved(const std::string& html) {
  QKHUDHelper::hideHUDLoadingInView(noteHostView());
  setSaveEnabled(false);
  setSavedDocument(html);
  QKHUDHelper::showToastWithMessage(noteHostText(kSavedKey), noteHostView());
}

// Leaves the save button as it is, so the user can try again.
void QKNoteEditorHost::noteSaveFailed(const std::shared_ptr<ErrorInfo>& error) {
  QKHUDHelper::hideHUDLoadingInView(noteHostView());
  toastNoteError(error, noteHostView());
}

// Runs leave at once when nothing has changed, otherwise asks first.
void QKNoteEditorHost::confirmLeavingNote(std::function<void()> leave, std::function<void()> save) {
  auto controller = noteController();
  if (!changed_ || !controller) return leave();
  auto alert = qk_alertControllerWithTitle(noteHostText(kUnsavedTitleKey), "", noteHostText(kCancelKey),
                                           noteHostText(kDiscardKey), {noteHostText(kSaveKey)});
  const long discard = qk_destructiveButtonIndex(alert);
  const long saveIndex = qk_firstOtherButtonIndex(alert);
  // Discard leaves and save saves; cancelling matches neither index, so the user stays in the
  // note.
  qk_showInViewController(alert, controller, [leave, save, discard, saveIndex](const auto&, const auto&, long index) {
    if (index == discard) leave();
    if (index == saveIndex) save();
  });
}
