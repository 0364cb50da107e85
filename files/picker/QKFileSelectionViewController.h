/*
 * Declares the chooser and two edition subclasses that differ from it in the name returned by
 * currentVersion. The protected overrides are the answers that the base class's browsing asks for;
 * several of them depend on selectionType_ or on the titles. Set the type first, then any custom
 * titles, and present the screen last, because setting the type replaces the titles.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "files/picker/QKFileMoveViewController.h"
#include "files/picker/QKFileSelectionViewControllerProtocol.h"

// The location chooser: browses like the destination picker, but carries
// nothing out; it hands the folder shown (or, for a note, the picture
// tapped) to its delegate and closes. Both editions behave the same.
// Main thread.
class QKFileSelectionViewController : public QKFileMoveViewController,
                                      public virtual QKFileSelectionViewControllerProtocol {
  QK_OBJECT(QKFileSelectionViewController)

 public:
  // The lookup's parameters: "selectionType", when given.
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  // Stores the text only; prepare reads it, so a later call leaves the title already shown
  // unchanged.
  void setNavigationTitle(std::string title) override { navigationTitle_ = std::move(title); }
  void setBreadcrumbRootTitle(std::string title) override { breadCrumbTitle_ = std::move(title); }
  void setConformButtonTitle(std::string title) override { conformTitle_ = std::move(title); }
  long selectionType() const override { return selectionType_; }
  // Also sets the titles of the type.
  void setSelectionType(long type) override;
  // Held weakly: the opener must keep its delegate alive, or the answer is dropped without a sign.
  void setDelegate(std::weak_ptr<QKFileSelectionViewControllerDelegate> delegate) override {
    delegate_ = std::move(delegate);
  }
  // Null until prepare has made the button.
  const std::shared_ptr<platform::UIBarButtonItem>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::UIButton>& confirmButton() const { return moveOrCopyButton(); }

  void prepare() override;
  void moveOrCopyButtonTaped() override;  // confirm
  void createDirButtonTaped() override;

 protected:
  std::optional<std::pair<std::string, std::string>> titleAndActionKeys() const override;
  std::string rootItemTitle() const override { return breadCrumbTitle_; }
  std::string listingContentType() const override;
  bool sendsZeroNeid() const override { return true; }
  bool keepsRowsAfterListingError() const override { return true; }
  // A page of 20 rows or more offers a further one; 19 or fewer ends the list.
  bool offersMoreAfterNextPage(size_t pageRows) const override { return pageRows > 19; }
  bool actionAllowedOn(const FileRecord& folder) const override;
  void folderRowTapped(const FileRecord& record) override;

 private:
  void answer(const FileRecord& record);

  // The type in force before any call to setSelectionType; the titles that belong to it are not
  // filled in here.
  long selectionType_ = kChooseFolder;
  std::string navigationTitle_;
  std::string breadCrumbTitle_;
  std::string conformTitle_ = "mobile";
  std::weak_ptr<QKFileSelectionViewControllerDelegate> delegate_;
  std::shared_ptr<platform::UIBarButtonItem> cancelButton_;

 public:
  // QKUserContextClient is a virtual base, so the most derived class constructs it. Each subclass
  // must therefore name it again with the context, since the initialiser here is skipped when a
  // subclass is built.
  explicit QKFileSelectionViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileMoveViewController(context) {}
};

class QKFileSelectionViewControllerVersionPrivate : public QKFileSelectionViewController {
  QK_OBJECT(QKFileSelectionViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  explicit QKFileSelectionViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileSelectionViewController(context) {}
};

class QKFileSelectionViewControllerVersionPublic : public QKFileSelectionViewController {
  QK_OBJECT(QKFileSelectionViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 public:
  explicit QKFileSelectionViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileSelectionViewController(context) {}
};
