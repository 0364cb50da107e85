/*
 * Lets the writer of a comment choose whom to mention, from a paged list of the people who may
 * comment on the file. Typing in the search bar filters the people already loaded, while the
 * search key asks the server; both show in a results screen laid over the list. Requests follow
 * one pattern: QKListingPages gives a ticket, and a reply changes the rows if its ticket is still
 * current. A chosen row goes through selectTheUser, which checks it, leaves the screen and hands
 * the user to didSelectUserBlock_. The public-cloud subclasses use another request, count pages
 * from 1 and check less.
 */
#include "comments/QKCommentSelectUserViewController.h"

#include <algorithm>

#include "app/framework/QKMediator.h"
#include "comments/model/QKCommentUserModel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UINavigationController.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "transport/QKCommentUser.h"
#include "ui/screens/QKBaseBackViewController.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKImageViewHelper.h"

QK_CLASS(QKCommentUserTableViewCell, QKBaseTableViewCell);
QK_CLASS(QKCommentUserSearchResultViewController, QKBaseTableViewController,
         QKCommentUserSearchResultViewControllerProtocol)
    .method("initWithParams:", &QKCommentUserSearchResultViewController::initWithParams);
QK_CLASS(QKCommentSelectUserViewController, QKBaseTableViewController,
         QKCommentSelectUserViewControllerProtocol)
    .method("initWithParams:", &QKCommentSelectUserViewController::initWithParams)
    .method("setFileModel:", &QKCommentSelectUserViewController::setFileModel);
QK_CLASS(QKCommentSelectUserViewControllerVersionPrivate, QKCommentSelectUserViewController);
// The public class registers an initWithParams: of its own, because its pages count from 1; the
// private class adds nothing to the base.
QK_CLASS(QKCommentSelectUserViewControllerVersionPublic, QKCommentSelectUserViewController)
    .method("initWithParams:", &QKCommentSelectUserViewControllerVersionPublic::initWithParams);
QK_CLASS(QKCommentUserSearchResultViewControllerVersionPrivate, QKCommentUserSearchResultViewController);
QK_CLASS(QKCommentUserSearchResultViewControllerVersionPublic, QKCommentUserSearchResultViewController)
    .method("initWithParams:", &QKCommentUserSearchResultViewControllerVersionPublic::initWithParams);

namespace comment_picker {
namespace {

std::string pickerText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Shows nothing for a missing or empty message, so the callers can pass on an error's text without
// looking at it.
void pickerToast(const std::optional<std::string>& message, const std::shared_ptr<platform::UIView>& view) {
  if (message && !message->empty()) QKHUDHelper::showToastWithMessage(message, view);
}

// Rows hold one of two unrelated types: QKCommentUser from the file's comment list and
// QKCommentUserModel from the public cloud. Row and filter both take the name from here, so they
// agree on it; another type, or a user without a name, gives an empty string.
std::string nameOf(const platform::ObjectPtr& user) {
  if (auto u = std::dynamic_pointer_cast<QKCommentUser>(user)) return u->userName.value_or("");
  if (auto m = std::dynamic_pointer_cast<QKCommentUserModel>(user)) return m->userName.value_or("");
  return "";
}

// Turns the users into plain object pointers, the form in which both screens keep their rows. No
// list at all is treated as an empty page.
std::vector<platform::ObjectPtr> objectsOf(const std::optional<QKNetWork::CommentUsers>& users) {
  std::vector<platform::ObjectPtr> out;
  for (const auto& user : users.value_or(QKNetWork::CommentUsers())) out.push_back(user);
  return out;
}

// The rows' own separators.
platform::UIColor pickerLineColor() {
  return platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4);
}

// Load-more is offered while more may come, else the list is complete.
void pickerOfferMore(QKBaseTableViewController& screen, bool more) {
  if (more) return screen.usePullToLoadMore();
  screen.setLoadComplete(true);
  screen.loadMoreCompleted();
}

// The public cloud's member page: the users of its "contents"; none for a
// reply of another shape.
std::vector<platform::ObjectPtr> membersOf(const std::shared_ptr<HttpResponse>& response) {
  std::vector<platform::ObjectPtr> out;
  // Checked step by step, since a reply may lack a body, an object or the array; each of these
  // ends as an empty page and not as an exception.
  if (!response || !response->responseObject) return out;
  const Json& reply = *response->responseObject;
  if (!reply.is_object() || !reply.contains("contents") || !reply["contents"].is_array()) return out;
  for (const auto& item : reply["contents"]) {
    // An entry that gives no user is left out, so the size the callers work with is that of the
    // users made, not of the entries received.
    if (auto user = QKCommentUserModel::convertCommentUserModelWithDic(item)) out.push_back(user);
  }
  return out;
}

}  // namespace
}  // namespace comment_picker

