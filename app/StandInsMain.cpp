// The app with a stand-in for the screen the program does not hold yet: the
// web container. The launch tests start it as they
// would start the app; everything else is the app's own.

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMediator.h"
#include "app/modules/QKAppRun.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"

namespace {

// In place of a page, this screen shows the address it was given as text. It keeps the address,
// the bar style and the handlers, and accepts the title, the cookie setting and popBack without
// doing anything.
class WebStandIn : public platform::UIViewController, public virtual QKWebViewControllerProtocol {
  QK_OBJECT(WebStandIn)

 public:
  std::string currentVersion() const override { return "Default"; }
  std::shared_ptr<platform::NSURL> requestURL() const override { return url_; }
  void setRequestURL(std::shared_ptr<platform::NSURL> url) override { url_ = std::move(url); }
  long navBarStyle() const override { return style_; }
  void setNavBarStyle(long style) override { style_ = style; }
  void setNavBarTitle(std::optional<std::string>) override {}
  void setShareUserCookies(bool) override {}
  void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) override {
    // The list shares ownership of the handlers, so they live at least as long as the screen.
    handlers_.push_back(handler);
  }
  void popBack() override {}
  void viewDidLoad() override {
    platform::UIViewController::viewDidLoad();
    auto label = std::make_shared<platform::UILabel>();
    // The address is read once, when the view loads: one set later doesn't change the label, and a
    // missing one leaves it empty.
    label->setText(url_ ? url_->absoluteString() : std::string());
    label->setFrame({20, 100, 335, 30});
    view()->addSubview(label);
  }

 private:
  std::shared_ptr<platform::NSURL> url_;
  long style_ = -1;
  std::vector<std::shared_ptr<QKBaseWebViewHandler>> handlers_;
};

}  // namespace

// The class is entered under its name, which main looks up as a string, so the two spellings must
// agree.
QK_CLASS(WebStandIn, platform::UIViewController, QKWebViewControllerProtocol);

int main(int argc, char** argv) {
  // The binding is made before the app runs, so that the first screen to ask for a web container
  // already gets this one.
  auto& mediator = QKMediator::sharedInstance();
  mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed("QKWebViewControllerProtocol"),
                                       platform::Runtime::classNamed("WebStandIn"));
  return QKAppRun::run(argc, argv);
}
