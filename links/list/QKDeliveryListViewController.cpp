/*
 * Shows the links of one file in a table and lets the user share, edit, delete and, in the private
 * edition, create them. The base class handles rows, swipe buttons and the delete prompt, working
 * on deliveryHistoryList_; a subclass per edition loads that list and carries out the actions.
 * Each load takes a request number, and its reply is dropped unless that number is still the
 * latest. The private edition loads the whole list at once, while the public one loads pages,
 * sorts the links by kind and shows the kind picked in the title menu. Callbacks hold the
 * controller weakly, so a reply that comes after the screen is gone does nothing to it.
 */
#include "links/list/QKDeliveryListViewController.h"

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKAlertHelper.h"
#include "foundation/ui/QKAttributedStringHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "links/list/QKDeliveryListTableViewCell.h"
#include "links/model/QKDelivery.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationItem.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "server/requests/QKNewSeverApi.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKNavDropDownButton.h"

QK_PROTOCOL(QKDeliveryListViewControllerProtocol, QKMServiceProtocol);
// The names in quotes are tied to the member functions by hand: renaming a function leaves its
// string unchanged.
QK_CLASS(QKDeliveryListViewController, QKBaseTableViewController,
         QKDeliveryListViewControllerProtocol)
    .method("initWithParams:", &QKDeliveryListViewController::initWithParams)
    .method("setFileModel:", &QKDeliveryListViewController::setFileModel);
QK_CLASS(QKDeliveryListViewControllerVersionPrivate, QKDeliveryListViewController);
QK_CLASS(QKDeliveryListViewControllerVersionPublic, QKDeliveryListViewController);

using platform::NSIndexPath;
using platform::UIColor;

namespace delivery_list {
namespace {

std::string listText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

UIColor listColor(int red, int green, int blue, double alpha = 1) {
  return UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// The result can be null, and each caller tests it; without a service the tap has no effect.
std::shared_ptr<QKDeliveryServiceProtocol> linkService() {
  return QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>();
}

std::shared_ptr<platform::UIButton> swipeButton(const char* image) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle("", platform::UIControlStateNormal);
  button->setImage(platform::UIImage::imageNamed(image), platform::UIControlStateNormal);
  button->setBackgroundColor(listColor(248, 248, 248));
  button->setFrame({0, 0, 80, 0});
  return button;
}

}  // namespace
}  // namespace delivery_list

using namespace delivery_list;

// Both editions ---------------------------------------------------------------------

void QKDeliveryListViewController::initWithParams(const platform::Dictionary& params) {
  // A missing key, or a value from which get() yields nothing, leaves fileModel_ as it was.
  auto found = params.find("fileModel");
  if (found == params.end()) return;
  if (auto file = found->second.get<std::shared_ptr<QKFileListModel>>()) fileModel_ = *file;
}

void QKDeliveryListViewController::viewDidLoad() {
  QKBaseTableViewController::viewDidLoad();
  // The loading view goes up before the request starts, so a reply that comes at once still finds
  // it shown. The request itself is the edition's own.
  showLoadingView();
  requestDeliveryHistoryList();
}

void QKDeliveryListViewController::prepare() {
  QKBaseTableViewController::prepare();
  tableView()->registerCellFactory(QKDeliveryListTableViewCell::reuseIdentifier(),
                                   [](const std::string&) {
                                     return std::make_shared<QKDeliveryListTableViewCell>();
                                   });
  // The table draws no separators of its own because each row gets its lines from
  // qk_addLinesForCell().
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
}

std::shared_ptr<platform::UIImage> QKDeliveryListViewController::imageWhenNoData() {
  return platform::UIImage::imageNamed("qk_delivery_empty");
}

QKDeliveryListViewController::Text QKDeliveryListViewController::buttonTitleWhenNoData() {
  return qk_noDataStyleTipWithString(listText("No link has been created yet"));
}

