/*
 * Opens the screens and share panels through which a user creates, lists, edits and shares the
 * links of a file. The base class finds and fills screens through the mediator, and the two
 * edition classes decide which requests come first and which screen or panel follows. Saving in a
 * settings screen leads back to shareDelivery, so creating and editing both end in a share panel.
 * Requests are asynchronous: their callbacks hold a shared pointer to the service to keep it
 * alive, and the loading HUD shown before a request has to be hidden on each way out of its reply.
 */
#include "links/QKDeliveryService.h"

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/QKDeliveryHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliveryScreenProtocols.h"
#include "links/model/QKDeliverySettings.h"
#include "links/select/QKDeliverySelectViewController.h"
#include "transport/ErrorInfo.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "share/channels/QKShareHelper.h"
#include "share/panel/QKShareMenu.h"
#include "ui/screens/QKHUDHelper.h"

using platform::ObjectPtr;

// The selector strings are matched with the methods by hand, one colon for each argument, so a
// changed signature needs a matching entry here.
QK_CLASS(QKDeliveryService, QKMediatorObject, QKDeliveryServiceProtocol)
    .method("createDeliveryWithFileModel:", &QKDeliveryService::createDeliveryWithFileModel)
    .method("shareDelivery:withFileModel:", &QKDeliveryService::shareDelivery)
    .method("editDelivery:withFileModel:", &QKDeliveryService::editDelivery)
    .method("listDeliveryWithFileModel:", &QKDeliveryService::listDeliveryWithFileModel);
QK_CLASS(QKDeliveryServiceVersionPrivate, QKDeliveryService);
QK_CLASS(QKDeliveryServiceVersionPublic, QKDeliveryService);

namespace {

std::string serviceText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// Takes components from 0 to 255 and scales them to the range 0 to 1. The divisor is a
// floating-point number because 40 / 255 in integers would be 0.
platform::UIColor serviceColor(int red, int green, int blue) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

// Tells the user itself when no screen is registered for the protocol, so callers only have to
// stop on null.
ObjectPtr screenFor(const char* protocol) {
  ObjectPtr screen = QKMediator::sharedInstance().serviceWithProtocolString(protocol);
  if (!screen) QKHUDHelper::showToastWithMessage(serviceText(QKDeliveryService::kUnavailableKey));
  return screen;
}

}  // namespace

// A null screen passes through unharmed, because casting a null pointer gives null again. A screen
// that lacks the list protocol is returned without the file.
ObjectPtr QKDeliveryService::listScreenFor(const FileModel& file) {
  ObjectPtr screen = screenFor(kListScreenProtocol);
  if (auto list = std::dynamic_pointer_cast<QKDeliveryListViewControllerProtocol>(screen))
    list->setFileModel(file);
  return screen;
}

// Shared by both editions. A null delivery opens the screen for a new link, and a null rule leaves
// the screen without one. All values are set before the screen is presented.
void QKDeliveryService::presentSettingScreen(const char* protocol, const FileModel& file,
                                             const Delivery& delivery,
                                             const std::shared_ptr<QKDeliveryRule>& rule) {
  ObjectPtr screen = screenFor(protocol);
  if (!screen) return;
  // Every saved link ends in its share panel, with the file this call had.
  auto self = sharedAs<QKDeliveryService>();
  // The screen may call this long after the method has returned, so the block owns the service and
  // the file. The second argument is the saved link; if it is null or of another type, no panel
  // opens.
  std::function<void(ObjectPtr, ObjectPtr)> created = [self, file](ObjectPtr, ObjectPtr saved) {
    auto link = std::dynamic_pointer_cast<QKDelivery>(saved);
    if (link) self->shareDelivery(link, file);
  };
  auto setting = std::dynamic_pointer_cast<QKDeliverySettingScreenProtocol>(screen);
  // A screen that cannot take the file and the callback is not presented at all.
  if (!setting) return;
  setting->setFileModel(file);
  if (delivery) setting->setDelivery(delivery);
  // The rule belongs to a separate protocol, so a screen without it is still shown, just without
  // the rule.
  auto kind = std::dynamic_pointer_cast<QKBaseDeliverySettingControllerProtocol>(screen);
  if (rule && kind) kind->setDeliveryRule(rule);
  setting->setDidDeliveryCreatedBlock(std::move(created));
  QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
}