using comment_picker::membersOf;
using comment_picker::pickerLineColor;
using comment_picker::pickerOfferMore;
using comment_picker::nameOf;
using comment_picker::objectsOf;
using comment_picker::pickerText;
using comment_picker::pickerToast;
using platform::NSIndexPath;

// The row ---------------------------------------------------------------------

QKCommentUserTableViewCell::QKCommentUserTableViewCell(std::shared_ptr<const QKUserContext> context,
                                                       platform::UITableViewCellStyle style,
                                                       std::string reuseIdentifier)
    : QKUserContextClient(std::move(context)),
      QKBaseTableViewCell(style, std::move(reuseIdentifier)) {
  nameLabel_->setFont(platform::UIFont::systemFontOfSize(15));
  nameLabel_->setTextColor(qk_colorWithRGB(0x282E3D));
  emailLabel_->setFont(platform::UIFont::systemFontOfSize(12));
  emailLabel_->setTextColor(qk_colorWithRGB(0x929CA9));
  // The frames are not set here: they depend on the user shown and are placed with each update.
  contentView()->addSubview(avatarImageView_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(emailLabel_);
}

// Looks at commentUser_, so the answer is right once the row has been given its user. A row
// without one counts as an ordinary user.
bool QKCommentUserTableViewCell::isAllEntry() const {
  if (auto u = std::dynamic_pointer_cast<QKCommentUser>(commentUser_)) return u->isDefaultAllUser();
  if (auto m = std::dynamic_pointer_cast<QKCommentUserModel>(commentUser_)) return m->isDefaultAllUser();
  return false;
}

// Fills the row from either user type. An object of another type is ignored, and a reused row then
// keeps what it showed before.
void QKCommentUserTableViewCell::updateCellWithObj(const platform::ObjectPtr& object) {
  auto user = std::dynamic_pointer_cast<QKCommentUser>(object);
  auto model = std::dynamic_pointer_cast<QKCommentUserModel>(object);
  if (!user && !model) return;
  // Has to be stored before the steps below, since isAllEntry() and placeSubViews() read it.
  commentUser_ = object;
  // The default colour is the fallback: a QKCommentUser brings its own colour, and a model brings
  // a hex string that replaces the default if it can be read.
  platform::UIColor color = QKCommentUser::defaultColor();
  if (user) color = user->color;
  if (model) color = qk_colorWithHexString(model->photoColor).value_or(color);
  const std::string name = nameOf(object);
  std::string letter;
  // Takes the first character, not the first byte: for "李雷" that is "李", which is three bytes long
  // in UTF-8. An empty name leaves the letter empty.
  qk_enumerateCharactersUsingBlock(name, [&](std::string_view c, size_t, bool& stop) {
    letter = std::string(c);
    stop = true;
  });
  const bool all = isAllEntry();
  // A radius of 20 on a picture of 40 makes a circle. The entry for all users has three letters in
  // it, hence the smaller font, 16 instead of 20.
  qk_setImageWithText(avatarImageView_, {.text = all ? std::string("ALL") : letter,
                                          .font = platform::UIFont::boldSystemFontOfSize(all ? 16 : 20),
                                          .cornerRadius = 20,
                                          .size = 40,
                                          .backgroundColor = color,
                                          .frontColor = platform::UIColor::whiteColor()});
  nameLabel_->setText(name);
  emailLabel_->setText(user ? user->email.value_or("") : model->email.value_or(""));
  // Comes last because a reused row may change between the entry for all users and a person, and
  // the two are laid out differently.
  placeSubViews();
}

// Centres a block of 40 points in the row. In a row 60 high, top is 10: the picture spans 10 to
// 50, the name starts at 10 and the mail address at 36.
void QKCommentUserTableViewCell::placeSubViews() {
  const auto bounds = contentView()->bounds();
  const double top = (bounds.height() - 40) / 2;
  avatarImageView_->setFrame({10, top, 40, 40});
  // 10 of margin, 40 of picture and 10 of gap. The separators in the tables start at the same 60.
  const double left = 60;
  // A cell not yet laid out may be narrower than the margins; the width then stays at 0 instead of
  // turning negative.
  const double width = std::max(0.0, bounds.width() - left - 10);
  if (isAllEntry()) {
    // Moved down by 10, so that the name of 20 points is centred on the picture of 40.
    nameLabel_->setFrame({left, top + 10, width, 20});
    emailLabel_->setFrame({left, top + 26, width, 14});
  } else {
    nameLabel_->setFrame({left, top, width, 20});
    emailLabel_->setFrame({left, top + 26, width, 14});
  }
}

// The search results -------------------------------------------------------------

void QKCommentUserSearchResultViewController::initWithParams(const platform::Dictionary&) {
  // Twenty users to a page, counted from 0. This has to run before the first search; the public
  // subclass starts from 1 instead.
  pages_ = QKListingPages(20, 0);
}

void QKCommentUserSearchResultViewController::prepare() {
  QKBaseTableViewController::prepare();
  // The table's own separators are off because each cell gets its lines in
  // tableViewCellForRowAtIndexPath.
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  // Needed before the first reload, which dequeues cells by this identifier. The user context goes
  // along because the cell's constructor wants it.
  tableView()->registerClassForCellReuseIdentifier<QKCommentUserTableViewCell>(
      QKCommentUserTableViewCell::reuseIdentifier(), userContext());
}

// Shows users that were filtered on the device. The result type 1 marks the rows as complete, so
// that pulling for more sends no request.
void QKCommentUserSearchResultViewController::showFilteredUsers(
    const std::vector<platform::ObjectPtr>& users) {
  // Coming from a server search, its load-more indicator may still be up; it is ended before the
  // filtered rows replace the search.
  if (resultType_ != 1) endLoadMore();
  resultType_ = 1;
  searchedUsers_ = users;
  reloadView();
}

void QKCommentUserSearchResultViewController::searchUserWithKeywords(const std::string& keywords) {
  // Type 2 stands for a server search and is what lets didStartLoadMoreIsComplete ask for further
  // pages.
  resultType_ = 2;
  showLoadingView();
  // Kept because the later pages have to ask for the same words as the first.
  searchKeywords_ = keywords;
  requestLatestSearchedUsers();
}

// Goes on with a server search; a list filtered on the device has no further pages.
void QKCommentUserSearchResultViewController::didStartLoadMoreIsComplete(bool) {
  if (resultType_ == 2) requestPreviousSearchedUsers();
}

// Fetches the first or the next page of a server search. The ticket taken here travels with the
// request and decides in the reply whether it still counts.
void QKCommentUserSearchResultViewController::requestSearchedUsers(bool first) {
  // Held by the reply's function, so the screen still exists when the answer comes, even if it has
  // been left by then.
  auto self = sharedAs<QKCommentUserSearchResultViewController>();
  const QKListingPages::Ticket ticket = first ? pages_.beginFirstPage() : pages_.beginNextPage();
  userFacade()->listCommentAuthsWithFileModel(
      fileModel_, searchKeywords_, ticket.page, pages_.pageSize(),
      [self, ticket](bool success, const QKNetWork::Error& error, int64_t total,
                     const std::optional<QKNetWork::CommentUsers>& users) {
        // Before the ticket is checked, so that the indicator also ends when the reply turns out
        // to be outdated.
        self->endLoadMore();
        // The results of words searched before the latest are not shown.
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        if (!success) {
          // Tells the pages that this one did not come. The reload view is shown for a first page;
          // if a later one fails, the rows already found stay and the toast alone reports it.
          self->pages_.failPage(ticket);
          if (ticket.first) self->showEmptyViewCanReload(true);
          return pickerToast(error ? error->message : std::nullopt, self->view());
        }
        auto found = objectsOf(users);
        // The number of rows once this page is in. With 20 shown, 20 found and a total of 45 it is
        // 40, so more may come; the next 5 make 45 and end the list. A first page replaces the
        // rows, so the old ones are not counted.
        const int64_t shown =
            static_cast<int64_t>(found.size() + (ticket.first ? 0 : self->searchedUsers_.size()));
        // If the page is not accepted, the rows and the load-more state stay as they are.
        if (!self->pages_.takePage(ticket, found.size(), shown < total)) return;
        if (!ticket.first) {
          self->searchedUsers_.insert(self->searchedUsers_.end(), found.begin(), found.end());
        } else if (!found.empty()) {
          self->searchedUsers_ = found;
        }
        pickerOfferMore(*self, static_cast<int64_t>(self->searchedUsers_.size()) < total);
        self->reloadView();
      });
}

// Finding nobody is a result and not a failure, so the empty view comes without the offer to
// reload.
void QKCommentUserSearchResultViewController::reloadView() {
  if (searchedUsers_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
  tableView()->reloadData();
}

long QKCommentUserSearchResultViewController::tableViewNumberOfRowsInSection(platform::UITableView&,
                                                                             long) {
  return static_cast<long>(searchedUsers_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKCommentUserSearchResultViewController::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                        const NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(QKCommentUserTableViewCell::reuseIdentifier(),
                                                      path);
  // A row past the end leaves the cell as it was dequeued instead of reading beyond the vector.
  if (auto row = std::dynamic_pointer_cast<QKCommentUserTableViewCell>(cell);
      row && static_cast<size_t>(path.row) < searchedUsers_.size()) {
    row->updateCellWithObj(searchedUsers_[static_cast<size_t>(path.row)]);
  }
  if (cell) qk_addLinesForCell(table, *cell, path, 60, pickerLineColor());
  return cell;
}

void QKCommentUserSearchResultViewController::tableViewDidSelectRowAtIndexPath(
    platform::UITableView& table,
    const NSIndexPath& path) {
  // Deselected at once, because the picker may refuse the user and stay open, and the row would
  // remain highlighted.
  table.deselectRowAtIndexPath(path, true);
  if (static_cast<size_t>(path.row) >= searchedUsers_.size()) return;
  // In the picker this leads to selectTheUser, so a found user passes the same checks as a listed
  // one.
  if (didSelectedUserBlock_) didSelectedUserBlock_(searchedUsers_[static_cast<size_t>(path.row)]);
}

// The picker ------------------------------------------------------------------------

void QKCommentSelectUserViewController::initWithParams(const platform::Dictionary& params) {
  // Without the key, fileModel_ is left alone, so a file given through setFileModel is not
  // overwritten.
  if (auto found = params.find("fileModel"); found != params.end()) {
    fileModel_ = found->second.as<std::shared_ptr<QKFileListModel>>();
  }
}

// Makes the results screen on first use and returns the same one afterwards. Creating it wires it
// to the picker, with the file to search for and the block for a chosen user.
const std::shared_ptr<QKCommentUserSearchResultViewController>&
QKCommentSelectUserViewController::resultViewController() {
  if (!resultViewController_) {
    resultViewController_ = std::dynamic_pointer_cast<QKCommentUserSearchResultViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString(
            QKCommentUserSearchResultViewControllerProtocol::kProtocolName, false, {}));
    // If the mediator has no such screen, the base class steps in. It is built directly, so its
    // page counting has to be set up here as well.
    if (!resultViewController_) {
      resultViewController_ =
          std::make_shared<QKCommentUserSearchResultViewController>(userContext());
      resultViewController_->initWithParams({});
    }
    // Handed over once, when the screen is made, so the picker's file has to be known before the
    // first search.
    resultViewController_->setFileModel(fileModel_);
    // The picker owns the results screen, so a strong pointer in the block would keep both alive
    // for good. If the picker is gone, the choice is dropped.
    std::weak_ptr<QKCommentSelectUserViewController> weak =
        sharedAs<QKCommentSelectUserViewController>();
    resultViewController_->setDidSelectedUserBlock([weak](const platform::ObjectPtr& user) {
      if (auto self = weak.lock()) self->selectTheUser(user);
    });
  }
  return resultViewController_;
}

void QKCommentSelectUserViewController::prepare() {
  QKBaseTableViewController::prepare();
  setTitle(pickerText("Select Contact"));
  searchBar_ = std::make_shared<platform::UISearchBar>();
  searchBar_->setFrame({0, 0, view()->bounds().width(), 44});
  searchBar_->setPlaceholder(pickerText("Search"));
  searchBar_->setBarTintColor(qk_colorWithRGB(0xF8F8F8));
  searchBar_->setTintColor(qk_colorWithRGB(0x2C7DF1));
  // The border has the same colour as the bar, so the field shows no edge of its own.
  searchBar_->searchTextField()->layer().setBorderWidth(1);
  searchBar_->searchTextField()->layer().setBorderColor(qk_colorWithRGB(0xF8F8F8));
  // Brings the typing, search and cancel events to the searchBar methods further down.
  searchBar_->setDelegate(sharedAs<QKCommentSelectUserViewController>());
  // As the table's header the bar scrolls with the rows and takes its height from the frame set
  // above.
  tableView()->setTableHeaderView(searchBar_);
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  tableView()->registerClassForCellReuseIdentifier<QKCommentUserTableViewCell>(
      QKCommentUserTableViewCell::reuseIdentifier(), userContext());
  showLoadingView();
  // The first request goes out while the screen is being prepared, so the file has to be set
  // before that.
  requestLatestUsers();
}

// Loads the list from its first page and puts the entry for all users in front. Used when the
// screen opens and when the empty view is reloaded; the public subclass replaces it with its own
// request.
void QKCommentSelectUserViewController::requestLatestUsers() {
  auto self = sharedAs<QKCommentSelectUserViewController>();
  const QKListingPages::Ticket ticket = listPages_.beginFirstPage();
  userFacade()->listCommentAuthsWithFileModel(
      fileModel_, std::nullopt, ticket.page, listPageSize,
      [self, ticket](bool success, const QKNetWork::Error& error, int64_t total,
                     const std::optional<QKNetWork::CommentUsers>& users) {
        // An outdated reply returns before touching anything, so the loading signs of the newer
        // request stay up.
        if (!self->listPages_.isCurrent(ticket)) return;
        self->endRefresh();
        self->hideEmptyView();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // Marks the page as not loaded; the view shown next offers the reload that leads back to
          // this method.
          self->listPages_.failPage(ticket);
          self->showEmptyViewCanReload(true);
          return pickerToast(error ? error->message : std::nullopt, self->view());
        }
        auto found = objectsOf(users);
        self->listPages_.takePage(ticket, found.size(), static_cast<int64_t>(found.size()) < total);
        // Counts the server's users and leaves out the added entry for all users, because the
        // total does not include it. With 3 users of 3 there are 4 rows, and the list is still
        // complete.
        self->loadedCount_ = static_cast<int64_t>(found.size());
        if (!found.empty()) {
          // Rebuilt from scratch, so a reload does not add a second entry for all users. The entry
          // comes along with at least one person; a first reply without users adds none.
          self->listUsers_ = {QKCommentUser::defautlAllUser()};
          self->listUsers_.insert(self->listUsers_.end(), found.begin(), found.end());
          pickerOfferMore(*self, self->loadedCount_ < total);
        } else {
          pickerOfferMore(*self, false);
        }
        self->reloadView();
      });
}

void QKCommentSelectUserViewController::didStartLoadMoreIsComplete(bool) {
  requestPreviousUsers();
}

// Adds the next page below the rows. The entry for all users is already at the top and is not
// added again.
void QKCommentSelectUserViewController::requestPreviousUsers() {
  auto self = sharedAs<QKCommentSelectUserViewController>();
  const QKListingPages::Ticket ticket = listPages_.beginNextPage();
  userFacade()->listCommentAuthsWithFileModel(
      fileModel_, std::nullopt, ticket.page, listPageSize,
      [self, ticket](bool success, const QKNetWork::Error& error, int64_t total,
                     const std::optional<QKNetWork::CommentUsers>& users) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // The indicator ends whatever the reply brings; the ticket is checked after that.
        self->endLoadMore();
        if (!self->listPages_.isCurrent(ticket)) return;
        if (!success) return pickerToast(error ? error->message : std::nullopt, self->view());
        auto found = objectsOf(users);
        // Worked out before the page is accepted, while loadedCount_ itself changes afterwards, so
        // that a refused page is not counted. With 20 loaded and 20 found of 45, more is offered;
        // 5 further users end it.
        const int64_t loaded = self->loadedCount_ + static_cast<int64_t>(found.size());
        if (!self->listPages_.takePage(ticket, found.size(), loaded < total)) return;
        // A page without users ends the list even if the total promises more; otherwise each pull
        // would ask again and bring nothing.
        if (found.empty()) return pickerOfferMore(*self, false);
        self->loadedCount_ += static_cast<int64_t>(found.size());
        self->listUsers_.insert(self->listUsers_.end(), found.begin(), found.end());
        pickerOfferMore(*self, self->loadedCount_ < total);
        self->reloadView();
      });
}

