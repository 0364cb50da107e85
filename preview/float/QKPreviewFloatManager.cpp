/*
 * Keeps the previews parked behind the floating ball and moves screens between the navigation
 * stack and that list. The bar button parks through addToFloatBallWithViewController, an edge
 * swipe through gestureRecognizerShouldBegin, beginScreenEdgePanBack and panBack; both end in
 * park, which stores the entry, shows the ball and saves. A click on a row reaches
 * floatBallCellDidClick, which reopens the kept controller or builds a viewer. One list lives in
 * three members that must change together: floatControllerCacheKey_ has the order,
 * floatControllerCache_ the entries by neid, and floatInfos_ the records to save.
 */
#include "preview/float/QKPreviewFloatManager.h"

#include <algorithm>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/ui/QKNavigationControllerHelper.h"
#include "foundation/util/QKCurrentViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKBasePreviewViewController.h"
#include "preview/QKPreviewFloatProtocol.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"
#include "preview/QKPreviewRequest.h"
#include "preview/float/QKFloatBallTransition.h"
#include "ui/screens/QKBaseLoadingViewController.h"

QK_CLASS(QKPreviewFloatManager, platform::Object);

namespace {

std::shared_ptr<platform::UIWindow> floatManagerKeyWindow() {
  return platform::UIApplication::sharedApplication().keyWindow();
}

// Gives null for a null screen and for one that does not implement the protocol, so callers need a
// single check.
QKPreviewFloatProtocol* floatScreen(const std::shared_ptr<platform::UIViewController>& screen) {
  return dynamic_cast<QKPreviewFloatProtocol*>(screen.get());
}

// A number is turned into text, so an id of 42 and one of "42" lead to the same key. A missing key
// or another kind of value gives an empty text, which the callers take as no id.
std::string floatText(const platform::Dictionary& record, const char* key) {
  auto it = record.find(key);
  if (it == record.end()) return {};
  if (const std::string* text = it->second.string()) return *text;
  if (const platform::Number* number = it->second.number()) return qk_safeStringWithAnyValue(number->to<int64_t>());
  return {};
}

// The park record as stored: its eight keys, texts only.
Json storedRecord(const platform::Dictionary& record) {
  Json out = Json::object();
  for (const auto& key : QKPreviewFloatManager::parkRecordKeys()) {
    auto it = record.find(key);
    if (it != record.end() && it->second.string()) out[key] = *it->second.string();
  }
  return out;
}

// What the parked screen was asked to show, with what the park record leaves
// out (the file's rights, whether it is a favourite, the folder it was opened
// from); none for another screen.
std::shared_ptr<QKPreviewRequest> shownRequest(const std::shared_ptr<platform::UIViewController>& screen) {
  auto* online = dynamic_cast<QKPreviewOnlineViewControllerProtocol*>(screen.get());
  return online ? online->previewRequest() : nullptr;
}

std::shared_ptr<QKFileListModel> keptFile(const platform::Dictionary& entry, const char* key) {
  auto kept = entry.find(key);
  return kept != entry.end() ? kept->second.as<std::shared_ptr<QKFileListModel>>() : nullptr;
}

// Anything but an object gives an empty record; having no neid, it is then passed over by
// beginFloatBall.
platform::Dictionary recordFromStore(const Json& stored) {
  platform::Dictionary record;
  if (!stored.is_object()) return record;
  for (const auto& key : QKPreviewFloatManager::parkRecordKeys()) {
    auto it = stored.find(key);
    if (it != stored.end() && it->is_string()) record[key] = it->get<std::string>();
  }
  return record;
}

}  // namespace

QKSettingsStore& QKPreviewFloatManager::settings() const {
  return settings_ ? *settings_ : QKSettingsStore::shared();
}

// An empty id counts as no user, so it can't become a key of the store.
std::optional<std::string> QKPreviewFloatManager::floatUserId() const {
  auto id = settings().loginUserId();
  if (!id || id->empty()) return std::nullopt;
  return id;
}

// storedRecord writes by this list and recordFromStore reads by it, so a key missing here is
// neither saved nor restored.
const std::vector<std::string>& QKPreviewFloatManager::parkRecordKeys() {
  static const std::vector<std::string> keys{"neid", "name", "icon", "path", "path_type", "hash", "rev", "nsid"};
  return keys;
}