void QKDeliveryService::listDeliveryWithFileModel(const FileModel& file) {
  if (ObjectPtr screen = listScreenFor(file)) {
    QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
  }
}

// Differs from the base class in pushing the list onto the navigation stack instead of presenting
// it.
void QKDeliveryServiceVersionPrivate::listDeliveryWithFileModel(const FileModel& file) {
  if (ObjectPtr screen = listScreenFor(file)) {
    QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true, true);
  }
}

// This edition passes no rule. Creating and editing share this path and differ only in whether the
// delivery is null.
void QKDeliveryServiceVersionPrivate::openSettingScreen(const Delivery& delivery,
                                                        const FileModel& file) {
  presentSettingScreen(kSettingScreenProtocol, file, delivery, nullptr);
}

void QKDeliveryServiceVersionPrivate::createDeliveryWithFileModel(const FileModel& file) {
  openSettingScreen(nullptr, file);
}

void QKDeliveryServiceVersionPrivate::editDelivery(const Delivery& delivery,
                                                   const FileModel& file) {
  openSettingScreen(delivery, file);
}

// With a link, the file's data is fetched again and the panel opens. Without one, the server is
// asked whether the file has links, and the answer leads to the list or to a new link.
void QKDeliveryServiceVersionPrivate::shareDelivery(const Delivery& delivery,
                                                    const FileModel& file) {
  // Has to come before the HUD is shown, since no reply would follow to hide it.
  if (!file) return;
  auto self = sharedAs<QKDeliveryServiceVersionPrivate>();
  QKHUDHelper::showHUDLoading();
  if (!delivery) {
    // A file with links opens its list; any failure opens a new link.
    userFacade()->existDeliveryWithFileModel(
        file, [self, file](bool success, const QKNetWork::ErrorRef&, bool exists) {
          QKHUDHelper::hideHUDLoading();
          if (success && exists) {
            self->listDeliveryWithFileModel(file);
          } else {
            self->createDeliveryWithFileModel(file);
          }
        });
    return;
  }
  userFacade()->requestMetaDataForFileModel(
      file, [self, delivery](const std::shared_ptr<QKFileListModel>& fresh) {
        QKHUDHelper::hideHUDLoading();
        // The panel gets the file just fetched, not the one the caller passed.
        self->showSharePanel(delivery, fresh);
      });
}

// The rows appear in the order they are added: title, channels, settings, cancel. Returns the menu
// on screen, or null without a link.
std::shared_ptr<QKShareMenu> QKDeliveryServiceVersionPrivate::showSharePanel(
    const Delivery& delivery, const FileModel& file) {
  if (!delivery) return nullptr;
  auto menu = QKShareMenu::shareMenuWithConfigUseBlock([](QKShareMenuConfig&) {});
  auto title = std::make_shared<QKShareMenuTitleAction>();
  title->title = serviceText("Share Link");
  title->titleColor = serviceColor(40, 46, 61);
  title->subtitle = delivery->statusDescription();
  title->subtitleColor = delivery->statusColor().value_or(platform::UIColor::blackColor());
  menu->addAction(title);

  auto channels = std::make_shared<QKShareMenuSubItemsAction>();
  channels->subItemsAlignment = 3;
  // The order of the items matters: a tap reports only a position, and that position indexes
  // kChannelPlatforms below. Both tables must list the channels in the same order.
  for (long type : kChannelItemTypes) {
    channels->subItems.push_back(
        QKShareMenuActionSubItem::defaultSubItemWithType(type, delivery->isShareEnable()));
  }
  channels->didTapedSubItemBlock = [delivery, file](const auto&, long position) {
    // Guards the table lookup below; a position outside the table is ignored.
    if (position < 0 || position >= static_cast<long>(std::size(kChannelPlatforms))) return;
    QKShareHelper::helper().shareDelivery(
        delivery, file, static_cast<platform::SharePlatformType>(kChannelPlatforms[position]));
  };
  menu->addAction(channels);

  auto settings = std::make_shared<QKShareMenuDescriptionAction>();
  settings->title = "";
  settings->subAttributedTitle = delivery->settingsDescription();
  settings->enable = delivery->isEditable();
  auto self = sharedAs<QKDeliveryServiceVersionPrivate>();
  // Closes the circle: editing opens the settings screen, and saving there calls shareDelivery,
  // which shows this panel again.
  settings->didTapedBlock = [self, delivery, file] { self->editDelivery(delivery, file); };
  menu->addAction(settings);

  auto cancel = std::make_shared<QKShareMenuCancelAction>();
  cancel->title = serviceText("cancel");
  menu->addAction(cancel);
  menu->show();
  return menu;
}

