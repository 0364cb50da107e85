#include "shell/QKFirstPageViewController.h"

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "shell/QKSetting.h"

QK_CLASS(QKFirstPageViewController, platform::UIViewController);

namespace {

constexpr double kButtonHeight = 44;
constexpr double kButtonInset = 40;
constexpr double kButtonGap = 16;
constexpr double kBottomGap = 60;

std::string localized(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::shared_ptr<platform::UIButton> makeButton(const char* titleKey, uint32_t background) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(localized(titleKey), platform::UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), platform::UIControlStateNormal);
  button->setBackgroundColor(platform::UIColor::colorWithRed(((background >> 16) & 0xFF) / 255.0,
                                                             ((background >> 8) & 0xFF) / 255.0,
                                                             (background & 0xFF) / 255.0));
  return button;
}

}  // namespace

const std::shared_ptr<platform::QRCodeReaderViewController>& QKFirstPageViewController::reader() {
  static const std::shared_ptr<platform::QRCodeReaderViewController> reader = [] {
    auto made = std::make_shared<platform::QRCodeReaderViewController>();
    made->setModalPresentationStyle(platform::UIModalPresentationStyle::FormSheet);
    return made;
  }();
  return reader;
}

std::optional<std::string> QKFirstPageViewController::acceptedServerAddress(
    const std::string& text) {
  const std::string address = qk_trimWhiteSpaceAndNewline(text);
  if (address.empty()) return std::nullopt;
  auto url = platform::NSURL::URLWithString(address);
  if (!url) return std::nullopt;
  std::string scheme = url->scheme();
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return std::nullopt;
  auto host = url->host();
  if (!host || host->empty()) return std::nullopt;
  return address;
}

void QKFirstPageViewController::viewDidLoad() {
  platform::UIViewController::viewDidLoad();
  handling_ = false;
  auto& root = *view();
  root.setBackgroundColor(platform::UIColor::whiteColor());
  bgImageView_ = std::make_shared<platform::UIImageView>();
  bgImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
  bgImageView_->setImage(platform::UIImage::imageNamed(kBackgroundImageName));
  root.addSubview(bgImageView_);

  qrCodeBtn_ = makeButton("scan qr code", 0x2C7DF1);
  std::weak_ptr<QKFirstPageViewController> weak = sharedAs<QKFirstPageViewController>();
  qrCodeBtn_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->actionScanQRCode();
      },
      platform::UIControlEventTouchUpInside);
  root.addSubview(qrCodeBtn_);

  manmualSetBtn_ = makeButton("manual setting", 0x637282);
  manmualSetBtn_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->actionManuallySet();
      },
      platform::UIControlEventTouchUpInside);
  root.addSubview(manmualSetBtn_);
}

void QKFirstPageViewController::viewDidLayoutSubviews() {
  platform::UIViewController::viewDidLayoutSubviews();
  if (!bgImageView_) return;
  const auto bounds = view()->bounds();
  bgImageView_->setFrame(bounds);
  const double width = bounds.width() - 2 * kButtonInset;
  const double manualTop = bounds.height() - kBottomGap - kButtonHeight;
  manmualSetBtn_->setFrame({kButtonInset, manualTop, width, kButtonHeight});
  qrCodeBtn_->setFrame(
      {kButtonInset, manualTop - kButtonGap - kButtonHeight, width, kButtonHeight});
}

void QKFirstPageViewController::showAlert(const std::string& message, AlertTag tag) {
  auto alert = std::make_shared<platform::UIAlertView>(
      "", message, sharedAs<QKFirstPageViewController>(), std::nullopt,
      std::vector<std::string>{localized("determine")});
  alert->setTag(tag);
  alert->show();
}

void QKFirstPageViewController::actionScanQRCode() {
  showAlert(localized("Please refer to the web version of the client offline page prompt, open "
                      "two-dimensional code that contains configuration information can be "
                      "scanned."),
            kTagScanHint);
}

void QKFirstPageViewController::actionManuallySet() {
  showAlert(localized("Go to Settings check address tip"), kTagManualHint);
}

void QKFirstPageViewController::alertViewClickedButtonAtIndex(
    const std::shared_ptr<platform::UIAlertView>& alertView, long buttonIndex) {
  if (!alertView) return;
  auto delegate = delegate_.lock();
  switch (alertView->tag()) {
    case kTagScanHint: {
      auto& reader = QKFirstPageViewController::reader();
      reader->setDelegate(sharedAs<QKFirstPageViewController>());
      presentViewController(reader, true, [] { std::puts(""); });
      break;
    }
    case kTagNotReadable:
    case kTagNoServerAddress:
      handling_ = false;
      break;
    case kTagConfirmAddress: {
      // Button 0 is the cancel button: nothing is stored.
      auto address = std::exchange(pendingAddress_, std::nullopt);
      if (buttonIndex == 0 || !address) {
        handling_ = false;
        break;
      }
      QKSetting::setSettingServerAddressVersionPrivate(*address);
      showAlert(localized("Configuration successful! You can use the account to log"), kTagStored);
      break;
    }
    case kTagStored:
      handling_ = false;
      if (delegate) delegate->closeFreshGuideAction();
      break;
    case kTagManualHint:
      if (delegate) delegate->closeFreshGuideAction();
      break;
    default:
      break;
  }
}

void QKFirstPageViewController::readerDidScanResult(platform::QRCodeReaderViewController& reader,
                                                    const std::string& result) {
  // Any JSON value, a bare number too; no exception for a text that is none.
  const Json parsed = Json::parse(result, nullptr, false);
  const std::optional<Json> json =
      parsed.is_discarded() ? std::nullopt : std::optional<Json>(parsed);
  reader.dismissViewControllerAnimated(true);
  if (handling_) return;
  handling_ = true;
  if (!json) {
    showAlert(localized("You scan two-dimensional code does not contain server configuration "
                        "information, please follow the correct page prompt"),
              kTagNotReadable);
    return;
  }
  std::optional<std::string> address;
  if (json->is_object()) {
    auto host = json->find("host");
    if (host != json->end() && host->is_string()) {
      address = acceptedServerAddress(host->get<std::string>());
    }
  }
  if (!address) {
    showAlert(localized("You scan two-dimensional code does not contain server configuration "
                        "information, please follow the correct page prompt"),
              kTagNoServerAddress);
    return;
  }
  // The user sees the address, and a warning for plain http, before it is
  // stored.
  pendingAddress_ = address;
  std::string message = localized("Confirm the server address") + "\n" + *address;
  if (auto url = platform::NSURL::URLWithString(*address);
      url && url->scheme() != "https" && url->scheme() != "HTTPS") {
    message += "\n" + localized("Plain http address warning");
  }
  auto alert = std::make_shared<platform::UIAlertView>(
      "", message, sharedAs<QKFirstPageViewController>(), localized("cancel"),
      std::vector<std::string>{localized("determine")});
  alert->setTag(kTagConfirmAddress);
  alert->show();
}

void QKFirstPageViewController::readerDidCancel(platform::QRCodeReaderViewController& reader) {
  reader.dismissViewControllerAnimated(true);
}