const std::shared_ptr<QKPreviewFloatManager>& QKPreviewFloatManager::shareInstance() {
  static const std::shared_ptr<QKPreviewFloatManager> manager = std::make_shared<QKPreviewFloatManager>();
  return manager;
}

// Clearing the flag empties everything held in memory, the ball included. The stored list is left
// alone, so the next beginFloatBall can load it again.
void QKPreviewFloatManager::setIsHaveFloatBall(bool have) {
  isHaveFloatBall_ = have;
  if (have) return;
  floatControllerCacheKey_.clear();
  floatControllerCache_.clear();
  floatInfos_.clear();
  floatViewController_.reset();
  tempFloatViewController_.reset();
  if (floatBall_) clearFloatBall();
}

void QKPreviewFloatManager::endWithSession(QKSession& session) {
  std::weak_ptr<QKPreviewFloatManager> weak = sharedAs<QKPreviewFloatManager>();
  session.addClearer([weak] {
    // The work touches views, so it moves to the main thread. The weak pointer is locked there,
    // and a manager gone by then is skipped.
    platform::runOnMain([weak] {
      auto self = weak.lock();
      if (!self) return;
      self->setIsHaveFloatBall(false);
      // The stored lists go too: a user id names a user on their own
      // server only, and the next user (of another server) may have the
      // same one. A restart ends no session: the list comes back then.
      self->settings().setPreviewFloatInfo(Json::object());
    });
  });
}

// The flag is also the verdict of a swipe: the end of panBack parks the screen only if it is still
// set.
void QKPreviewFloatManager::setShowFloatBall(bool show) {
  showFloatBall_ = show;
  if (floatArea_) floatArea_->setHighlight(show);
}

// Made on demand, and again after clearFloatBall has dropped it. A new ball is in no window until
// showBallInWindow adds it, so a call made just to look at it still creates one.
const std::shared_ptr<QKFloatBall>& QKPreviewFloatManager::floatBall() {
  if (floatBall_) return floatBall_;
  floatBall_ = std::make_shared<QKFloatBall>();
  floatBall_->setDelegate(sharedAs<QKPreviewFloatManager>());
  std::weak_ptr<QKPreviewFloatManager> weak = sharedAs<QKPreviewFloatManager>();
  // The manager owns the ball, so the tap block holds the manager weakly; a strong pointer would
  // tie the two into an ownership loop.
  floatBall_->addGestureRecognizer(
      std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
        if (auto self = weak.lock()) self->handleFloatBallGesture();
      }));
  return floatBall_;
}

// Takes over the delegate of the current navigation controller and of its back swipe, then gives
// the top screen a park button if it can be parked and does not hide the default one.
void QKPreviewFloatManager::setFloatDelegete() {
  auto self = sharedAs<QKPreviewFloatManager>();
  if (auto navigation = qk_currentNavigationController()) {
    navigation->setDelegate(self);
    const auto& pop = navigation->interactivePopGestureRecognizer();
    auto former = pop->weakDelegate().lock();
    // The former delegate is kept so that gestureRecognizerShouldBegin can still ask it. On a
    // second call the delegate found is the manager itself; recording that would make the method
    // call itself without end.
    if (former && former != std::static_pointer_cast<platform::UIGestureRecognizerDelegate>(self))
      formerPopDelegates_[pop.get()] = former;
    // Expired delegates are dropped, so the map does not pile up entries of stacks that are gone.
    std::erase_if(formerPopDelegates_, [](const auto& kept) { return kept.second.expired(); });
    pop->setDelegate(self);
  }
  auto top = qk_currentViewController();
  auto* parkable = floatScreen(top);
  if (!parkable || parkable->shouldHideDefaultAddButton()) return;
  std::weak_ptr<QKPreviewFloatManager> weak = self;
  top->navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      platform::UIImage::imageNamed(kParkImageName), platform::UIBarButtonItemStyle::Plain,
      [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto manager = weak.lock()) manager->handleFloatAction();
      }));
}

void QKPreviewFloatManager::handleFloatAction() { addToFloatBallWithViewController(nullptr); }

platform::Dictionary QKPreviewFloatManager::_getCurrentPreviewFloatConfig(
    const std::shared_ptr<platform::UIViewController>& screen) const {
  auto* parkable = floatScreen(screen);
  return parkable ? parkable->previewFloatConfig() : platform::Dictionary{};
}