// Public edition ---------------------------------------------------------------------

namespace {

const char* kindScreenProtocol(long kind) {
  switch (kind) {
    case QKDelivery::kNormalKind:
      return QKDeliveryServiceVersionPublic::kNormalScreenProtocol;
    case QKDelivery::kSafeKind:
      return QKDeliveryServiceVersionPublic::kSafetyScreenProtocol;
    case QKDelivery::kRedazEvudeKind:
      return QKDeliveryServiceVersionPublic::kRedazEvudeScreenProtocol;
    // Kinds without a settings screen of their own give null, and openKindScreen then does
    // nothing.
    default:
      return nullptr;
  }
}

// Stays silent when there is no error object, no message or an empty one, so callers can pass on
// what they received without checking it.
void toastErrorMessage(const QKNetWork::ErrorRef& error) {
  if (error && error->message && !error->message->empty()) {
    QKHUDHelper::showToastWithMessage(*error->message);
  }
}

// The tip for an account not yet authenticated by its real name.
void addAuthTipIfNeeded(QKShareMenu& menu, const QKLoginUserManager& login) {
  // An authenticated account gets no extra row. Both panels call this before adding anything else,
  // so the tip stands at the top.
  if (login.isAccountAuthStatus()) return;
  auto tips = std::make_shared<QKShareMenuTipsAction>();
  tips->messageType = 1;
  tips->message = serviceText(QKDeliveryServiceVersionPublic::kAuthTipKey);
  menu.addAction(tips);
}

// The items' positions are later used as indexes into kChannelPlatforms, so the two tables must
// keep the same order.
std::shared_ptr<QKShareMenuSubItemsAction> publicChannels(bool enabled) {
  auto channels = std::make_shared<QKShareMenuSubItemsAction>();
  channels->subItemsAlignment = 3;
  for (long type : QKDeliveryServiceVersionPublic::kChannelItemTypes) {
    channels->subItems.push_back(QKShareMenuActionSubItem::defaultSubItemWithType(type, enabled));
  }
  return channels;
}

// The panel's last row, and the panel on screen.
void addCancelAndShow(QKShareMenu& menu) {
  auto cancel = std::make_shared<QKShareMenuCancelAction>();
  cancel->title = serviceText("cancel");
  menu.addAction(cancel);
  menu.show();
}

// Does not check the index; callers test the position with validChannel first.
platform::SharePlatformType publicPlatform(long position) {
  return static_cast<platform::SharePlatformType>(
      QKDeliveryServiceVersionPublic::kChannelPlatforms[position]);
}

bool validChannel(long position) {
  return position >= 0 &&
         position < static_cast<long>(std::size(QKDeliveryServiceVersionPublic::kChannelPlatforms));
}

}  // namespace