// The one way from a table position to a link. Positions can be out of date after a reload, so a
// row outside the list gives null, and the callers pass this on as height 0, no buttons or no
// action. The size is cast to long so that the comparison stays signed. The section is ignored.
std::shared_ptr<QKDelivery> QKDeliveryListViewController::deliveryAt(const NSIndexPath& path) const {
  if (path.row < 0 || path.row >= static_cast<long>(deliveryHistoryList_.size())) return nullptr;
  return deliveryHistoryList_[static_cast<size_t>(path.row)];
}

long QKDeliveryListViewController::tableViewNumberOfRowsInSection(platform::UITableView&, long) {
  return static_cast<long>(deliveryHistoryList_.size());
}

platform::CGFloat QKDeliveryListViewController::tableViewHeightForRowAtIndexPath(
    platform::UITableView&, const NSIndexPath& path) {
  return QKDeliveryListTableViewCell::heightForCellWithObj(deliveryAt(path));
}

std::shared_ptr<platform::UITableViewCell> QKDeliveryListViewController::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const NSIndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QKDeliveryListTableViewCell>(
      table.dequeueReusableCellWithIdentifier(QKDeliveryListTableViewCell::reuseIdentifier()));
  if (!cell) cell = std::make_shared<QKDeliveryListTableViewCell>();
  // The buttons are built anew for every fill, because the row is reused and whether it has an
  // edit button depends on the link it shows now.
  cell->setRightButtons(rightButtonsForCell(*cell, path));
  cell->setRightTransition(platform::SwipeTransition::Drag);
  cell->setSwipeDelegate(sharedAs<QKDeliveryListViewController>());
  cell->updateCellWithObj(deliveryAt(path));
  qk_addLinesForCell(table, *cell, path,
                     QKCellLines{.lineColor = listColor(198, 205, 215, 0.4),
                                 .needHeaderLine = true,
                                 .needFooterLine = true});
  return cell;
}

std::vector<std::shared_ptr<platform::UIButton>> QKDeliveryListViewController::rightButtonsForCell(
    QKDeliveryListTableViewCell&, const NSIndexPath& path) {
  auto delivery = deliveryAt(path);
  if (!delivery) return {};
  std::vector<std::shared_ptr<platform::UIButton>> buttons;
  // The order decides what a tap means: handleRightButtonTapedWithIndex() knows the buttons only
  // by index. A button added here needs its index there.
  if (delivery->isEditable()) buttons.push_back(swipeButton("qk_delivery_history_cell_edit"));
  buttons.push_back(swipeButton("qk_delivery_history_cell_delete"));
  return buttons;
}

bool QKDeliveryListViewController::swipeTableCellTappedButtonAtIndex(platform::SwipeTableCell& cell,
                                                                     long index,
                                                                     platform::SwipeDirection,
                                                                     bool) {
  // The position is looked up at the time of the tap, since the row may have moved since its
  // buttons were made. A cell that is no longer in the table has no position, and the tap is
  // dropped.
  if (auto path = tableView()->indexPathForCell(cell)) handleRightButtonTapedWithIndex(index, *path);
  return true;
}

void QKDeliveryListViewController::handleRightButtonTapedWithIndex(long index,
                                                                   const NSIndexPath& path) {
  auto delivery = deliveryAt(path);
  if (!delivery) return;
  // This repeats the test that built the buttons. For an editable link 0 is edit and 1 is delete;
  // for any other link delete is the only button and so has index 0.
  if (delivery->isEditable()) {
    if (index == 0) _editDelivery(delivery);
    if (index == 1) _deleteDelivery(delivery);
  } else if (index == 0) {
    _deleteDelivery(delivery);
  }
}

void QKDeliveryListViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                    const NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  handleSelectedCellAtIndexPath(path);
}