// Starts over after a failed first page. The loading sign put up here is taken down by the reply
// in requestLatestUsers.
void QKCommentSelectUserViewController::didReloadData() {
  QKHUDHelper::showHUDLoadingInView(view());
  requestLatestUsers();
}

void QKCommentSelectUserViewController::reloadView() {
  if (listUsers_.empty())
    showEmptyViewCanReload(false);
  else
    hideEmptyView();
  tableView()->reloadData();
}

// Shows the results screen over the list, filtered by what has been typed. Until the search key is
// pressed, no request is sent for the words.
void QKCommentSelectUserViewController::updateSearchResultsWithText(const std::string& typed) {
  // The delegate passes the text the bar already has; writing it back lets the method be called
  // with other text too, and searchButtonClicked then reads the same words.
  searchBar_->setText(typed);
  const auto& results = resultViewController();
  // Placed the first time and just unhidden later, since endSearch hides the view without removing
  // it.
  if (!results->view()->superview()) {
    // Below the search bar, which stays to be typed into.
    const auto table = tableView()->frame();
    const double bar = searchBar_->frame().height();
    // With a table 600 high and a bar of 44 the results start 44 lower and are 556 high. A table
    // shorter than the bar gives a height of 0 and not a negative one.
    results->view()->setFrame({table.minX(), table.minY() + bar, table.width(), std::max(0.0, table.height() - bar)});
    view()->addSubview(results->view());
  }
  results->view()->setHidden(false);
  showFilterResultWithKeywords(typed);
}