void QKDeliveryServiceVersionPublic::openKindScreen(long kind, const FileModel& file,
                                                    const Delivery& delivery,
                                                    const std::shared_ptr<QKDeliveryRule>& rule) {
  const char* protocol = kindScreenProtocol(kind);
  if (!protocol) return;
  presentSettingScreen(protocol, file, delivery, rule);
}

// Nothing is requested yet: the chooser reports the kind and whether approval is needed, and
// afterChoosing goes on from there.
void QKDeliveryServiceVersionPublic::createDeliveryWithFileModel(const FileModel& file) {
  auto chooser = QKDeliverySelectViewController::selectDeliveryViewControllerWithFileModel(
      userContext(), file);
  auto self = sharedAs<QKDeliveryServiceVersionPublic>();
  chooser->setDismissedWithSelectTypeTapedBlock([self, file](unsigned long kind, bool mustApproval) {
    self->afterChoosing(file, kind, mustApproval);
  });
  chooser->show();
}

// Runs two requests in a row, first the file's existing links and then its rule. Only when both
// let it pass does it open the settings screen or the one-tap panel.
void QKDeliveryServiceVersionPublic::afterChoosing(const FileModel& file, unsigned long kind,
                                                   bool mustApproval) {
  // The history entry of the chooser is not a kind of link. It opens the list and needs neither
  // the count nor the rule.
  if (kind == QKDelivery::kHistoryKind) {
    if (ObjectPtr screen = listScreenFor(file)) {
      QKMediator::sharedInstance().navigator().presentServiceWithAnimated(screen, true);
    }
    return;
  }
  auto self = sharedAs<QKDeliveryServiceVersionPublic>();
  auto net = userFacade();
  // Asks for at most kHistoryLimit entries from the start, which is enough to tell whether the
  // limit is reached without loading the whole history.
  net->deliveryHistoryListOfFileModel(
      file, 0, kHistoryLimit,
      [self, net, file, kind, mustApproval](bool success, const QKNetWork::Deliveries& links,
                                            const QKNetWork::ErrorRef&) {
        // A failed count does not stop the creation.
        if (success && links.size() >= kHistoryLimit) {
          QKHUDHelper::showToastWithMessage(serviceText(kHistoryLimitKey));
          return;
        }
        QKHUDHelper::showHUDLoading();
        net->deliveryRuleWithFileModel(
            file, true,
            [self, file, kind, mustApproval](bool ok, const QKNetWork::ErrorRef& error,
                                             std::shared_ptr<QKDeliveryRule> rule) {
              QKHUDHelper::hideHUDLoading();
              if (!ok) {
                toastErrorMessage(error);
                return;
              }
              const long chosen = static_cast<long>(kind);
              // A link that needs approval goes to the full settings screen, with no draft and no
              // one-tap panel. The preview check below is therefore for links without approval.
              if (mustApproval) {
                self->openKindScreen(chosen, file, nullptr, rule);
                return;
              }
              // A link of this kind has "p" as its only mode letter, so a rule that forbids
              // preview would leave it with nothing to allow.
              if (rule && rule->isForbidPreview() && chosen == QKDelivery::kRedazEvudeKind) {
                QKHUDHelper::showToastWithMessage(serviceText(kRedazEvudeForbiddenKey));
                return;
              }
              // The draft holds default values only. The link is created when the user taps a
              // channel in the panel.
              auto draft = QKDeliveryHelper::defaultDeliveryWithFileModel(file, chosen, rule);
              self->showOneTapPanel(draft, file, chosen);
            });
      });
}