void QKDeliveryListViewController::_deleteDelivery(const std::shared_ptr<QKDelivery>& delivery) {
  auto alert = qk_alertControllerWithTitle(listText("prompt"), listText("Sure to delete it"),
                                           listText("cancel"), listText("determine"), {});
  // The prompt can stay open while the list is reloaded, so the handler keeps the link itself and
  // not its row. The controller is held weakly, so an open prompt does not keep it alive.
  std::weak_ptr<QKDeliveryListViewController> weak = sharedAs<QKDeliveryListViewController>();
  qk_showInViewController(
      alert, sharedAs<QKDeliveryListViewController>(),
      [weak, delivery](const std::shared_ptr<platform::UIAlertController>& controller,
                       const std::shared_ptr<platform::UIAlertAction>&, long buttonIndex) {
        auto self = weak.lock();
        // Only the destructive button goes on to delete; cancelling ends here, before the loading
        // indicator appears.
        if (!self || buttonIndex != qk_destructiveButtonIndex(controller)) return;
        // The indicator stays up when this handler returns. Each edition's deleteConfirmed() has
        // to see that it is taken down, on success as well as on failure.
        QKHUDHelper::showHUDLoadingInView(self->view());
        self->deleteConfirmed(delivery);
      });
}

// Private deployment ------------------------------------------------------------------

void QKDeliveryListViewControllerVersionPrivate::prepare() {
  QKDeliveryListViewController::prepare();
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
  navigationItem()->setRightBarButtonItem(createDeliveryButton());
  usePullToRefresh();
  setTitle(listText("Share Link"));
}

const std::shared_ptr<platform::UIBarButtonItem>&
QKDeliveryListViewControllerVersionPrivate::createDeliveryButton() {
  if (!createDeliveryButton_) {
    // The controller keeps the button and the button keeps this handler, so a strong pointer here
    // would form a cycle and neither would ever be freed.
    std::weak_ptr<QKDeliveryListViewControllerVersionPrivate> weak =
        sharedAs<QKDeliveryListViewControllerVersionPrivate>();
    createDeliveryButton_ = std::make_shared<platform::UIBarButtonItem>(
        listText("Create link"), platform::UIBarButtonItemStyle::Plain,
        [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
          if (auto self = weak.lock()) self->createDeliveryButtonTaped();
        });
  }
  return createDeliveryButton_;
}

void QKDeliveryListViewControllerVersionPrivate::createDeliveryButtonTaped() {
  if (auto service = linkService()) service->createDeliveryWithFileModel(fileModel_);
}

void QKDeliveryListViewControllerVersionPrivate::requestDeliveryHistoryList() {
  // The number is taken before the request is sent. If reload 1 is still under way when reload 2
  // starts, the reply to 1 no longer counts as the latest and is ignored, whichever of them
  // arrives first.
  const unsigned long request = nextRequest();
  std::weak_ptr<QKDeliveryListViewControllerVersionPrivate> weak =
      sharedAs<QKDeliveryListViewControllerVersionPrivate>();
  userFacade()->deliveryListOfFileModel(
      fileModel_, [weak, request](bool success, const Deliveries& deliveries,
                                  const QKNetWork::ErrorRef&) {
        auto self = weak.lock();
        // An older reload answering late must not replace a newer one.
        if (!self || !self->isLatest(request)) return;
        self->endRefresh();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A failed load leaves deliveryHistoryList_ alone and offers a retry. An empty list is a
        // success, so it gets the empty view without one.
        if (!success) {
          self->showEmptyViewCanReload(true);
          return;
        }
        if (deliveries.empty()) {
          self->showEmptyViewCanReload(false);
        } else {
          self->hideEmptyView();
        }
        self->_reloadDataWithResponseDeliveryList(deliveries);
      });
}

void QKDeliveryListViewControllerVersionPrivate::_reloadDataWithResponseDeliveryList(
    const Deliveries& deliveries) {
  deliveryHistoryList_ = deliveries;
  QKDeliveryListTableViewCell::resetCache();
  tableView()->reloadData();
}

void QKDeliveryListViewControllerVersionPrivate::handleSelectedCellAtIndexPath(
    const NSIndexPath& path) {
  // The private edition shares the link as it is, without asking the server for its totals first.
  auto delivery = deliveryAt(path);
  if (!delivery) return;
  if (auto service = linkService()) service->shareDelivery(delivery, fileModel_);
}

void QKDeliveryListViewControllerVersionPrivate::_editDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  if (!delivery) return;
  if (auto service = linkService()) service->editDelivery(delivery, fileModel_);
}

