#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comments/model/QKCommentProtocols.h"
#include "foundation/util/QKListingPages.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISearchBar.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseTableViewCell.h"
#include "ui/screens/QKBaseTableViewController.h"

// A row of the mention lists: the user's letter picture ("ALL" for the
// "@all" entry), name and e-mail.
class QKCommentUserTableViewCell : public QKBaseTableViewCell, public virtual QKUserContextClient {
  QK_OBJECT(QKCommentUserTableViewCell)

 public:
  explicit QKCommentUserTableViewCell(
      std::shared_ptr<const QKUserContext> context,
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  static std::string reuseIdentifier() { return reuseIdentifierFor<QKCommentUserTableViewCell>(); }
  static platform::CGFloat heightForCellWithObj(const platform::ObjectPtr&) { return 60; }

  // A QKCommentUser or a QKCommentUserModel; anything else is ignored.
  void updateCellWithObj(const platform::ObjectPtr& object) override;
  const platform::ObjectPtr& commentUser() const { return commentUser_; }
  const std::shared_ptr<platform::UILabel>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::UILabel>& emailLabel() const { return emailLabel_; }
  const std::shared_ptr<platform::UIImageView>& avatarImageView() const { return avatarImageView_; }

 protected:
  void placeSubViews() override;

 private:
  bool isAllEntry() const;

  platform::ObjectPtr commentUser_;
  std::shared_ptr<platform::UIImageView> avatarImageView_ = std::make_shared<platform::UIImageView>();
  std::shared_ptr<platform::UILabel> nameLabel_ = std::make_shared<platform::UILabel>();
  std::shared_ptr<platform::UILabel> emailLabel_ = std::make_shared<platform::UILabel>();
};

// The users a search of the picker found: the loaded users filtered while
// typing (type 1), or the server's answer to the search key (type 2).
class QKCommentUserSearchResultViewController
    : public QKBaseTableViewController,
      public virtual QKCommentUserSearchResultViewControllerProtocol,
      public virtual QKUserContextClient {
  QK_OBJECT(QKCommentUserSearchResultViewController)

 public:
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  void setDidSelectedUserBlock(UserBlock block) override { didSelectedUserBlock_ = std::move(block); }
  int64_t resultType() const override { return resultType_; }
  void showFilteredUsers(const std::vector<platform::ObjectPtr>& users) override;
  void searchUserWithKeywords(const std::string& keywords) override;
  const std::vector<platform::ObjectPtr>& searchedUsers() const override { return searchedUsers_; }
  const std::string& searchKeywords() const { return searchKeywords_; }

  void prepare() override;
  void didStartLoadMoreIsComplete(bool complete) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 60;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  // The server search of the edition: the first page, or the next one.
  void requestLatestSearchedUsers() { requestSearchedUsers(true); }
  void requestPreviousSearchedUsers() { requestSearchedUsers(false); }
  virtual void requestSearchedUsers(bool first);
  void reloadView();

  std::shared_ptr<QKFileListModel> fileModel_;
  UserBlock didSelectedUserBlock_;
  // The private deployment's search counts pages from 0, the public
  // cloud's from 1.
  QKListingPages pages_{20, 0};
  int64_t resultType_ = 0;
  std::string searchKeywords_;
  std::vector<platform::ObjectPtr> searchedUsers_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKCommentUserSearchResultViewControllerVersionPrivate : public QKCommentUserSearchResultViewController {
  QK_OBJECT(QKCommentUserSearchResultViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  explicit QKCommentUserSearchResultViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommentUserSearchResultViewController(context) {}
};

// The public cloud's search: pages from 1, each as long as the page size
// while more may come.
class QKCommentUserSearchResultViewControllerVersionPublic : public QKCommentUserSearchResultViewController {
  QK_OBJECT(QKCommentUserSearchResultViewControllerVersionPublic)

 public:
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "VersionPublic"; }

 protected:
  void requestSearchedUsers(bool first) override;

 public:
  explicit QKCommentUserSearchResultViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommentUserSearchResultViewController(context) {}
};

// The mention picker of the private deployment: the "@all" entry, then
// the users who may comment on the file, 20 a page. A choice is checked
// (oneself and the caller's veto on the device, the right to comment by
// the server) before the picker closes and hands the user back.
class QKCommentSelectUserViewController : public QKBaseTableViewController,
                                          public virtual QKCommentSelectUserViewControllerProtocol,
                                          public platform::UISearchBarDelegate,
                                          public virtual QKUserContextClient {
  QK_OBJECT(QKCommentSelectUserViewController)

 public:
  static constexpr int64_t listPageSize = 20;  // users a page

  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "Default"; }

  const std::shared_ptr<QKFileListModel>& fileModel() const override { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  void setDidSelectUserBlock(UserBlock block) override { didSelectUserBlock_ = std::move(block); }
  void setCanSelectUserBlock(CanSelectBlock block) override { canSelectUserBlock_ = std::move(block); }

  const std::vector<platform::ObjectPtr>& listUsers() const { return listUsers_; }
  int64_t listPageIndex() const { return listPages_.pageIndex(); }
  const std::shared_ptr<platform::UISearchBar>& searchBar() const { return searchBar_; }
  const std::shared_ptr<QKCommentUserSearchResultViewController>& resultViewController();

  // What the search field does: each change filters the loaded users by
  // name, ignoring case; the search key asks the server.
  void updateSearchResultsWithText(const std::string& typed);
  void searchButtonClicked();
  // Cancel ends the search: the results go and the list shows again.
  void endSearch();

  void searchBarTextDidBeginEditing(platform::UISearchBar& bar) override;
  void searchBarTextDidChange(platform::UISearchBar& bar, const std::string& text) override;
  void searchBarSearchButtonClicked(platform::UISearchBar& bar) override;
  void searchBarCancelButtonClicked(platform::UISearchBar& bar) override;

  virtual void selectTheUser(const platform::ObjectPtr& user);

  void prepare() override;
  void didStartLoadMoreIsComplete(bool complete) override;
  void didReloadData() override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(
      platform::UITableView& table,
      const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&,
                                                     const platform::NSIndexPath&) override {
    return 60;
  }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                        const platform::NSIndexPath& path) override;

 protected:
  // The first page of the edition's list, and the next one.
  virtual void requestLatestUsers();
  virtual void requestPreviousUsers();
  void reloadView();
  // Closes the picker, then hands the user back.
  void _popViewWithSelectedUser(const platform::ObjectPtr& user);
  void _popWithCompletion(std::function<void()> completion);
  // The loaded users whose names hold the words, to the results screen.
  void showFilterResultWithKeywords(const std::string& keywords);

  std::shared_ptr<QKFileListModel> fileModel_;
  UserBlock didSelectUserBlock_;
  CanSelectBlock canSelectUserBlock_;
  std::shared_ptr<platform::UISearchBar> searchBar_;
  std::shared_ptr<QKCommentUserSearchResultViewController> resultViewController_;
  // Counted as the search's pages are.
  QKListingPages listPages_{listPageSize, 0};
  int64_t loadedCount_ = 0;
  std::vector<platform::ObjectPtr> listUsers_;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKCommentSelectUserViewControllerVersionPrivate : public QKCommentSelectUserViewController {
  QK_OBJECT(QKCommentSelectUserViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 public:
  explicit QKCommentSelectUserViewControllerVersionPrivate(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommentSelectUserViewController(context) {}
};

// The public cloud's picker: "@all" and the file's members from page 1, in
// pages that end the list when shorter than asked; a choice closes at once
// (the caller's veto aside), the server checking the mention when it comes.
class QKCommentSelectUserViewControllerVersionPublic : public QKCommentSelectUserViewController {
  QK_OBJECT(QKCommentSelectUserViewControllerVersionPublic)

 public:
  void initWithParams(const platform::Dictionary& params);
  std::string currentVersion() const override { return "VersionPublic"; }
  void selectTheUser(const platform::ObjectPtr& user) override;

 protected:
  void requestLatestUsers() override;
  void requestPreviousUsers() override;

 public:
  explicit QKCommentSelectUserViewControllerVersionPublic(
      std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKCommentSelectUserViewController(context) {}
};