// The panel works on a draft. Tapping its row leads to the settings screen, while tapping a
// channel creates the link and shares it at once.
std::shared_ptr<QKShareMenu> QKDeliveryServiceVersionPublic::showOneTapPanel(const Delivery& draft,
                                                                             const FileModel& file,
                                                                             long kind) {
  if (!draft) return nullptr;
  auto menu = QKShareMenu::shareMenuWithConfigUseBlock([](QKShareMenuConfig&) {});
  addAuthTipIfNeeded(*menu, qk_userLoginManager(*this));
  auto title = std::make_shared<QKShareMenuTitleAction>();
  title->title = serviceText("Share Link");
  title->titleColor = serviceColor(40, 46, 61);
  menu->addAction(title);

  auto self = sharedAs<QKDeliveryServiceVersionPublic>();
  auto row = std::make_shared<QKShareMenuDeliveryAction>();
  row->delivery = draft;
  row->enable = true;
  // Fetches the rule again at the time of the tap, because the panel may have been open for a
  // while.
  row->didTapedBlock = [self, file, kind] {
    QKHUDHelper::showHUDLoading();
    self->userFacade()->deliveryRuleWithFileModel(
        file, false,
        [self, file, kind](bool ok, const QKNetWork::ErrorRef& error, std::shared_ptr<QKDeliveryRule> rule) {
          QKHUDHelper::hideHUDLoading();
          if (!ok) {
            toastErrorMessage(error);
            return;
          }
          // The null delivery makes the screen start a new link instead of editing the draft.
          self->openKindScreen(kind, file, nullptr, rule);
        });
  };
  menu->addAction(row);

  auto channels = publicChannels(draft->approvalState != 2 && !draft->expired);
  channels->didTapedSubItemBlock = [file, draft](const auto&, long position) {
    // Checked before the HUD is shown, so an ignored tap leaves nothing on screen.
    if (!validChannel(position)) return;
    QKHUDHelper::showHUDLoading();
    // The link exists only from here on: one panel creates at most one.
    QKDeliveryHelper::createNewDelivery(
        file, draft,
        [file, position](bool success, const std::shared_ptr<QKDelivery>& created,
                         const FileModel& fresh, const std::shared_ptr<ErrorInfo>& error) {
          QKHUDHelper::hideHUDLoading();
          // A reply that reports success but brings no link counts as a failure, since the code
          // below reads from the link.
          if (!success || !created) {
            toastErrorMessage(error);
            return;
          }
          // Writes into the caller's file object, so everyone who shares that object sees the new
          // code.
          if (file) file->delivery_code = created->code;
          // Copy and mail take the file as given; the chat apps the fresh one.
          const bool chat = position <= 2;
          // Positions 0 to 2 pass the fresh file, and from 3 on the original one is used.
          QKShareHelper::helper().shareDelivery(created, chat ? fresh : file, publicPlatform(position));
        });
  };
  menu->addAction(channels);
  addCancelAndShow(*menu);
  return menu;
}

// The file's status is checked first. A given link then goes to its panel. Without one, the file's
// data and its newest link are fetched; a link found there goes through this method again,
// otherwise creation starts.
void QKDeliveryServiceVersionPublic::shareDelivery(const Delivery& delivery, const FileModel& file) {
  auto self = sharedAs<QKDeliveryServiceVersionPublic>();
  auto net = userFacade();
  QKHUDHelper::showHUDLoading();
  net->statusOfDeliveryForFileModel(
      file, [self, net, delivery, file](bool, std::shared_ptr<QKDeliveryStatus>,
                                        const QKNetWork::ErrorRef& error) {
        // Only the error decides here; the success flag and the status itself are not used.
        if (error) {
          QKHUDHelper::hideHUDLoading();
          toastErrorMessage(error);
          return;
        }
        if (delivery) {
          QKHUDHelper::hideHUDLoading();
          // editDelivery picks its screen by deliverySelectType, so the kind is set from the
          // link's own flag before the panel can lead there.
          if (delivery->isRedazEvude()) delivery->deliverySelectType = QKDelivery::kRedazEvudeKind;
          self->showSharePanel(delivery, file);
          return;
        }
        // Without a link the loading display stays up over the next two requests and is hidden in
        // the last reply.
        QKHUDHelper::showHUDLoading();
        net->requestMetaDataForFileModel(file, [self, net, file](const FileModel& fresh) {
          net->latestDeliveryHistoryForFileModel(
              file, [self, file, fresh](bool success, const Delivery& newest,
                                        const QKNetWork::ErrorRef& failure) {
                QKHUDHelper::hideHUDLoading();
                if (!success) {
                  toastErrorMessage(failure);
                  return;
                }
                if (newest) {
                  // The second pass has a link, so after the status check it takes the branch to
                  // the panel and the recursion ends.
                  self->shareDelivery(newest, file);
                } else {
                  // Prefers the file just fetched and falls back to the caller's when that request
                  // brought none.
                  self->createDeliveryWithFileModel(fresh ? fresh : file);
                }
              });
        });
      });
}