void QKDeliveryListViewControllerVersionPrivate::deleteConfirmed(
    const std::shared_ptr<QKDelivery>& delivery) {
  std::weak_ptr<QKDeliveryListViewControllerVersionPrivate> weak =
      sharedAs<QKDeliveryListViewControllerVersionPrivate>();
  // The code is copied out now, since the deletion may not start until the audit record has been
  // answered. A link without a code is sent as an empty string.
  const std::string code = delivery->code.value_or("");
  // The deletion is packed into a function because it runs either at once or from the audit
  // callback. It carries its own copy of the facade, so a confirmed deletion is still sent if the
  // screen is closed meanwhile; only the follow-up on screen needs the controller.
  auto remove = [weak, code, facade = userFacade()] {
    facade->batchDeleteDelivery(
        std::vector<std::string>{code},
        [weak] {
          // The loading indicator is left up on purpose here: the reload's reply takes it down.
          if (auto self = weak.lock()) self->requestDeliveryHistoryList();
        },
        [weak] {
          auto self = weak.lock();
          if (!self) return;
          QKHUDHelper::hideHUDLoadingInView(self->view());
          QKHUDHelper::showToastWithMessage(listText("Cancel Failed"), self->view());
        });
  };
  // The audit record first, whatever its outcome; while recording is off
  // no record is sent and the deletion goes on at once.
  if (!QKRecordLogHelper::isSetUp()) return remove();
  // The callback ignores the result it is given, so a failed record does not hold up the deletion.
  // It copies the function, which has to outlive this call.
  QKRecordLogHelper::recordBatchLogWithType(
      kDeleteAuditType, kDeleteAuditCategory, 0, {code},
      [remove](bool, const std::shared_ptr<ErrorInfo>&) { remove(); });
}

// Public cloud ----------------------------------------------------------------------

void QKDeliveryListViewControllerVersionPublic::prepare() {
  QKDeliveryListViewController::prepare();
  usePullToLoadMore();
  // The title menu exists from the start, with counts taken from the lists as they are before the
  // first reply.
  _reloadDropDownButton();
}

const std::shared_ptr<QKNavDropDownButton>& QKDeliveryListViewControllerVersionPublic::dropDownButton() {
  if (!dropDownButton_) {
    dropDownButton_ = QKNavDropDownButton::dropDownButtonWithConfigUseBlock(
        [](const std::shared_ptr<QKNavDropDownButtonConfig>& config) {
          config->itemTitleSelectedColor = UIColor::blackColor();
        });
    dropDownButton_->setTitleColor(UIColor::blackColor(), platform::UIControlStateNormal);
    // The button belongs to the controller and keeps this handler, hence the weak pointer. The
    // button is made on first use and then kept, so the handler is set only once.
    std::weak_ptr<QKDeliveryListViewControllerVersionPublic> weak =
        sharedAs<QKDeliveryListViewControllerVersionPublic>();
    dropDownButton_->setDismissMenuBlock(
        [weak](unsigned long index, const std::shared_ptr<QKNavDropDownButtonItem>&) {
          if (auto self = weak.lock()) self->_handleDropDownButtonSelectedItemAtIndex(index);
        });
  }
  return dropDownButton_;
}

void QKDeliveryListViewControllerVersionPublic::_reloadDropDownButton(unsigned long selected) {
  const auto count = [](const Deliveries& list) { return std::to_string(list.size()); };
  const auto titled = [](const char* key, const std::string& number) {
    // The text is filled in two passes, first the title and then the number, so the first pass has
    // to leave the second %@ in place. Untranslated, three links of the second kind would read
    // "Normal link(3)".
    std::string text = QKUnity::stringWithObjectFormat(listText("%@(%@)"), listText(key));
    return QKUnity::stringWithObjectFormat(text, number);
  };
  // The order of the entries is the order of the lists in
  // _handleDropDownButtonSelectedItemAtIndex(), which receives only an index. An entry moved or
  // added here has to be moved or added there too.
  std::vector<std::shared_ptr<QKNavDropDownButtonItem>> items = {
      QKNavDropDownButtonItem::itemWithTitle(titled("All history links", count(all_))),
      QKNavDropDownButtonItem::itemWithTitle(titled("Normal link", count(normal_))),
      QKNavDropDownButtonItem::itemWithTitle(titled("Safe link", count(secure_))),
      QKNavDropDownButtonItem::itemWithTitle("RedazEvude(" + count(redazEvude_) + ")"),
  };
  dropDownButton()->setItems(std::move(items));
  dropDownButton()->setSelectedIndex(selected);
  // The table is refreshed by a direct call, so the new links appear even when the selected index
  // is the same as before.
  _handleDropDownButtonSelectedItemAtIndex(selected);
  navigationItem()->setTitleView(dropDownButton());
}