// Finds the words anywhere in the name, whatever their case. It looks through the loaded rows, so
// people on later pages are found by the server search alone.
void QKCommentSelectUserViewController::showFilterResultWithKeywords(const std::string& keywords) {
  const std::string wanted = qk_lowercaseString(keywords);
  std::vector<platform::ObjectPtr> matching;
  for (const auto& user : listUsers_) {
    // An empty search string is found in each name, so with nothing typed the whole list is shown,
    // the entry for all users included.
    if (qk_lowercaseString(nameOf(user)).find(wanted) != std::string::npos) matching.push_back(user);
  }
  resultViewController()->showFilteredUsers(matching);
}

// Replaces the filtered rows by the server's answer for the words in the bar, which may include
// people the list has not loaded.
void QKCommentSelectUserViewController::searchButtonClicked() {
  resultViewController()->searchUserWithKeywords(searchBar_ ? searchBar_->text() : std::string());
}

// Returns to the full list. The loaded users were not changed by searching, so nothing has to be
// fetched or reloaded.
void QKCommentSelectUserViewController::endSearch() {
  searchBar_->setText("");
  searchBar_->setShowsCancelButton(false);
  searchBar_->searchTextField()->resignFirstResponder();
  // Uses the member and not resultViewController(), which would create the screen just to hide it.
  if (resultViewController_) resultViewController_->view()->setHidden(true);
}

