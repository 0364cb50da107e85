#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class QKScrollPageController;
class QKScrollPageSegmentTitleView;

// What a child of a scroll page may hear; every member optional.
class QKScrollPageControllerContentSubViewControllerDelegate {
 public:
  virtual ~QKScrollPageControllerContentSubViewControllerDelegate() = default;
  // Declared for the children; never sent.
  virtual bool hasAlreadyLoaded() { return false; }
  // Once, the first time the child's page is shown; answer false when not handled.
  virtual bool viewDidLoadedForIndex(unsigned long) { return false; }
  virtual void viewWillAppearForIndex(unsigned long) {}
  virtual void viewDidAppearForIndex(unsigned long) {}
  virtual void viewWillDisappearForIndex(unsigned long) {}
  virtual void viewDidDisappearForIndex(unsigned long) {}
};

using QKScrollPageChild = std::shared_ptr<platform::Object>;

// Every member is required but answered by default as an empty source.
class QKScrollPageControllerDataSource {
 public:
  virtual ~QKScrollPageControllerDataSource() = default;
  // Declared; never asked.
  virtual unsigned long numberOfChildViewControllers() { return 0; }
  // View controllers or views, one per page.
  virtual std::optional<std::vector<QKScrollPageChild>> childViewControllersOfContentView() = 0;
  virtual std::optional<std::vector<std::string>> titlesOfSegmentView() = 0;
};

// Every member optional.
class QKScrollPageControllerDelegate {
 public:
  virtual ~QKScrollPageControllerDelegate() = default;
  // The badge of a title: nil leaves it as it is. A delegate that does not
  // answer hides every badge, which the default answer (the number NO) does.
  virtual platform::Value badgeValueForTitleIndex(unsigned long) { return platform::Value(false); }
  virtual void generatedTitleView(QKScrollPageSegmentTitleView&, unsigned long) {}
  virtual void childViewController(QKScrollPageControllerContentSubViewControllerDelegate&,
                                   unsigned long) {}
  // The controller argument is always nullptr: the page is known by child and index.
  virtual void scrollPageControllerChildViewControllerWillAppearForIndex(QKScrollPageController*,
                                                                         platform::Object&,
                                                                         unsigned long) {}
  virtual void scrollPageControllerChildViewControllerDidAppearForIndex(QKScrollPageController*,
                                                                        platform::Object&,
                                                                        unsigned long) {}
  virtual void scrollPageControllerChildViewControllerWillDisappearForIndex(
      QKScrollPageController*,
      platform::Object&,
      unsigned long) {}
  virtual void scrollPageControllerChildViewControllerDidDisappearForIndex(
      QKScrollPageController*,
      platform::Object&,
      unsigned long) {}
};

// The controller, as its content view sees it.
class QKScrollPageContentViewDelegate : public QKScrollPageControllerDelegate {
 public:
  virtual void scrollWithProgress(double, unsigned long /*from*/, unsigned long /*to*/) {}
  virtual void scrolToIndex(unsigned long) {}
};