void QKDeliveryListViewControllerVersionPublic::_handleDropDownButtonSelectedItemAtIndex(
    unsigned long index) {
  const Deliveries* lists[] = {&all_, &normal_, &secure_, &redazEvude_};
  // The chosen list is copied, so the table keeps valid rows while the four lists are cleared and
  // refilled. An index past the last entry gives an empty list.
  deliveryHistoryList_ = index < std::size(lists) ? *lists[index] : Deliveries{};
  if (deliveryHistoryList_.empty()) {
    showEmptyViewCanReload(false);
  } else {
    hideEmptyView();
  }
  tableView()->reloadData();
}

void QKDeliveryListViewControllerVersionPublic::requestDeliveryHistoryList() {
  requestPage(0);
}

void QKDeliveryListViewControllerVersionPublic::didStartLoadMoreIsComplete(bool) {
  // The offset counts all links loaded so far, not the ones on show: with 40 loaded and 5 of them
  // listed under "Safe link", the next page starts at 40.
  requestPage(all_.size());
}

void QKDeliveryListViewControllerVersionPublic::requestPage(unsigned long offset) {
  // First and later pages draw on the same numbers, so a reload also cancels a further page still
  // on its way. Without that, the old page would be appended to a list that had started over.
  const unsigned long request = nextRequest();
  std::weak_ptr<QKDeliveryListViewControllerVersionPublic> weak =
      sharedAs<QKDeliveryListViewControllerVersionPublic>();
  userFacade()->deliveryHistoryListOfFileModel(
      fileModel_, offset, kPageSize,
      [weak, request, offset](bool success, const Deliveries& deliveries,
                              const QKNetWork::ErrorRef& error) {
        auto self = weak.lock();
        if (!self || !self->isLatest(request)) return;
        self->hideEmptyView();
        self->endRefresh();
        self->endLoadMore();
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success) {
          // Only a failed first page empties the lists. When a later page fails, the links already
          // loaded stay and just the message appears.
          if (offset == 0) {
            self->_reloadDataWithResponseDeliveryList(std::nullopt);
            self->showEmptyViewCanReload(false);
          }
          if (error) QKHUDHelper::showToastWithMessage(error->message);
          return;
        }
        // A later page adds to the links already listed.
        Deliveries all = offset == 0 ? Deliveries{} : self->all_;
        // New links go at the end, so all_ must still be in the order received; the regrouping
        // below sees to that.
        all.insert(all.end(), deliveries.begin(), deliveries.end());
        // A page shorter than kPageSize is taken as the last one. If the total is an exact
        // multiple of kPageSize, one more request is needed, and its empty page ends the loading.
        self->setLoadComplete(deliveries.size() < kPageSize);
        if (deliveries.size() < kPageSize) self->loadMoreCompleted();
        QKDeliveryListTableViewCell::resetCache();
        // A fresh list starts at "All"; a further page keeps the kind chosen.
        self->_reloadDataWithResponseDeliveryList(
            all, offset == 0 ? 0 : self->dropDownButton()->selectedIndex());
      });
}