void QKCommentSelectUserViewController::searchBarTextDidBeginEditing(platform::UISearchBar& bar) {
  bar.setShowsCancelButton(true);
  // Filters at once with whatever the bar holds; with an empty bar the results show the same
  // people as the list behind them.
  updateSearchResultsWithText(bar.text());
}

void QKCommentSelectUserViewController::searchBarTextDidChange(platform::UISearchBar&, const std::string& text) {
  updateSearchResultsWithText(text);
}

void QKCommentSelectUserViewController::searchBarSearchButtonClicked(platform::UISearchBar&) {
  searchButtonClicked();
}

void QKCommentSelectUserViewController::searchBarCancelButtonClicked(platform::UISearchBar&) { endSearch(); }

// Decides whether the chosen user can be mentioned, first on the device, then by asking the server
// about this file. Each refusal leaves the picker open for another choice.
void QKCommentSelectUserViewController::selectTheUser(const platform::ObjectPtr& chosen) {
  // The file's comment list brings QKCommentUser objects; another type is ignored, as the check
  // below needs its userId.
  auto user = std::dynamic_pointer_cast<QKCommentUser>(chosen);
  if (!user) return;
  // Stands for no single person, so there is no id to check: both the block and the server's check
  // are passed over.
  if (user->isDefaultAllUser()) return _popViewWithSelectedUser(user);
  // The block belongs to whoever opened the picker and turns down, for one, the signed-in user. It
  // says why itself; here nothing is shown.
  if (canSelectUserBlock_ && !canSelectUserBlock_(user)) return;
  // The check on the device spares a request; the server's answer decides.
  QKHUDHelper::showHUDLoadingInView(view());
  auto self = sharedAs<QKCommentSelectUserViewController>();
  const auto file = fileModel_;
  // A file without an nsid sends an empty string, while without a file the value is left out
  // altogether.
  userFacade()->userListCheckWhetherAuth(
      user->userId, file ? file->neid : std::nullopt,
      file ? std::optional<std::string>(file->nsid.value_or("")) : std::nullopt,
      [self, user](const std::shared_ptr<HttpResponse>& response) {
        // Before the answer is looked at, so that each of the outcomes below finds the loading
        // sign gone.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // An error reply is no answer: the check failed.
        if (!response || response->errorInfo || !response->responseObject) {
          return QKHUDHelper::showToastWithMessage(pickerText("Permission checking failed"), self->view());
        }
        // Just a true "retval" lets the user through; a reply that says no leads to the toast
        // below, and the picker stays.
        if (qk_boolValueForKey(*response->responseObject, "retval")) {
          return self->_popViewWithSelectedUser(user);
        }
        QKHUDHelper::showToastWithMessage(
            pickerText("This user do not have the permission to comment current file"), self->view());
      },
      [self](const std::shared_ptr<ErrorInfo>&) {
        // A request that did not get through is reported like an error reply: without an answer,
        // nobody is picked.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        QKHUDHelper::showToastWithMessage(pickerText("Permission checking failed"), self->view());
      });
}

