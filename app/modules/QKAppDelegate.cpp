/*
 * Stores the running application and its launch options in the mediator's shared context, runs the
 * base delegate's launch step, then builds the key window and gives it the launch screen as its
 * root.
 */
#include "app/modules/QKAppDelegate.h"

#include "app/debug/QKMonkeyHelper.h"
#include "app/framework/QKMContext.h"
#include "app/framework/QKMediator.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKLaunchImageViewControllerProtocol.h"

QK_CLASS(QKAppDelegate, QKMAppDelegate);

bool QKAppDelegate::applicationDidFinishLaunchingWithOptions(platform::UIApplication& application,
                                                             const platform::Dictionary& options) {
  auto& mediator = QKMediator::sharedInstance();
  auto& context = *mediator.context();
  context.application = application.sharedAs<platform::UIApplication>();
  context.launchOptions = options;
  context.environment = 0;

  application.setStatusBarHidden(false, platform::UIStatusBarAnimation::Fade);
  application.setStatusBarOrientation(platform::UIInterfaceOrientation::Portrait);

  // The context has to be filled before this call: the modules' set-up reads the launch options
  // and the application from it. The window does not exist yet at this point.
  QKMAppDelegate::applicationDidFinishLaunchingWithOptions(application, options);

  auto window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen().bounds());
  window->setBackgroundColor(platform::UIColor::whiteColor());
  setWindow(window);
  window->makeKeyAndVisible();

  auto launch = mediator.service<QKLaunchImageViewControllerProtocol>();
  if (launch) launch->setLaunchOptions(options);
  // The service is known only by its protocol, so the cast asks whether it is also a view
  // controller. A missing service casts to null too, and the window then gets no root here.
  if (auto screen = std::dynamic_pointer_cast<platform::UIViewController>(launch)) {
    window->setRootViewController(screen);
    if (monkeyHelper_) monkeyHelper_->showPawsWithWindow(window);
  }
  return true;
}
