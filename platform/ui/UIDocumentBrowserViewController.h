#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIBarButtonItem;
class UIDocumentBrowserViewController;
class UINavigationBar;
class UINavigationItem;

// Where the documents come from: the desktop's own file chooser once the
// display backend installs one, else the headless chooser, which records
// what it was asked and waits for a test to answer. Main thread only.
class UIDocumentChooser {
 public:
  struct Request {
    std::string title;
    bool allowsMultiple = false;
  };
  // The chosen files' paths; none when the person cancelled.
  using Completion = std::function<void(std::vector<std::string> paths)>;

  virtual ~UIDocumentChooser() = default;
  // Opens the chooser; the completion runs once, on the main queue.
  virtual void choose(const Request& request, Completion completion) = 0;
  // Closes an open chooser; its completion runs as for a cancel.
  virtual void cancel() = 0;

  static UIDocumentChooser& current();
  // The display backend's chooser; nullptr brings the headless one back.
  static void install(std::shared_ptr<UIDocumentChooser> chooser);
};

// The chooser without a desktop: it keeps the request and the completion
// until a test answers.
class UIHeadlessDocumentChooser : public UIDocumentChooser {
 public:
  void choose(const Request& request, Completion completion) override;
  void cancel() override;

  static UIHeadlessDocumentChooser& shared();
  // The request of the chooser open now; none while none is.
  const std::optional<Request>& openRequest() const { return open_; }
  // The test's answer to the open chooser: files chosen, or none (cancel).
  // Answers whether one was open.
  bool answer(std::vector<std::string> paths);

 private:
  std::optional<Request> open_;
  Completion completion_;
};

class UIDocumentBrowserViewControllerDelegate {
 public:
  virtual ~UIDocumentBrowserViewControllerDelegate() = default;
  virtual void documentBrowserDidPickDocumentURLs(
      UIDocumentBrowserViewController& browser,
      const std::vector<std::shared_ptr<NSURL>>& urls) = 0;
};

// The document browser: a screen with a bar of its own (its trailing
// buttons on the right) that, once shown, opens the document chooser. Files
// chosen go to the delegate as file URLs; a cancelled chooser dismisses the
// screen, and a screen that goes away closes its chooser. Main thread only.
class UIDocumentBrowserViewController : public UIViewController {
  QK_OBJECT(UIDocumentBrowserViewController)

 public:
  UIDocumentBrowserViewController();
  ~UIDocumentBrowserViewController() override;

  bool allowsDocumentCreation() const { return allowsDocumentCreation_; }
  void setAllowsDocumentCreation(bool allows) { allowsDocumentCreation_ = allows; }
  bool allowsPickingMultipleItems() const { return allowsPickingMultipleItems_; }
  void setAllowsPickingMultipleItems(bool allows) { allowsPickingMultipleItems_ = allows; }
  void setDelegate(std::weak_ptr<UIDocumentBrowserViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::vector<std::shared_ptr<UIBarButtonItem>>& additionalTrailingNavigationBarButtonItems() const;
  void setAdditionalTrailingNavigationBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items);
  const std::shared_ptr<UINavigationBar>& browserBar() const { return bar_; }
  // Whether the chooser is open now.
  bool isChoosing() const { return choosing_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void chosen(std::vector<std::string> paths);

  bool allowsDocumentCreation_ = true;
  bool allowsPickingMultipleItems_ = false;
  bool choosing_ = false;
  bool chosenOnce_ = false;
  std::weak_ptr<UIDocumentBrowserViewControllerDelegate> delegate_;
  std::shared_ptr<UINavigationBar> bar_;
  std::shared_ptr<UINavigationItem> barItem_;
};

}  // namespace platform