// Leaves first and reports afterwards, so the comment field can take the keyboard back when the
// user arrives. The function holds self, because leaving may drop the last other reference to the
// picker.
void QKCommentSelectUserViewController::_popViewWithSelectedUser(const platform::ObjectPtr& user) {
  auto self = sharedAs<QKCommentSelectUserViewController>();
  _popWithCompletion([self, user] {
    if (self->didSelectUserBlock_) self->didSelectUserBlock_(user);
  });
}

// Leaves the screen the way it came: popped if it was pushed onto others, dismissed with its
// navigation if it is the sole screen there, dismissed by itself if there is no navigation.
void QKCommentSelectUserViewController::_popWithCompletion(std::function<void()> completion) {
  // Ends typing in the search field first, so the keyboard does not stay up for a screen that is
  // leaving.
  QKBaseBackViewController::endEditingOnKeyWindow();
  auto navigation = navigationController();
  if (navigation && navigation->viewControllers().size() > 1) {
    navigation->popViewControllerAnimated(true);
    // The pop takes no completion, so it is called right after, possibly while the animation still
    // runs. The two dismissals are given the completion to call themselves.
    if (completion) completion();
  } else if (navigation) {
    navigation->dismissViewControllerAnimated(true, completion);
  } else {
    dismissViewControllerAnimated(true, completion);
  }
}