std::string QKPreviewFloatManager::parkedId(const std::shared_ptr<platform::UIViewController>& screen) const {
  return floatText(_getCurrentPreviewFloatConfig(screen), "neid");
}

// An empty id is never parked, so screens without one fall out here as well.
bool QKPreviewFloatManager::isParked(const std::string& neid) const {
  return !neid.empty() && std::find(floatControllerCacheKey_.begin(), floatControllerCacheKey_.end(), neid) !=
                              floatControllerCacheKey_.end();
}

void QKPreviewFloatManager::showFullAlert() {
  auto top = qk_currentViewController();
  if (!top) return;
  auto alert = platform::UIAlertController::alertControllerWithTitle("", QKUnity::getLocalizedString(std::string(kFullMessageKey)),
                                                                     platform::UIAlertControllerStyle::Alert);
  std::weak_ptr<QKPreviewFloatManager> weak = sharedAs<QKPreviewFloatManager>();
  // The button opens the ball's list, just as a tap on the ball does.
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString(std::string(kDetermineKey)), platform::UIAlertActionStyle::Default,
      [weak](const std::shared_ptr<platform::UIAlertAction>&) {
        if (auto self = weak.lock()) self->handleFloatBallGesture();
      }));
  top->presentViewController(alert, true);
}

// Serves a first and a later park alike: adding a ball that is already in the window just brings
// it to the front.
void QKPreviewFloatManager::showBallInWindow() {
  auto window = floatManagerKeyWindow();
  auto ball = floatBall();
  ball->setAlpha(1);
  if (window) window->addSubview(ball);
  ball->updateBall(floatControllerCache_, floatControllerCacheKey_);
}

// Callers must have checked that the neid is not empty, is not parked yet and that there is room.
// A repeated neid would put two keys in the order for one entry in the map.
void QKPreviewFloatManager::park(const platform::Dictionary& record,
                                 const std::shared_ptr<platform::UIViewController>& screen) {
  const std::string neid = floatText(record, "neid");
  platform::Dictionary entry = record;
  entry.erase(kControllerKey);
  // The record is copied before the controller and the files are added to the entry, so
  // floatInfos_ holds no screen alive.
  floatInfos_.push_back(entry);
  if (cacheViewController_ && screen) entry[kControllerKey] = screen;
  // A viewer made anew for the entry takes this file and folder back: the
  // record alone would leave its bars without the rights, the favourite and
  // a text file's Edit button.
  if (auto shown = shownRequest(screen)) {
    if (shown->fileModel) entry[kFileKey] = shown->fileModel;
    if (shown->parentFileModel) entry[kFolderKey] = shown->parentFileModel;
  }
  floatControllerCache_[neid] = entry;
  floatControllerCacheKey_.push_back(neid);
  showBallInWindow();
  persist();
}

// Parks the given screen, or the current one for null, and pops it. A screen without an id or
// already parked is popped without being added again.
void QKPreviewFloatManager::addToFloatBallWithViewController(std::shared_ptr<platform::UIViewController> screen) {
  if (!screen) screen = qk_currentViewController();
  // The limit is tested first, so when the list is full the alert comes up and the screen stays
  // open.
  if (floatControllerCacheKey_.size() >= kMaxFloatCount) return showFullAlert();
  if (!screen) return;
  tempFloatViewController_ = screen;
  const platform::Dictionary record = _getCurrentPreviewFloatConfig(screen);
  const std::string neid = floatText(record, "neid");
  auto navigation = screen->navigationController();
  if (neid.empty() || isParked(neid)) {
    tempFloatViewController_.reset();
    if (navigation) navigation->popViewControllerAnimated(true);
    return;
  }
  // Set before the pop, because the navigation delegate compares the leaving screen with it to
  // choose the animation into the ball. Parking first also has the ball in the window by the time
  // its frame is read.
  floatViewController_ = screen;
  park(record, screen);
  tempFloatViewController_.reset();
  if (navigation) navigation->popViewControllerAnimated(true);
  // Once the screen beneath shows, the ball moves off its controls at once,
  // before anyone reaches for it.
  // (Two turns: after the pop's own completions.)
  std::weak_ptr<QKFloatBall> ball = floatBall();
  platform::DispatchQueue::main().async([ball] {
    platform::DispatchQueue::main().async([ball] {
      if (auto shown = ball.lock()) shown->restClearOfControls();
    });
  });
}