std::shared_ptr<QKShareMenu> QKDeliveryServiceVersionPublic::showSharePanel(const Delivery& delivery,
                                                                            const FileModel& file) {
  if (!delivery) return nullptr;
  auto menu = QKShareMenu::shareMenuWithConfigUseBlock([](QKShareMenuConfig&) {});
  addAuthTipIfNeeded(*menu, qk_userLoginManager(*this));
  auto title = std::make_shared<QKShareMenuTitleAction>();
  title->title = serviceText("Share Link");
  title->titleColor = serviceColor(40, 46, 61);
  title->subtitle = QKDeliveryHelper::approvalDescriptionOfDelivery(delivery, std::nullopt);
  title->subtitleColor =
      QKDeliveryHelper::approvalDescriptionColorOfDelivery(delivery).value_or(platform::UIColor::blackColor());
  menu->addAction(title);

  // The figures are shown only for a link of this kind that already has a code.
  if (delivery->isRedazEvude() && delivery->code) {
    auto figures = std::make_shared<QKShareMenuRedazEvudeAction>();
    figures->downloadNum = delivery->downloadNum;
    figures->visitNum = delivery->visitNum;
    figures->visitPeopleNum = delivery->visitPeopleNum;
    figures->visitTime = delivery->visitTime;
    menu->addAction(figures);
  }

  auto self = sharedAs<QKDeliveryServiceVersionPublic>();
  auto row = std::make_shared<QKShareMenuDeliveryAction>();
  row->delivery = delivery;
  // The row and the channels react to different states. With approvalState 1 the row is off while
  // the channels stay on unless the link has expired; with 2 the row is on and the channels are
  // off.
  row->enable = delivery->approvalState != 1;
  row->didTapedBlock = [self, delivery, file] { self->editDelivery(delivery, file); };
  menu->addAction(row);

  auto channels = publicChannels(delivery->approvalState != 2 && !delivery->expired);
  // Unlike in the one-tap panel the link already exists, so it is shared directly, without a
  // request or a loading display.
  channels->didTapedSubItemBlock = [delivery, file](const auto&, long position) {
    if (!validChannel(position)) return;
    QKShareHelper::helper().shareDelivery(delivery, file, publicPlatform(position));
  };
  menu->addAction(channels);
  addCancelAndShow(*menu);
  return menu;
}

// Fetches the rule for each edit, so the screen opens with the one now in force. If that fails,
// the user sees the error and no screen opens.
void QKDeliveryServiceVersionPublic::editDelivery(const Delivery& delivery, const FileModel& file) {
  if (!delivery) return;
  auto self = sharedAs<QKDeliveryServiceVersionPublic>();
  QKHUDHelper::showHUDLoading();
  userFacade()->deliveryRuleWithFileModel(
      file, true,
      [self, delivery, file](bool ok, const QKNetWork::ErrorRef& error, std::shared_ptr<QKDeliveryRule> rule) {
        QKHUDHelper::hideHUDLoading();
        if (!ok) {
          toastErrorMessage(error);
          return;
        }
        // The link's own kind selects the screen; for a kind without one nothing opens.
        self->openKindScreen(delivery->deliverySelectType, file, delivery, rule);
      });
}