// Counts the entry for all users as row 0, so row 1 is the first person from the server.
long QKCommentSelectUserViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(listUsers_.size());
}

std::shared_ptr<platform::UITableViewCell>
QKCommentSelectUserViewController::tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                  const NSIndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(QKCommentUserTableViewCell::reuseIdentifier(),
                                                      path);
  if (auto row = std::dynamic_pointer_cast<QKCommentUserTableViewCell>(cell);
      row && static_cast<size_t>(path.row) < listUsers_.size()) {
    row->updateCellWithObj(listUsers_[static_cast<size_t>(path.row)]);
  }
  if (cell) {
    // The lines start at 60, where the names do, so they do not run under the pictures.
    qk_addLinesForCell(table, *cell, path,
                       QKCellLines{.leftMargin = 60, .lineColor = pickerLineColor(), .needFooterLine = true});
  }
  return cell;
}

void QKCommentSelectUserViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                         const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (static_cast<size_t>(path.row) < listUsers_.size())
    selectTheUser(listUsers_[static_cast<size_t>(path.row)]);
}

// The public cloud ------------------------------------------------------------------

void QKCommentUserSearchResultViewControllerVersionPublic::initWithParams(const platform::Dictionary& params) {
  QKCommentUserSearchResultViewController::initWithParams(params);
  // After the base call, which would set the start back to 0. The page size is taken over from
  // there, so just the first page number differs.
  pages_ = QKListingPages(pages_.pageSize(), 1);
}

// The public cloud's search. Its reply is read without a total, so whether more may come follows
// from how many users the page brought, and not from comparing with a count.
void QKCommentUserSearchResultViewControllerVersionPublic::requestSearchedUsers(bool first) {
  auto self = sharedAs<QKCommentUserSearchResultViewControllerVersionPublic>();
  const QKListingPages::Ticket ticket = first ? pages_.beginFirstPage() : pages_.beginNextPage();
  // Ends the loading signs and shows the message; the rows found so far stay.
  auto fail = [self](const std::shared_ptr<ErrorInfo>& error) {
    QKHUDHelper::hideHUDLoadingInView(self->view());
    self->endLoadMore();
    pickerToast(error ? error->message : std::nullopt, self->view());
  };
  // The page size comes before the page number here, the other way round from
  // listCommentAuthsWithFileModel. Both are plain numbers, so swapping them would still compile.
  userFacade()->memberWithKeyword(
      searchKeywords_, fileModel_ ? fileModel_->neid : std::nullopt, static_cast<long>(pages_.pageSize()),
      static_cast<long>(ticket.page),
      [self, ticket](const std::shared_ptr<HttpResponse>& response) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endLoadMore();
        // The results of words searched before the latest are not shown.
        if (!self->pages_.isCurrent(ticket)) return;
        self->hideEmptyView();
        // A reply of another shape arrives here as an empty page, so it is handled like a search
        // that found nobody.
        const auto found = membersOf(response);
        if (!self->pages_.takePage(ticket, found.size())) return;
        if (!ticket.first) {
          self->searchedUsers_.insert(self->searchedUsers_.end(), found.begin(), found.end());
        } else if (!found.empty()) {
          self->searchedUsers_ = found;
        }
        // Asked after takePage, which has counted the new page in; before it, the answer would be
        // about the page before.
        pickerOfferMore(*self, self->pages_.canFetchMore());
        self->reloadView();
      },
      fail);
}