// Shows the ball at the start, loading the user's stored list if nothing is parked yet. Previews
// already parked win: the ball is shown for them and the store is not read.
void QKPreviewFloatManager::beginFloatBall() {
  if (isHaveFloatBall_) return;
  if (!floatControllerCacheKey_.empty()) {
    showBallInWindow();
    return;
  }
  floatInfos_.clear();
  // Set ahead of the early returns, so a missing user or an empty store counts as loaded too;
  // later calls return at once until setIsHaveFloatBall(false).
  isHaveFloatBall_ = true;
  auto userId = floatUserId();
  if (!userId) return;
  auto store = settings().previewFloatInfo();
  if (!store || !store->is_object()) return;
  auto list = store->find(*userId);
  if (list == store->end() || !list->is_array()) return;
  for (const auto& stored : *list) {
    platform::Dictionary record = recordFromStore(stored);
    // A stored list of a, b, a comes back as a, b. The limit holds here as well, so a longer
    // stored list is cut to its first entries.
    const std::string neid = floatText(record, "neid");
    // A damaged or repeated entry is passed over; the rest still come back.
    if (neid.empty() || isParked(neid) || floatControllerCacheKey_.size() >= kMaxFloatCount) continue;
    floatInfos_.push_back(record);
    floatControllerCacheKey_.push_back(neid);
    // A restored entry has neither controller nor file, so its first click builds a viewer.
    floatControllerCache_[neid] = record;
  }
  if (floatControllerCacheKey_.empty()) return;
  showBallInWindow();
}

void QKPreviewFloatManager::handleFloatBallGesture() {
  floatBall()->showData(floatControllerCache_, floatControllerCacheKey_);
}

void QKPreviewFloatManager::clearFloatBall() {
  if (!floatBall_) return;
  // The local copy keeps the ball alive through both calls, even if floatBall_ is reset on the
  // way.
  auto ball = floatBall_;
  ball->handleEffectTap();
  ball->removeFromSuperview();
  floatBall_.reset();
}

void QKPreviewFloatManager::viewWillTransitionToSize(const platform::CGSize& size,
                                                     const platform::UIViewControllerTransitionCoordinator& coordinator) {
  // floatBall() would make a ball if there were none, so the flag keeps a rotation from creating
  // one before beginFloatBall has run.
  if (isHaveFloatBall_) floatBall()->viewWillTransitionToSize(size, coordinator);
}

void QKPreviewFloatManager::bringFloatBallToFront() {
  auto window = floatManagerKeyWindow();
  auto ball = floatBall();
  // Adding it again moves it above its siblings. A ball that is not in the key window is left
  // where it is.
  if (window && ball->superview().get() == window.get()) window->addSubview(ball);
}