void QKDeliveryListViewControllerVersionPublic::_reloadDataWithResponseDeliveryList(
    const std::optional<Deliveries>& deliveries, unsigned long selected) {
  // The four lists are rebuilt from the full set each time, so nothing is listed twice after a
  // further page. No value and an empty list both leave them empty.
  all_.clear();
  normal_.clear();
  secure_.clear();
  redazEvude_.clear();
  if (deliveries && !deliveries->empty()) {
    // Walking backwards fills every list last link first. For A, B, C all of one kind, that kind's
    // list becomes C, B, A, while all_ is turned round again at the end to A, B, C.
    for (auto it = deliveries->rbegin(); it != deliveries->rend(); ++it) {
      const auto& delivery = *it;
      // Each link lands in exactly one kind list, so the three counts in the menu add up to the
      // first. A link that passes both tests is filed as secure.
      if (delivery->isSecure()) {
        secure_.push_back(delivery);
      } else if (delivery->isRedazEvude()) {
        redazEvude_.push_back(delivery);
      } else {
        normal_.push_back(delivery);
      }
      all_.push_back(delivery);
    }
    std::reverse(all_.begin(), all_.end());
  }
  _reloadDropDownButton(selected);
}

void QKDeliveryListViewControllerVersionPublic::setKindOf(QKDelivery& delivery) {
  // The kind is written onto the link before it is handed to the share or edit screen. Here
  // isRedazEvude() is asked first, so it wins when both tests hold.
  delivery.deliverySelectType = delivery.isRedazEvude() ? QKDelivery::kRedazEvudeKind
                                : delivery.isSecure()   ? QKDelivery::kSafeKind
                                                        : QKDelivery::kNormalKind;
}

void QKDeliveryListViewControllerVersionPublic::handleSelectedCellAtIndexPath(
    const NSIndexPath& path) {
  auto delivery = deliveryAt(path);
  if (!delivery) return;
  setKindOf(*delivery);
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKDeliveryListViewControllerVersionPublic> weak =
      sharedAs<QKDeliveryListViewControllerVersionPublic>();
  // The handler keeps the link itself, so a reload before the reply cannot take it away or swap it
  // for another row's.
  userFacade()->getNewSeverApi()->deliverySmartListTotal(
      delivery->code, [weak, delivery](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        if (!self) return;
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // On an error nothing is shared. The user sees a message only if there is a response to
        // take it from; a null response just ends the loading indicator.
        if (!response || response->errorInfo) {
          if (response) QKHUDHelper::showToastWithMessage(response->errorInfo->message);
          return;
        }
        // If the body is not an object, the link keeps the totals it had and is shared all the
        // same.
        if (response->responseObject && response->responseObject->is_object()) {
          const Json& totals = *response->responseObject;
          // Totals may arrive as strings or as numbers: 12 and "12" both become the text 12. A
          // string is read with get(), as dump() would leave the quotes on it. A missing key or
          // another type gives an empty text, which replaces the earlier value.
          const auto text = [&totals](const char* key) -> std::string {
            auto found = totals.find(key);
            if (found == totals.end()) return "";
            if (found->is_string()) return found->get<std::string>();
            if (found->is_number()) return found->dump();
            return "";
          };
          delivery->downloadNum = text("downloadNum");
          delivery->visitNum = text("visitNum");
          delivery->visitPeopleNum = text("visitPeopleNum");
          delivery->visitTime = text("visitTime");
        }
        if (auto service = linkService()) service->shareDelivery(delivery, self->fileModel_);
      });
}

void QKDeliveryListViewControllerVersionPublic::_editDelivery(
    const std::shared_ptr<QKDelivery>& delivery) {
  if (!delivery) return;
  setKindOf(*delivery);
  if (auto service = linkService()) service->editDelivery(delivery, fileModel_);
}

void QKDeliveryListViewControllerVersionPublic::deleteConfirmed(
    const std::shared_ptr<QKDelivery>& delivery) {
  std::weak_ptr<QKDeliveryListViewControllerVersionPublic> weak =
      sharedAs<QKDeliveryListViewControllerVersionPublic>();
  userFacade()->deleteOneDelevery(
      delivery, [weak](bool success, const QKNetWork::ErrorRef& error) {
        auto self = weak.lock();
        if (!self) return;
        // The indicator put up by the delete prompt is taken down for either outcome. A failure
        // without an error object ends here with no message.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (success) {
          // A new indicator covers the reload and is hidden by that reload's reply. The list
          // starts again from the first page, with "All history links" selected.
          QKHUDHelper::showHUDLoadingInView(self->view());
          self->requestDeliveryHistoryList();
        } else if (error) {
          QKHUDHelper::showToastWithMessage(error->message, self->view());
        }
      });
}