void QKCommentSelectUserViewControllerVersionPublic::initWithParams(const platform::Dictionary& params) {
  QKCommentSelectUserViewController::initWithParams(params);
  // Replaces the page counting that starts at 0; it has to happen before prepare() sends the first
  // request.
  listPages_ = QKListingPages(listPageSize, 1);
}

void QKCommentSelectUserViewControllerVersionPublic::requestLatestUsers() {
  auto self = sharedAs<QKCommentSelectUserViewControllerVersionPublic>();
  const QKListingPages::Ticket ticket = listPages_.beginFirstPage();
  // An empty keyword asks for the members without a filter, so the list and the search share one
  // request.
  userFacade()->memberWithKeyword(
      std::string(), fileModel_ ? fileModel_->neid : std::nullopt, listPageSize, static_cast<long>(ticket.page),
      [self, ticket](const std::shared_ptr<HttpResponse>& response) {
        if (!self->listPages_.isCurrent(ticket)) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endRefresh();
        self->hideEmptyView();
        const auto found = membersOf(response);
        self->listPages_.takePage(ticket, found.size());
        if (!found.empty()) {
          // The entry for all users has the model type here, like the members; nameOf and the cell
          // can read either type.
          self->listUsers_ = {QKCommentUserModel::defaultAllUserModel()};
          self->listUsers_.insert(self->listUsers_.end(), found.begin(), found.end());
          pickerOfferMore(*self, self->listPages_.canFetchMore());
        }
        self->reloadView();
      },
      [self, ticket](const std::shared_ptr<ErrorInfo>& error) {
        // Gives false for a ticket that is no longer current, so an old error neither covers the
        // newer rows nor ends the newer request's loading signs.
        if (!self->listPages_.failPage(ticket)) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endRefresh();
        self->showEmptyViewCanReload(true);
        pickerToast(error ? error->message : std::nullopt, self->view());
      });
}

// Adds the next page of members. As in the base class, the indicators end first and the ticket is
// checked after.
void QKCommentSelectUserViewControllerVersionPublic::requestPreviousUsers() {
  auto self = sharedAs<QKCommentSelectUserViewControllerVersionPublic>();
  const QKListingPages::Ticket ticket = listPages_.beginNextPage();
  userFacade()->memberWithKeyword(
      std::string(), fileModel_ ? fileModel_->neid : std::nullopt, listPageSize, static_cast<long>(ticket.page),
      [self, ticket](const std::shared_ptr<HttpResponse>& response) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endLoadMore();
        if (!self->listPages_.isCurrent(ticket)) return;
        const auto found = membersOf(response);
        if (!self->listPages_.takePage(ticket, found.size())) return;
        // An empty page ends loading more, so a further pull does not repeat a request that brings
        // nothing.
        if (found.empty()) return pickerOfferMore(*self, false);
        self->listUsers_.insert(self->listUsers_.end(), found.begin(), found.end());
        pickerOfferMore(*self, self->listPages_.canFetchMore());
        self->reloadView();
      },
      [self](const std::shared_ptr<ErrorInfo>& error) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        self->endLoadMore();
        pickerToast(error ? error->message : std::nullopt, self->view());
      });
}

// Takes either user type and asks no server. Unlike in the base class, the entry for all users
// also goes through canSelectUserBlock_, which therefore has to cope with it.
void QKCommentSelectUserViewControllerVersionPublic::selectTheUser(const platform::ObjectPtr& user) {
  if (!user) return;
  if (canSelectUserBlock_ && !canSelectUserBlock_(user)) return;
  _popViewWithSelectedUser(user);
}