// Finds a controller for the clicked entry, the kept one or a new viewer, then shows it in one of
// three ways: in the place of a parked preview on top, pushed, or presented over the top screen.
// floatViewController_ is set before any of these, so the push is recognised by the animator's
// choice.
void QKPreviewFloatManager::floatBallCellDidClick(const platform::Dictionary& entry) {
  const std::string neid = floatText(entry, "neid");
  auto kept = entry.find(kControllerKey);
  floatViewController_ =
      kept != entry.end() ? kept->second.as<std::shared_ptr<platform::UIViewController>>() : nullptr;
  if (floatViewController_ && cacheViewController_) {
    // The page is asked for again: a right withdrawn meanwhile shows.
    if (auto* loading = dynamic_cast<QKBaseLoadingViewController*>(floatViewController_.get()))
      loading->didPreviewReload();
  } else {
    auto viewer = std::dynamic_pointer_cast<platform::UIViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKPreviewOnlineViewControllerProtocol"));
    auto* online = dynamic_cast<QKPreviewOnlineViewControllerProtocol*>(viewer.get());
    // Without a viewer nothing can be opened; the member is cleared so that no later transition
    // matches it.
    if (!viewer || !online) {
      floatViewController_.reset();
      return;
    }
    const auto kept = keptFile(entry, kFileKey);
    // The file kept with the entry comes first, then one rebuilt from the saved record. If neither
    // is found, the viewer is shown without a request.
    auto file = [&] {
      if (kept) return kept;
      // Restored from the store: the record is all there is.
      for (const auto& record : floatInfos_) {
        if (floatText(record, "neid") == neid)
          return QKFileListModel::fileListModelWithDictionary(storedRecord(record));
      }
      return std::shared_ptr<QKFileListModel>();
    }();
    if (file) {
      auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
      request->parentFileModel = keptFile(entry, kFolderKey);
      online->setPreviewRequest(request);
    }
    // The record leaves out the file's rights: the viewer asks the server
    // for them, and the entry keeps the file for the next reopening.
    auto* preview = dynamic_cast<QKBasePreviewViewController*>(viewer.get());
    if (file && !kept && preview) {
      std::weak_ptr<QKPreviewFloatManager> weak = sharedAs<QKPreviewFloatManager>();
      preview->refreshFileModel([weak, neid](const std::shared_ptr<QKFileListModel>& fetched) {
        auto self = weak.lock();
        // The preview may have been closed before the answer comes. Without this check, the index
        // below would create an entry that has no key in the order.
        if (!self || !fetched || !self->isParked(neid)) return;
        self->floatControllerCache_[neid][kFileKey] = fetched;
      });
    }
    viewer->setHidesBottomBarWhenPushed(true);
    floatViewController_ = viewer;
    // The entry is stored again with the new viewer, so the next click reuses it. An older
    // controller is erased first, which matters when controllers are not cached.
    platform::Dictionary replaced = entry;
    replaced.erase(kControllerKey);
    if (cacheViewController_) replaced[kControllerKey] = viewer;
    if (isParked(neid)) floatControllerCache_[neid] = replaced;
  }
  auto top = qk_currentViewController();
  auto navigation = qk_currentNavigationController();
  // With a parked preview on top, the clicked one replaces it: a stack of list, A becomes list, B,
  // and going back leads to the list and not to A.
  if (floatScreen(top) && isParked(parkedId(top)) && navigation && top != floatViewController_) {
    auto stack = navigation->viewControllers();
    auto at = std::find(stack.begin(), stack.end(), top);
    // Only a screen of the stack has a place to take; another is pushed.
    if (at != stack.end() && !floatViewController_->parentViewController()) {
      *at = floatViewController_;
      navigation->setViewControllers(stack, true);
      return;
    }
  }
  // A controller with a parent is already in a stack and can't be pushed a second time. A click on
  // the row of the preview now shown in its stack therefore ends here.
  if (!floatViewController_ || floatViewController_->parentViewController()) return;
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(floatViewController_, true, true);
  // A top screen shown outside any stack leaves no stack to push onto: the
  // preview comes in a stack of its own over it.
  if (!floatViewController_->parentViewController() && top && !top->presentedViewController()) {
    top->presentViewController(std::make_shared<platform::UINavigationController>(floatViewController_), true);
  }
}

// Takes one preview out of the list, saves, and refreshes the ball or removes it with the last
// entry. The check up front also makes the erase valid, since find then can't return the end.
void QKPreviewFloatManager::updateCache(const std::string& neid) {
  if (!isParked(neid)) return;
  floatControllerCacheKey_.erase(std::find(floatControllerCacheKey_.begin(), floatControllerCacheKey_.end(), neid));
  floatControllerCache_.erase(neid);
  std::erase_if(floatInfos_, [&](const platform::Dictionary& record) { return floatText(record, "neid") == neid; });
  // Saved before the ball may go, so an emptied list is stored as empty and the last preview does
  // not come back at the next start.
  persist();
  if (floatControllerCacheKey_.empty()) {
    clearFloatBall();
    return;
  }
  floatBall()->updateBall(floatControllerCache_, floatControllerCacheKey_);
}

void QKPreviewFloatManager::persist() const {
  auto userId = floatUserId();
  if (!userId) return;  // no one to keep it for: it stays in memory
  // The whole store is read and just this user's list replaced, so the lists of other users stay.
  // A store that is not an object is replaced by an empty one.
  Json store = settings().previewFloatInfo().value_or(Json::object());
  if (!store.is_object()) store = Json::object();
  Json list = Json::array();
  for (const auto& record : floatInfos_) list.push_back(storedRecord(record));
  store[*userId] = std::move(list);
  settings().setPreviewFloatInfo(store);
}

