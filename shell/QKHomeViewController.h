#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/PlusButtonTabBarController.h"
#include "server/api/QKUserContextClient.h"
#include "shell/QKAppSheet.h"
#include "shell/QKHomeTabBar.h"
#include "ui/screens/QKPublishPopoverMenu.h"

class QKFileListModel;

// The home screen, reached through the mediator by this name.
class QKHomeViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKHomeViewControllerProtocol)
};
class QKHomeViewControllerProtocolVersionPublic : public virtual QKHomeViewControllerProtocol {
  QK_PROTOCOL_NAME(QKHomeViewControllerProtocolVersionPublic)
};
class QKHomeViewControllerProtocolVersionPrivate : public virtual QKHomeViewControllerProtocol {
  QK_PROTOCOL_NAME(QKHomeViewControllerProtocolVersionPrivate)
};

// The window root while a user is signed in: four tabs (Common, Files,
// transfers, settings), the raised plus button between Files and transfers
// that opens the create menu, and a dot on the transfer tab while transfers
// run. The tabs' screens and the services it hands work to are looked up by
// protocol name; a tab whose screen is missing shows a plain placeholder.
// Each appearance hands on a pending push payload and a pending launch
// action. Main thread only.
class QKHomeViewController : public platform::PlusButtonTabBarController,
                             public platform::PlusButtonTabBarControllerDelegate,
                             public virtual QKHomeViewControllerProtocol,
                             public virtual QKUserContextClient {
  QK_OBJECT(QKHomeViewController)

 public:
  static constexpr const char* kTransmissionCountChangedNotification =
      "QKTransmissionNumberOfTrasnmittingTaskChangedNotificationName";

  // The create types the create service takes.
  enum CreateType : long {
    kCreateAlbum = 0,
    kCreateVideo = 1,
    kCreateCamera = 2,
    kCreateUploadFile = 3,
    kCreateFolder = 4,
    kCreateNote = 5,
    kCreateText = 6,
    kCreateFromTemplate = 7,
  };

  explicit QKHomeViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(std::move(context)) {}
  ~QKHomeViewController() override;

  // Builds the controller; the container calls it through initWithParams.
  void init();
  void initWithParams(const platform::Dictionary&) { init(); }
  std::string currentVersion() const override { return "Default"; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  std::vector<std::shared_ptr<platform::UIViewController>> tabViewControllers();
  virtual std::vector<platform::TabBarItemAttributes> tabBarItemAttributes() { return {}; }
  static platform::UIOffset titlePositionAdjustment();

  const std::shared_ptr<QKHomeTabBar>& homeTabBar();
  std::shared_ptr<QKFileListModel> currentDisplayFileModel() const;

  const std::shared_ptr<QKPulishPopoverMenuItem>& albumItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& videoItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& cameraItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& uploadFileItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& noteItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& textItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& createFolderItem();
  const std::shared_ptr<QKPulishPopoverMenuItem>& createFileTempItem();
  // The create type of one of the eight items; none for any other.
  std::optional<long> createTypeOfItem(const QKPulishPopoverMenuItem* item);

  virtual void handlePlusButtonTaped() {}
  virtual void handleMoreAppButtonTaped() {}
  void didReceiveTransmissionNumberOfTrasnmittingTaskChangedNotification(
      const platform::NSNotification*);

  bool shouldAnimate() const { return shouldAnimate_; }

  // The tab bar's delegate.
  bool tabBarControllerShouldSelectViewController(
      platform::PlusButtonTabBarController& controller,
      const std::shared_ptr<platform::UIViewController>& child) override;
  void tabBarControllerDidSelectControl(platform::PlusButtonTabBarController& controller,
                                        const std::shared_ptr<platform::UIControl>& control) override;

  // The bounce of a tab's icon.
  static void _addScaleAnimationOnView(platform::UIView& view, float repeatCount);

 protected:
  void _prepare();
  void _setHomeTabBar();
  void _loginedForPush();
  // Fills `items` in menu order and sets their enabled states.
  void _updateItems(std::vector<std::shared_ptr<QKPulishPopoverMenuItem>>& items,
                    bool withUploadFiles);
  // Opens the create menu over the plus button.
  std::shared_ptr<QKPublishPopoverMenu> _showMenu();
  void _createWithItem(const std::shared_ptr<QKPulishPopoverMenuItem>& item);
  static void _recordEvent(const std::string& statType, const std::string& type);

  bool shouldAnimate_ = false;

 private:
  std::shared_ptr<QKPulishPopoverMenuItem> _makeItem(const std::string& icon,
                                                    const std::string& title);

  std::shared_ptr<QKHomeTabBar> homeTabBar_;
  std::shared_ptr<QKPulishPopoverMenuItem> albumItem_, videoItem_, cameraItem_, uploadFileItem_,
      noteItem_, textItem_, createFolderItem_, createFileTempItem_;
};

// The public cloud's home screen: the create menu for signed-in users only,
// without "Upload Files" under a read customisation, and the tab bounce.
class QKHomeViewControllerVersionPublic : public QKHomeViewController,
                                          public QKPublishPopoverMenuDataSource,
                                          public QKPublishPopoverMenuDelegate,
                                          public virtual QKHomeViewControllerProtocolVersionPublic {
  QK_OBJECT(QKHomeViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  std::vector<platform::TabBarItemAttributes> tabBarItemAttributes() override;
  void handlePlusButtonTaped() override;
  const std::vector<std::shared_ptr<QKPulishPopoverMenuItem>>& items() const { return items_; }

  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> menuItemsAtPopoverMenu(
      QKPublishPopoverMenu&) override {
    return items_;
  }
  void popoverMenuDidDismissByTapItem(QKPublishPopoverMenu&,
                                      const std::shared_ptr<QKPulishPopoverMenuItem>& item,
                                      long index) override;
  void tabBarControllerDidSelectViewController(
      platform::PlusButtonTabBarController& controller,
      const std::shared_ptr<platform::UIViewController>& child) override;

 private:
  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> items_;

 public:
  explicit QKHomeViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKHomeViewController(context) {}
};

// The private deployment's home screen: all eight create items in every
// login state, the more-applications button in place of the fourth tab with
// its application sheet, and the signed-in-elsewhere alert once per
// sign-in.
class QKHomeViewControllerVersionPrivate
    : public QKHomeViewController,
      public QKPublishPopoverMenuDataSource,
      public QKPublishPopoverMenuDelegate,
      public virtual QKHomeViewControllerProtocolVersionPrivate {
  QK_OBJECT(QKHomeViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  std::vector<platform::TabBarItemAttributes> tabBarItemAttributes() override;
  void viewDidAppear(bool animated) override;
  void handlePlusButtonTaped() override;
  void handleMoreAppButtonTaped() override;
  const std::vector<std::shared_ptr<QKPulishPopoverMenuItem>>& items() const { return items_; }
  const std::shared_ptr<QKAppSheet>& moreAppSheet();

  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> menuItemsAtPopoverMenu(
      QKPublishPopoverMenu&) override {
    return items_;
  }
  void popoverMenuDidDismissByTapItem(QKPublishPopoverMenu&,
                                      const std::shared_ptr<QKPulishPopoverMenuItem>& item,
                                      long index) override;
  bool tabBarControllerShouldSelectViewController(
      platform::PlusButtonTabBarController& controller,
      const std::shared_ptr<platform::UIViewController>& child) override;

 private:
  void _setSelectItemAttr(size_t index);
  void _restLastBarItemAttr(size_t index);
  void _dismissAppSheet();
  void _handleAppDismissTaped();
  void _handleExchangeButtonTaped();
  void _showSignedInElsewhereAlert();

  std::vector<std::shared_ptr<QKPulishPopoverMenuItem>> items_;
  std::shared_ptr<QKAppSheet> moreAppSheet_;

 public:
  explicit QKHomeViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKHomeViewController(context) {}
};