// When a new screen for a parked file is about to show, the kept controller takes its place in the
// stack. If neid 42 is parked and its file is opened again from a folder, the parked viewer
// appears and is reloaded.
void QKPreviewFloatManager::navigationControllerWillShowViewController(platform::UINavigationController& navigation,
                                                                       platform::UIViewController& screen, bool) {
  auto shown = std::dynamic_pointer_cast<platform::UIViewController>(screen.weak_from_this().lock());
  const std::string neid = parkedId(shown);
  if (!isParked(neid)) return;
  auto entry = floatControllerCache_.find(neid);
  if (entry == floatControllerCache_.end()) return;
  auto kept = entry->second.find(kControllerKey);
  auto controller = kept != entry->second.end() ? kept->second.as<std::shared_ptr<platform::UIViewController>>()
                                                : nullptr;
  // Nothing is swapped if the kept controller is the one shown, which also ends any repeat of this
  // call after the swap, or if it already sits in a stack.
  if (!controller || controller == shown || controller->parentViewController()) return;
  auto stack = navigation.viewControllers();
  auto at = std::find(stack.begin(), stack.end(), shown);
  if (at == stack.end()) return;
  *at = controller;
  if (auto* loading = dynamic_cast<QKBaseLoadingViewController*>(controller.get())) loading->didPreviewReload();
  navigation.setViewControllers(stack, true);
}

void QKPreviewFloatManager::navigationControllerDidShowViewController(platform::UINavigationController& navigation,
                                                                     platform::UIViewController& screen, bool) {
  // The navigation controller's own delegate, whose place this takes, held
  // the swipe to what the shown screen allows (a player, an editor).
  auto* helper = dynamic_cast<QKPopHelerProtocol*>(&screen);
  // A screen outside the protocol, or one that gives no answer, allows the swipe.
  navigation.interactivePopGestureRecognizer()->setEnabled(helper ? helper->canSlideToPop().value_or(true) : true);
}

std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>
QKPreviewFloatManager::navigationControllerAnimationControllerForOperation(
    platform::UINavigationController&, platform::UINavigationControllerOperation operation,
    platform::UIViewController& from, platform::UIViewController& to) {
  // Null leaves the transition to the platform's own animation. Just the screen in
  // floatViewController_ moves through the ball, and it is matched by address, because the screens
  // come as references.
  if (!floatViewController_) return nullptr;
  std::shared_ptr<QKFloatBallTransition> animator;
  if (operation == platform::UINavigationControllerOperation::Push && &to == floatViewController_.get()) {
    animator = std::make_shared<QKTransitionPush>();
  } else if (operation == platform::UINavigationControllerOperation::Pop && &from == floatViewController_.get()) {
    animator = std::make_shared<QKTransitionPop>();
  }
  return animator;
}

bool QKPreviewFloatManager::gestureRecognizerShouldBegin(platform::UIGestureRecognizer& gesture) {
  auto navigation = qk_currentNavigationController();
  // On the root screen there is nothing to go back to.
  if (!navigation || navigation->viewControllers().size() < 2) return false;
  // A screen that holds its back swipe (editing) keeps holding it.
  if (auto former = formerPopDelegates_.find(&gesture); former != formerPopDelegates_.end()) {
    if (auto delegate = former->second.lock(); delegate && !delegate->gestureRecognizerShouldBegin(gesture))
      return false;
  }
  // The swipe is now certain to be allowed, so its tracking starts here; a refusal above leaves no
  // link or area behind.
  beginScreenEdgePanBack(gesture);
  return true;
}

// Prepares a swipe that may end in parking: it keeps the recogniser, starts the display link that
// calls panBack on each frame, and puts the drop area just beyond the bottom right corner. A
// screen that can't be parked, or already is, gets none of this.
void QKPreviewFloatManager::beginScreenEdgePanBack(platform::UIGestureRecognizer& gesture) {
  // Every swipe starts unlit: an old release never parks a new screen.
  setShowFloatBall(false);
  auto top = qk_currentViewController();
  const std::string neid = parkedId(top);
  if (!floatScreen(top) || neid.empty() || isParked(neid)) return;
  edgePan_ = std::dynamic_pointer_cast<platform::UIGestureRecognizer>(gesture.weak_from_this().lock());
  if (!link_) {
    std::weak_ptr<QKPreviewFloatManager> weak = sharedAs<QKPreviewFloatManager>();
    link_ = platform::CADisplayLink::displayLinkWithBlock([weak](platform::CADisplayLink&) {
      if (auto self = weak.lock()) self->panBack();
    });
    link_->addToRunLoop();
  }
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  if (!floatArea_) {
    floatArea_ = std::make_shared<QKFloatAreaView>(
        platform::CGRect{screen.width(), screen.height(), QKFloatAreaView::kSide, QKFloatAreaView::kSide});
    floatArea_->setFloatAreaStyle(0);
  }
  if (auto window = floatManagerKeyWindow()) window->addSubview(floatArea_);
  // Remembered now, because after the release the swipe may have popped it and another screen is
  // on top.
  tempFloatViewController_ = top;
}

// Reads the recogniser once per frame. While it reports Changed, the drop area follows the finger;
// once it is back to Possible, the tracking is taken down and the screen perhaps parked. In other
// states it waits for the next frame.
void QKPreviewFloatManager::panBack() {
  auto pan = std::dynamic_pointer_cast<platform::UIPanGestureRecognizer>(edgePan_.lock());
  auto window = floatManagerKeyWindow();
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  const platform::CGFloat W = screen.width(), H = screen.height(), side = QKFloatAreaView::kSide;
  // A recogniser that no longer exists reads as Possible, so the tracking ends for it too.
  const auto state = pan ? pan->state() : platform::UIGestureRecognizerState::Possible;
  if (state == platform::UIGestureRecognizerState::Changed && floatArea_) {
    // The area slides in 1.2 times as fast as the finger and stops when fully shown. With W 400
    // and a side of 150, a drag of 100 puts its left edge at 280, and from 125 on it stays at 250.
    const platform::CGFloat t = 1.2 * pan->translationInView(window.get()).x;
    floatArea_->setFrame({std::max(W - t, W - side), std::max(H - t, H - side), side, side});
    floatArea_->setFloatAreaStyle(floatControllerCacheKey_.size() >= kMaxFloatCount ? 1 : 0);
    const platform::CGPoint p = floatArea_->convertPointFromView(pan->locationInView(window.get()), window.get());
    if (p.x > 0 && p.y > 0) {
      // Once lit, it stays lit until the finger leaves the square, so the sound plays once for
      // each entry.
      if (showFloatBall_) return;
      const double dx = side - p.x, dy = side - p.y;
      // The finger must be within a quarter circle around the area's bottom right corner. With a
      // side of 150, the point 100, 100 gives 5000 against 22500 and lights it; 10, 10 gives 39200
      // and does not.
      if (dx * dx + dy * dy <= side * side) {
        setShowFloatBall(true);
        platform::AudioServicesPlaySystemSound(kDropSoundID);
      }
    } else if (showFloatBall_) {
      setShowFloatBall(false);
    }
    return;
  }
  if (state != platform::UIGestureRecognizerState::Possible) return;
  // The link stops before the closing animation starts; otherwise the next frame would come here
  // and start another.
  if (link_) {
    link_->invalidate();
    link_.reset();
  }
  edgePan_.reset();
  auto area = floatArea_;
  if (!area) return;
  std::weak_ptr<QKPreviewFloatManager> weak = sharedAs<QKPreviewFloatManager>();
  platform::UIView::animateWithDuration(
      0.5, [area, W, H, side] { area->setFrame({W, H, side, side}); },
      [weak, area](bool) {
        auto self = weak.lock();
        area->removeFromSuperview();
        if (!self) return;
        // Cleared only if it is still this area, so one made in the meantime is kept.
        if (self->floatArea_ == area) self->floatArea_.reset();
        // Taken and cleared in one step, so the screen is let go whichever return follows.
        auto screen = std::exchange(self->tempFloatViewController_, nullptr);
        if (!self->showFloatBall_) return;
        if (self->floatControllerCacheKey_.size() >= kMaxFloatCount) return self->showFullAlert();
        const platform::Dictionary record = self->_getCurrentPreviewFloatConfig(screen);
        const std::string neid = floatText(record, "neid");
        // Asked again at the end, since the preview may have been parked while the swipe and the
        // animation ran.
        if (neid.empty() || self->isParked(neid)) return;
        // The swipe has popped the screen itself, with the platform's animation.
        self->park(record, screen);
      });
}

// Brings the list, the ball and the swipe tracking back to their starting state. The stored lists
// and the settings in use are not touched.
void QKPreviewFloatManager::resetForTesting() {
  setIsHaveFloatBall(false);
  cacheViewController_ = true;
  showFloatBall_ = false;
  // The run loop keeps a display link going, so it is invalidated before the pointer is dropped.
  if (link_) link_->invalidate();
  link_.reset();
  if (floatArea_) floatArea_->removeFromSuperview();
  floatArea_.reset();
  edgePan_.reset();
}
