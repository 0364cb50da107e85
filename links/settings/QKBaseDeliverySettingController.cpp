/*
 * Runs the screen that creates a link for a file or changes an existing one. Loading goes through
 * prepare, placeSubViews and prepareData, and the rows are filled by reloadView once the server
 * has given the file's status. The row handlers write into delivery_, the state shared by display
 * and save, and then refresh the rows that depend on it. Confirming leads through the approval
 * panel where approval is needed, then through the checks of saveCheckMessage to a create or
 * update request, and ends in closeTelling, which closes the screen and informs the opener.
 */
#include "links/settings/QKBaseDeliverySettingController.h"

#include <algorithm>

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "app/config/server/QKServerConfig.h"
#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "links/QKDeliveryHelper.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "links/settings/QKDeliverySettingColors.h"
#include "links/settings/QKDeliverySettingGroupSectionView.h"
#include "links/settings/QKDeliverySettingRows.h"
#include "links/settings/QKDeliverySettingTipsHeaderView.h"
#include "links/settings/QKPasswordTableViewCell.h"
#include "links/settings/QKShareValidityDateView.h"
#include "links/model/QKDeliverySecurity.h"
#include "platform/foundation/Dispatch.h"
#include "ui/guide/QKGuide.h"
#include "ui/widgets/QKDetailEditTableViewCell.h"
#include "ui/widgets/QKDetailSwitchTableViewCell.h"
#include "ui/widgets/QKDetailTableViewCell.h"
#include "ui/widgets/QKOptionsController.h"
#include "ui/widgets/QKOptionsItem.h"
#include "ui/widgets/QKSwitchTableViewCell.h"
#include "platform/ui/UIApplication.h"
#include "server/api/QKNetWork.h"
#include "transport/ErrorInfo.h"
#include "ui/screens/QKHUDHelper.h"

using platform::Arguments;
using platform::ObjectPtr;
using platform::Runtime;
using platform::UIColor;
using platform::Value;

QK_PROTOCOL(QKBaseDeliverySettingControllerProtocol, QKDeliverySettingScreenProtocol);
QK_PROTOCOL(QKNormalDeliverySettingControllerProtocol, QKBaseDeliverySettingControllerProtocol);
QK_PROTOCOL(QKSafetyDeliverySettingControllerProtocol, QKBaseDeliverySettingControllerProtocol);
QK_PROTOCOL(QKRedazEvudeDeliverySettingControllerProtocol, QKBaseDeliverySettingControllerProtocol);
// The selector names are plain strings, so the compiler does not notice a misspelt one. Whoever
// renames a method here has to keep the string equal to what the senders use.
QK_CLASS(QKBaseDeliverySettingController, QKBaseLoadingViewController, QKBaseDeliverySettingControllerProtocol)
    .method("setFileModel:", &QKBaseDeliverySettingController::setFileModel)
    .method("setDelivery:", &QKBaseDeliverySettingController::setDelivery)
    .method("setDeliveryRule:", &QKBaseDeliverySettingController::setDeliveryRule)
    .method("setDidDeliveryCreatedBlock:", &QKBaseDeliverySettingController::setDidDeliveryCreatedBlock)
    .method("initWithParams:", &QKBaseDeliverySettingController::initWithParams);

namespace {

// The key must not be null, since a std::string is built from it.
std::string baseSettingText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

UIColor baseSettingColor(int red, int green, int blue) { return qk_deliverySettingRGB(red, green, blue); }

// "(null)" is what Objective-C formatting prints for a nil object, so it counts as no text; a
// title typed exactly like that is refused as well. Nothing is trimmed: a single space counts as
// text.
bool blankText(const std::optional<std::string>& text) {
  return !text || text->empty() || *text == "(null)";
}

// A mode is a string with one letter for each right, and the position of a letter does not matter:
// "rp" holds 'r' and 'p' but not 'w'.
bool modeHolds(const std::string& mode, char letter) { return mode.find(letter) != std::string::npos; }

// The colour passed in covers the normal state alone; a pressed or disabled button turns the same
// grey whatever its colour is.
std::shared_ptr<platform::UIButton> barTextButton(const std::string& title, UIColor color) {
  auto button = platform::UIButton::buttonWithType(platform::UIButtonType::Custom);
  button->setTitle(title, platform::UIControlStateNormal);
  button->setTitleColor(color, platform::UIControlStateNormal);
  button->setTitleColor(baseSettingColor(198, 205, 215), platform::UIControlStateHighlighted);
  button->setTitleColor(baseSettingColor(198, 205, 215), platform::UIControlStateDisabled);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(16));
  button->setFrame({0, 0, 72, 44});
  return button;
}

}  // namespace

// Has three kinds of result: nullopt lets the save go on, a text stops it and is shown, and an
// empty text stops it without a message. The first failing check decides, so the order below is
// the order in which a user learns of problems. It works from the input alone and changes nothing;
// _shouldSaveDelivery collects the input and acts on the answer.
std::optional<std::string> QKBaseDeliverySettingController::saveCheckMessage(const SaveInput& in) {
  if (blankText(in.name)) return baseSettingText("Please input title");
  // Counted in UTF-16 units, so one emoji outside the basic plane takes up two of the allowed
  // length.
  if (qk_utf16Length(*in.name) > kNameMaxLength) {
    return QKUnity::stringWithObjectFormat(baseSettingText("Length of title can not be longer than %@"),
                                           std::to_string(kNameMaxLength));
  }
  if (blankText(in.mode)) return baseSettingText("Please select at least one permission.");
  if (!in.hasExpiration || !in.expiration) return baseSettingText("You have not set expiring date");
  // INT64_MAX stands for no limit and has to be ruled out before the days are added to a date.
  // With a maximum of 7 and today the 1st, the limit falls on the 8th. The validity panel passes
  // its date through the same end-of-day helper, so a choice of the 8th equals the limit and
  // passes, while the 9th fails.
  if (in.maxValidDays != INT64_MAX) {
    const platform::NSDate limit = qk_lastSecendDateOfDay(qk_dateByAddingDays(in.today, in.maxValidDays));
    // Without a configured text the save stops all the same, silently.
    if (*in.expiration > limit) return in.maxValidText.value_or("");
  }
  if (in.codeSwitchOn) {
    // A paste can pass the row's filter: the code is checked whole here.
    if (qk_utf16Length(in.codeText) < kCodeMinLength) {
      return baseSettingText("Passwords can only contain letters or numbers");
    }
    platform::Error error;
    // The error code picks the text: a length error names the maximum, and other failures name the
    // permitted characters.
    if (!QKDeliveryHelper::validateDeliveryPassword(in.codeText, kCodeMaxLength, false, &error)) {
      if (error.code == QKDeliveryHelper::kPasswordLengthError) {
        return QKUnity::stringWithObjectFormat(
            baseSettingText("Can only input up to %@ characters, limited to letters, numbers, symbols"),
            std::to_string(kCodeMaxLength));
      }
      return baseSettingText("Passwords can only contain letters or numbers");
    }
    // A code that passed also meets a demand for one, so the checks for a required code below are
    // left to the case where the switch is off.
    return std::nullopt;
  }
  // Reached with the code switch off. The rule's own demand counts while an existing link is
  // edited; for a new link the configuration's flag decides here.
  const bool required = in.editing ? (in.needPassword || in.ruleNeedsPassword) : in.needPassword;
  if (!required) return std::nullopt;
  // A new link that already carries a code passes even with the switch off. _shouldSaveDelivery
  // relies on this and leaves that code in place.
  if (!in.editing && in.linkHasPassword && !blankText(in.linkPassword)) return std::nullopt;
  return baseSettingText("password cannot be empty");
}


// The block asks for the controller when the switch flips and drops the change if the controller
// is gone. weakBase() itself runs when the block is made, so the macro works only inside this
// class's member functions.
#define QK_BASE_SWITCH_BLOCK(handler)               \
  [weak = weakBase()](bool on) {                    \
    if (auto self = weak.lock()) self->handler(on); \
  }

// The current time is taken once. The panel's bounds, the expiry text, the limit check and the
// count of days at save all start from this value, so they agree with each other for as long as
// the screen is open.
QKBaseDeliverySettingController::QKBaseDeliverySettingController(
    std::shared_ptr<const QKUserContext> context)
    : QKUserContextClient(std::move(context)), today_(std::chrono::system_clock::now()) {}

// For blocks stored in views that the controller owns: a strong pointer there would close a cycle
// and the screen would never be freed. The server requests capture a strong self instead, which
// keeps the screen alive until the answer has been handled.
std::weak_ptr<QKBaseDeliverySettingController> QKBaseDeliverySettingController::weakBase() {
  return sharedAs<QKBaseDeliverySettingController>();
}

// Returns a reference to one string shared by all screens, so assigning to it changes the panel
// class for every later lookup. The name is read anew each time the approval panel is opened.
std::string& QKBaseDeliverySettingController::approvalPanelClassName() {
  static std::string name = kApprovalPanelClass;
  return name;
}

platform::NSDate QKBaseDeliverySettingController::latestValidityDate(platform::NSDate today,
                                                                     const std::shared_ptr<QKDeliveryRule>& rule) {
  // In a rule -1 means no limit, unlike the configuration's INT64_MAX in saveCheckMessage. A rule
  // of 7 days ends on the seventh day after today. Without a rule or limit the bound is the last
  // day of the year ten years ahead.
  if (rule && rule->maxValidDays != -1) return qk_lastSecendDateOfDay(qk_dateByAddingDays(today, rule->maxValidDays));
  return qk_lastDayOfYear(qk_dateByAddingYears(today, 10));
}

std::string QKBaseDeliverySettingController::kindName() const {
  switch (deliveryType_) {
    case 1:
      return baseSettingText("Safe link");
    case 2:
      // This name is not looked up in the translations, so it reads the same in each language. A
      // type other than 1 and 2 falls to the normal link below.
      return "RedazEvude";
    default:
      return baseSettingText("Normal link");
  }
}

// Views and rows -----------------------------------------------------------------------

const std::shared_ptr<platform::UITableView>& QKBaseDeliverySettingController::tableView() {
  if (!tableView_) {
    tableView_ = std::make_shared<platform::UITableView>(platform::CGRect{}, platform::UITableViewStyle::Plain);
    tableView_->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(baseSettingColor(248, 248, 248));
    // groupHeaderWithTitle asks the table for headers under this identifier, so both places have
    // to use the same one.
    tableView_->registerClassForHeaderFooterViewReuseIdentifier<QKDeliverySettingGroupSectionView>(
        QKDeliverySettingGroupSectionView::reuseIdentifier());
    auto self = sharedAs<QKBaseDeliverySettingController>();
    tableView_->setDataSource(std::static_pointer_cast<platform::UITableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::UITableViewDelegate>(self));
  }
  return tableView_;
}

const std::shared_ptr<QKDeliverySettingTipsHeaderView>& QKBaseDeliverySettingController::tipsHeaderView() {
  if (!tipsHeaderView_) tipsHeaderView_ = QKDeliverySettingTipsHeaderView::headerView();
  return tipsHeaderView_;
}

const std::shared_ptr<platform::UIBarButtonItem>& QKBaseDeliverySettingController::createBarButtonItem() {
  // The first call does more than return the item: it builds an enabled button and puts it into
  // the navigation bar.
  if (!createBarButtonItem_) setCreateBarButtonItemEnable(true);
  return createBarButtonItem_;
}

// Replaces createButton_ and the bar item, so a button fetched earlier through createButton() is
// no longer the one on screen; fetch it again after a call. The tap action belongs to the button
// and therefore has to be added anew each time.
void QKBaseDeliverySettingController::setCreateBarButtonItemEnable(bool enable) {
  // A new button each time, as the bar keeps no state of the old one.
  createButton_ = barTextButton(baseSettingText("share it"),
                                enable ? baseSettingColor(44, 125, 241) : baseSettingColor(198, 205, 215));
  createButton_->setEnabled(enable);
  createButton_->addAction(
      [weak = weakBase()](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->bottomButtonTaped();
      },
      platform::UIControlEventTouchUpInside);
  createBarButtonItem_ = std::make_shared<platform::UIBarButtonItem>(createButton_);
  navigationItem()->setRightBarButtonItem(createBarButtonItem_);
}

const std::shared_ptr<QKEditTextTableViewCell>& QKBaseDeliverySettingController::deliveryNameCell() {
  if (!deliveryNameCell_) {
    deliveryNameCell_ = std::make_shared<QKEditTextTableViewCell>();
    deliveryNameCell_->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    deliveryNameCell_->setIconImage(platform::UIImage::imageNamed("qk_delivery_name_link"));
    deliveryNameCell_->setPlaceHolder(baseSettingText("Please enter a note name, up to 50 words"));
    // Limits the row while typing; saveCheckMessage tests the length again against kNameMaxLength.
    // A new limit has to go into both, and into the placeholder, which names 50.
    deliveryNameCell_->setMaxTextLength(50);
    // The link keeps what is typed: a refresh puts the link's name back
    // into the row, and would otherwise drop the typing.
    deliveryNameCell_->textField()->addAction(
        [weak = weakBase()](platform::UIControl&, const platform::UIEvent*) {
          auto self = weak.lock();
          if (self && self->delivery_) self->delivery_->name = self->deliveryNameCell_->text();
        },
        platform::UIControlEventEditingChanged);
  }
  return deliveryNameCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKBaseDeliverySettingController::expiryTimeTableViewCell() {
  if (!expiryTimeTableViewCell_) expiryTimeTableViewCell_ = qk_deliverySettingDetailRow("expire date");
  return expiryTimeTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKBaseDeliverySettingController::passwordSwitchTableViewCell() {
  if (!passwordSwitchTableViewCell_) {
    passwordSwitchTableViewCell_ =
        qk_deliverySettingSwitchRow("Extraction code", QK_BASE_SWITCH_BLOCK(_handlePasswordSwitchChanged));
    // The row has to start switched on, because _reloadPassword switches it off for a link without
    // a code but does not switch it on for a link with one.
    passwordSwitchTableViewCell_->setSwitchOn(true);
  }
  return passwordSwitchTableViewCell_;
}

const std::shared_ptr<QKPasswordSettingTableViewCell>&
QKBaseDeliverySettingController::passwordSettingTableViewCell() {
  if (!passwordSettingTableViewCell_) {
    passwordSettingTableViewCell_ = std::make_shared<QKPasswordSettingTableViewCell>();
    passwordSettingTableViewCell_->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    auto weak = weakBase();
    passwordSettingTableViewCell_->setTextStringChangedBlock([weak](long length) {
      if (auto self = weak.lock()) self->codeLengthChanged(length);
    });
    // The length handed in is ignored and 0 is reported, so a cleared field gets the hint for an
    // empty code and the share button is disabled.
    passwordSettingTableViewCell_->setTextStringShouldClearBlock([weak](long) {
      if (auto self = weak.lock()) self->codeLengthChanged(0);
    });
  }
  return passwordSettingTableViewCell_;
}

const std::shared_ptr<QKDetailTableViewCell>& QKBaseDeliverySettingController::downloadTimesTableViewCell() {
  if (!downloadTimesTableViewCell_) downloadTimesTableViewCell_ = qk_deliverySettingDetailRow("Allowed downloading times");
  return downloadTimesTableViewCell_;
}

const std::shared_ptr<QKDetailSwitchTableViewCell>&
QKBaseDeliverySettingController::alwaysLatestVersionTableViewCell() {
  if (!alwaysLatestVersionTableViewCell_) {
    auto cell = std::make_shared<QKDetailSwitchTableViewCell>();
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    cell->setTitle(baseSettingText("Always link to latest version"));
    cell->setSubtitle(baseSettingText("Close this item, the link will retain the content without update"));
    cell->setShowSubTitle(true);
    cell->setSwitchStateChangedBlock(QK_BASE_SWITCH_BLOCK(_handleAlwaysLatestVersionSwitchChanged));
    alwaysLatestVersionTableViewCell_ = cell;
  }
  return alwaysLatestVersionTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKBaseDeliverySettingController::previewTableViewCell() {
  if (!previewTableViewCell_) {
    previewTableViewCell_ = qk_deliverySettingSwitchRow("Allow previewing", QK_BASE_SWITCH_BLOCK(_handlePreviewSwitchChanged));
  }
  return previewTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKBaseDeliverySettingController::uploadTableViewCell() {
  if (!uploadTableViewCell_) {
    uploadTableViewCell_ = qk_deliverySettingSwitchRow("Allow uploading", QK_BASE_SWITCH_BLOCK(_handleUploadSwitchChanged));
  }
  return uploadTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKBaseDeliverySettingController::downloadTableViewCell() {
  if (!downloadTableViewCell_) {
    downloadTableViewCell_ =
        qk_deliverySettingSwitchRow("Allow downloading", QK_BASE_SWITCH_BLOCK(_handleDownloadSwitchChanged));
  }
  return downloadTableViewCell_;
}

const std::shared_ptr<QKSwitchTableViewCell>& QKBaseDeliverySettingController::enableOnlySigninedTableViewCell() {
  if (!enableOnlySigninedTableViewCell_) {
    enableOnlySigninedTableViewCell_ =
        qk_deliverySettingSwitchRow("Only use after login", QK_BASE_SWITCH_BLOCK(_handleEnableOnlySigninedSwitchChanged));
  }
  return enableOnlySigninedTableViewCell_;
}

#undef QK_BASE_SWITCH_BLOCK

// This and the accessors below go through the lazy row getters, so asking for a control builds its
// row if it does not exist yet.
std::shared_ptr<platform::UITextField> QKBaseDeliverySettingController::nameField() {
  return deliveryNameCell()->textField();
}
std::shared_ptr<platform::UISwitch> QKBaseDeliverySettingController::codeSwitch() {
  return passwordSwitchTableViewCell()->switchCtrol();
}
std::shared_ptr<platform::UITextField> QKBaseDeliverySettingController::codeField() {
  return passwordSettingTableViewCell()->textFiled();
}
std::shared_ptr<platform::UISwitch> QKBaseDeliverySettingController::downloadSwitch() {
  return downloadTableViewCell()->switchCtrol();
}
std::shared_ptr<platform::UISwitch> QKBaseDeliverySettingController::previewSwitch() {
  return previewTableViewCell()->switchCtrol();
}
std::shared_ptr<platform::UISwitch> QKBaseDeliverySettingController::staffOnlySwitch() {
  return enableOnlySigninedTableViewCell()->switchCtrol();
}
// The button comes into being together with the bar item, so the item is asked for first;
// otherwise an early caller would get null.
std::shared_ptr<platform::UIButton> QKBaseDeliverySettingController::createButton() {
  (void)createBarButtonItem();
  return createButton_;
}
// Unlike createButton() this builds nothing: it is null until placeSubViews has run.
std::shared_ptr<platform::UIButton> QKBaseDeliverySettingController::cancelButton() { return cancelButton_; }

// Setting up and loading --------------------------------------------------------------

void QKBaseDeliverySettingController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  // The order matters: prepare makes sure that delivery_ exists, placeSubViews puts the table in
  // place, and the callbacks started by prepareData use both.
  prepare();
  placeSubViews();
  prepareData();
}

void QKBaseDeliverySettingController::viewDidAppear(bool animated) {
  QKBaseLoadingViewController::viewDidAppear(animated);
  appeared_ = true;
  offerGuideOnceTheNameRowShows();
}

void QKBaseDeliverySettingController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  // Several layouts may each queue a check before the first one runs. That does no harm, because
  // the queued method tests both flags again, and a screen closed in the meantime is not kept
  // alive by the weak pointer.
  if (!appeared_ || guideOffered_) return;
  // The rows come with the link's status: looked at once this layout is done.
  std::weak_ptr<QKBaseDeliverySettingController> weak = sharedAs<QKBaseDeliverySettingController>();
  platform::DispatchQueue::main().async([weak] {
    if (auto self = weak.lock()) self->offerGuideOnceTheNameRowShows();
  });
}

// The guide tip points at the name row, once per kind of screen; the guide
// remembers a tip as shown when it is offered, so it is offered only once the
// row is on screen.
void QKBaseDeliverySettingController::offerGuideOnceTheNameRowShows() {
  // A row without a window is not on screen yet. In that case the flag stays false and a later
  // layout tries again.
  if (!appeared_ || guideOffered_ || !deliveryNameCell()->window()) return;
  // Set before the tip is shown, so a layout caused by showing it cannot offer it a second time.
  guideOffered_ = true;
  auto tip = std::make_shared<QKGuideItem>([](QKGuideTipViewConfig& config) { config.setMaxWidth()(300); });
  tip->content = baseSettingText("Come and get a link name that is easy to distinguish and find");
  tip->targetView = deliveryNameCell();
  qg_showGuideItem(*this, tip);
}

void QKBaseDeliverySettingController::prepare() {
  std::string title;
  // A link handed in through setDelivery beforehand means editing; without one a draft is made
  // from the file, the kind and the rule, which therefore have to be set before the view loads.
  // From here on delivery_ is not null, and the rest of the class dereferences it without a check.
  // settingType_ later decides between the create and the update request.
  if (delivery_) {
    settingType_ = 1;
    title = baseSettingText("Set up");
  } else {
    settingType_ = 0;
    delivery_ = QKDeliveryHelper::defaultDeliveryWithFileModel(fileModel_, deliveryType_, deliveryRule_);
    title = baseSettingText("create");
  }
  const long language = QKUtil::currentSystemLanguage();
  // Chinese and Japanese titles run on without a space.
  if (language != 0 && language != 2 && language != 3) title += " ";
  // With the untranslated texts a new safe link gives "create Safe link"; in the three languages
  // excluded above the two parts are joined directly.
  setTitle(title + kindName());
  // No hint label exists yet at this point, so this just stores the text and the flag from which
  // codeHintFooterView builds its label.
  setCodeHint(kCodeHintKey, false);
}

void QKBaseDeliverySettingController::placeSubViews() {
  view()->addSubview(tableView());
  cancelButton_ = barTextButton(baseSettingText("cancel"), baseSettingColor(40, 46, 61));
  cancelButton_->addAction(
      [weak = weakBase()](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->naviPopBack();
      },
      platform::UIControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>(cancelButton_));
  (void)createBarButtonItem();
}

void QKBaseDeliverySettingController::viewWillLayoutSubviews() {
  QKBaseLoadingViewController::viewWillLayoutSubviews();
  // Tests the member and not the getter, so a layout before placeSubViews does not create the
  // table.
  if (!tableView_) return;
  // The RedazEvude screen moves the table's top edge for the keyboard.
  const auto bounds = view()->bounds();
  const auto frame = tableView_->frame();
  // A table that has no height yet starts at 0. Later its top is kept and the height makes up for
  // it, so the bottom edge stays at the bottom of the view: with bounds of 800 and a top of -100
  // the height becomes 900.
  const double top = frame.size.height > 0 ? frame.origin.y : 0;
  tableView_->setFrame({0, top, bounds.width(), bounds.height() - top});
}

void QKBaseDeliverySettingController::prepareData() {
  showLoadingView();
  auto self = sharedAs<QKBaseDeliverySettingController>();
  // The common end of both request paths. A failure leaves the empty view with its reload option
  // and does not touch the rows.
  const auto finish = [self](bool success, const QKNetWork::ErrorRef& error) {
    self->hideEmptyView();
    if (!success) {
      if (error && error->message && !error->message->empty()) QKHUDHelper::showToastWithMessage(*error->message);
      self->showEmptyViewCanReload(true);
      return;
    }
    // reloadView runs afterwards and has the last word on the banner: for an unauthenticated
    // account or kind 2 it sets one even if no approval is needed. In other cases the choice made
    // here stays.
    if (self->deliveryStatus_ && self->deliveryStatus_->mustApproval) {
      self->_setTipsHeaderView();
    } else {
      self->tableView()->setTableHeaderView(nullptr);
    }
    self->reloadView();
  };
  userFacade()->statusOfDeliveryForFileModel(
      fileModel_, [self, finish](bool success, std::shared_ptr<QKDeliveryStatus> status,
                                 const QKNetWork::ErrorRef& error) {
        if (!success || !status) {
          // No toast for a failed status: the empty state says it.
          self->hideEmptyView();
          self->showEmptyViewCanReload(true);
          return;
        }
        self->deliveryStatus_ = status;
        // Just an existing safe link needs the second request. It returns early, so that finish
        // runs from the inner callback and not twice.
        if (self->settingType_ == 1 && self->delivery_->isSecure()) {
          self->userFacade()->securityInfoOfDelivery(
              self->delivery_, [self, finish](bool ok, std::shared_ptr<QKDeliverySecurity> security,
                                              const QKNetWork::ErrorRef& failure) {
                // Stored before finish, which reloads the rows from delivery_. An answer that
                // reports success but brings no object counts as a failure, and finish copes with
                // an error that is null.
                if (ok && security) self->delivery_->securitySetting = security;
                finish(ok && security, failure);
              });
          return;
        }
        finish(true, error);
      });
}

// The banner and the rows ---------------------------------------------------------------

void QKBaseDeliverySettingController::_setTipsHeaderView() {
  // Called for links under approval and, from reloadView, for accounts that are not authenticated.
  // If both apply, the text about company members is the one shown.
  const bool authenticated = qk_userLoginManager(*this).isAccountAuthStatus();
  tipsHeaderView()->showWarningMessage(
      baseSettingText(authenticated ? "This link will be valid after approvement"
                                    : "Links only available for company members before real-name authentication"));
  tableView()->setTableHeaderView(tipsHeaderView());
}

// Uses the same header view as _setTipsHeaderView, so the later of the two calls determines what
// the banner says.
void QKBaseDeliverySettingController::_setRedazEvudeTipsHeaderView() {
  tipsHeaderView()->showRedazEvudeMessage(baseSettingText(
      "To ensure the consistency of data and content, RedazEvude will only count the current document version"));
  tableView()->setTableHeaderView(tipsHeaderView());
}

// Fills the rows from delivery_, so a handler has to change the link first and call this
// afterwards. It is more than a redraw: _reloadStaffOnly may set the link's staffOnly flag.
void QKBaseDeliverySettingController::reloadView() {
  deliveryNameCell()->setText(delivery_->name.value_or(""));
  reloadSecuritySection();
  _reloadFunctionCell();
  _reloadStaffOnly();
  const bool authenticated = qk_userLoginManager(*this).isAccountAuthStatus();
  // A missing authentication goes before the kind: such an account sees the warning on a kind 2
  // screen too.
  if (!authenticated) {
    _setTipsHeaderView();
  } else if (deliveryType_ == 2) {
    _setRedazEvudeTipsHeaderView();
  }
}

void QKBaseDeliverySettingController::reloadSecuritySection() {
  reloadExpiryDate();
  _reloadPassword();
  _reloadDownloadTimes();
  _reloadMirrorVersion();
}

void QKBaseDeliverySettingController::reloadExpiryDate() {
  // Both the flag and the date are needed; one without the other shows as permanent.
  // saveCheckMessage applies the same pair and turns such a link away until a date is chosen.
  if (delivery_->hasExpiration && delivery_->expiration) {
    expiryTimeTableViewCell()->setContent(qk_intervalDisplayStringWithOtherDate(today_, *delivery_->expiration));
  } else {
    expiryTimeTableViewCell()->setContent(baseSettingText("permanent"));
  }
}

void QKBaseDeliverySettingController::_reloadPassword() {
  // Works in one direction: a link with a code leaves the switch as it stands, which is on from
  // the time the row is built.
  if (!delivery_->hasPassword) passwordSwitchTableViewCell()->setSwitchOn(false);
  passwordSettingTableViewCell()->setPassword(delivery_->password);
}

void QKBaseDeliverySettingController::_reloadDownloadTimes() {
  const int64_t limit = delivery_->downloadTimesRemaining;
  // -1 is what the limit panel stores for no limit. A value of 25 shows "25", while -1 and other
  // values below 1 show the text.
  downloadTimesTableViewCell()->setContent(limit >= 1 ? std::to_string(limit) : baseSettingText("No limit"));
}

void QKBaseDeliverySettingController::_reloadMirrorVersion() {
  // The switch shows the opposite of the link's flag: a link with a mirror version does not follow
  // the latest one, so the switch is off.
  alwaysLatestVersionTableViewCell()->setSwitchOn(!delivery_->hasMirrorVersion());
  alwaysLatestVersionTableViewCell()->setSwitchEnable(true);
}

void QKBaseDeliverySettingController::_reloadFunctionCell() {
  // Asked without a link, the helper's answer serves as the rights that may be switched; asked
  // with delivery_, as the rights that are on. With "rp" allowed and "p" current, upload is locked
  // and off, download is free and off, and preview is free and on.
  const std::string allowed =
      QKDeliveryHelper::deliveryModeWithDelivery(nullptr, deliveryType_, fileModel_, deliveryRule_);
  const std::string current =
      QKDeliveryHelper::deliveryModeWithDelivery(delivery_, deliveryType_, fileModel_, deliveryRule_);
  // Raw pointers are enough for this loop, because the members behind the getters own the cells.
  // Each letter has to stand beside the row of its right.
  const std::pair<QKSwitchTableViewCell*, char> rows[] = {
      {uploadTableViewCell().get(), 'w'}, {downloadTableViewCell().get(), 'r'}, {previewTableViewCell().get(), 'p'}};
  for (const auto& [cell, letter] : rows) {
    cell->switchCtrol()->setEnabled(modeHolds(allowed, letter));
    cell->setSwitchOn(modeHolds(current, letter));
  }
}

void QKBaseDeliverySettingController::_reloadStaffOnly() {
  auto cell = enableOnlySigninedTableViewCell();
  const bool authenticated = qk_userLoginManager(*this).isAccountAuthStatus();
  // Two things lock the switch in the on position: an account without authentication and a rule
  // limited to staff. The flag is set before the switch is read from the link below, so both
  // agree.
  const bool forced = !authenticated || (deliveryRule_ && deliveryRule_->isStaffOnly());
  if (forced) {
    // What is shown is sent: the forced switch sets the link's flag too.
    delivery_->staffOnly = true;
  }
  cell->setSwitchOn(delivery_->isStaffOnly());
  cell->switchCtrol()->setEnabled(!forced);
}

// Row changes -------------------------------------------------------------------------------

void QKBaseDeliverySettingController::_handlePasswordSwitchChanged(bool on) {
  if (on) {
    // Turning the switch on brings back the code remembered for this file and draws a random one
    // if there is none. The text and hasPassword change together, since saving and display read
    // both.
    auto remembered = QKDeliveryHelper::_passwordFromDataBase(userSettings(), fileModel_);
    delivery_->password = !blankText(remembered) ? *remembered : qk_randomDeliveryPassword();
    delivery_->hasPassword = true;
    setCodeHint(kCodeHintKey, false);
    setCreateBarButtonItemEnable(true);
  } else {
    delivery_->password = std::string();
    delivery_->hasPassword = false;
    // A code that was too short may have disabled the button. With the switch off there is no code
    // left to correct, so the button has to be enabled again here.
    setCreateBarButtonItemEnable(true);
  }
  // Carries the new code into the code row. A name being typed survives this, because the name row
  // writes each change into delivery_.
  reloadView();
}

// A mirror version and the upload right exclude each other, so setting the first removes the
// second. Passing false just clears the flag; an upload right removed earlier does not come back.
void QKBaseDeliverySettingController::_modifyDelivery(const Delivery& delivery, bool mirrorVersion) {
  delivery->mirrorVersion = mirrorVersion;
  if (mirrorVersion) delivery->removeOneMode(QKDelivery::kUploadMode);
}

void QKBaseDeliverySettingController::_handleAlwaysLatestVersionSwitchChanged(bool on) {
  // The switch and the flag have opposite meanings: switching off gives mirrorVersion = true,
  // which also takes away upload. That is why the function rows are refreshed as well as the
  // security section.
  _modifyDelivery(delivery_, !on);
  reloadSecuritySection();
  _reloadFunctionCell();
}

void QKBaseDeliverySettingController::_handlePreviewSwitchChanged(bool on) {
  handleReadingRightChanged(QKDelivery::kPreviewMode, on);
}

void QKBaseDeliverySettingController::_handleDownloadSwitchChanged(bool on) {
  handleReadingRightChanged(QKDelivery::kDownloadMode, on);
}

// Preview and download: under approval either one excludes upload.
void QKBaseDeliverySettingController::handleReadingRightChanged(unsigned mode, bool on) {
  // Removing a right cannot create a conflict, so nothing else changes on this path.
  if (!on) {
    delivery_->removeOneMode(mode);
    return;
  }
  delivery_->addOneMode(mode);
  // Without approval, or before the status is known, the rights can be combined freely.
  if (!deliveryStatus_ || !deliveryStatus_->mustApproval) return;
  const std::string allowed =
      QKDeliveryHelper::deliveryModeWithDelivery(nullptr, deliveryType_, fileModel_, deliveryRule_);
  // Upload is dropped if the file and the rule permit it at all. The link then becomes a mirror
  // version, which the refresh of the security section shows as a latest-version switch that is
  // off.
  if (modeHolds(allowed, 'w')) {
    uploadTableViewCell()->setSwitchOn(false);
    delivery_->removeOneMode(QKDelivery::kUploadMode);
    _modifyDelivery(delivery_, true);
  }
  reloadSecuritySection();
  tableView()->reloadData();
}

void QKBaseDeliverySettingController::_handleUploadSwitchChanged(bool on) {
  if (!on) {
    delivery_->removeOneMode(QKDelivery::kUploadMode);
    return;
  }
  delivery_->addOneMode(QKDelivery::kUploadMode);
  // The exclusion below holds under approval alone. There a link with "rp" whose upload is
  // switched on ends up with "w", provided that download and preview are permitted for the file.
  if (!deliveryStatus_ || !deliveryStatus_->mustApproval) return;
  const std::string allowed =
      QKDeliveryHelper::deliveryModeWithDelivery(nullptr, deliveryType_, fileModel_, deliveryRule_);
  // Under approval an upload link neither downloads nor previews.
  if (modeHolds(allowed, 'r')) {
    // The switch is set by hand because _reloadFunctionCell is not called here; the switch and the
    // right in delivery_ have to change together. The mirror flag is cleared too, as it does not
    // go with upload.
    downloadTableViewCell()->setSwitchOn(false);
    delivery_->removeOneMode(QKDelivery::kDownloadMode);
    _modifyDelivery(delivery_, false);
  }
  if (modeHolds(allowed, 'p')) {
    previewTableViewCell()->setSwitchOn(false);
    delivery_->removeOneMode(QKDelivery::kPreviewMode);
    _modifyDelivery(delivery_, false);
  }
  alwaysLatestVersionTableViewCell()->setSwitchOn(true);
  tableView()->reloadData();
}

void QKBaseDeliverySettingController::_handleEnableOnlySigninedSwitchChanged(bool on) {
  delivery_->staffOnly = on;
  // The rights are worked out from the link, which has just changed, so the function rows are read
  // again.
  _reloadFunctionCell();
}

// The code hint -----------------------------------------------------------------------------

void QKBaseDeliverySettingController::setCodeHint(const char* key, bool warning) {
  codeHintText_ = baseSettingText(key);
  codeHintWarning_ = warning;
  // The footer owns the label and this pointer is weak. If the table has dropped the footer, the
  // stored text and flag are enough, and the next footer is built from them.
  if (auto label = codeHintLabel_.lock()) {
    label->setText(codeHintText_);
    label->setTextColor(warning ? baseSettingColor(255, 59, 48) : baseSettingColor(146, 156, 169));
  }
}

void QKBaseDeliverySettingController::codeLengthChanged(long length) {
  // Zero gives the warning for an empty code, 1 up to kCodeMinLength - 1 the one for a short code,
  // and anything longer enables the button. There is no upper bound here: a code that is too long
  // is caught by saveCheckMessage.
  if (length <= 0) {
    setCodeHint(kCodeEmptyKey, true);
    setCreateBarButtonItemEnable(false);
  } else if (length < static_cast<long>(kCodeMinLength)) {
    setCodeHint(kCodeShortKey, true);
    setCreateBarButtonItemEnable(false);
  } else {
    setCodeHint(kCodeHintKey, false);
    setCreateBarButtonItemEnable(true);
  }
}

std::shared_ptr<platform::UIView> QKBaseDeliverySettingController::footerViewWithText(const std::string& text,
                                                                                       bool warning) {
  const double width = platform::UIScreen::mainScreen().bounds().width();
  auto footer = std::make_shared<platform::UIView>(platform::CGRect{0, 0, width, kCodeHintHeight});
  footer->setBackgroundColor(baseSettingColor(248, 248, 248));
  // Leaves 16 points at each side and 4 above and below: a screen 375 wide gives a label 343 wide.
  auto label = std::make_shared<platform::UILabel>(platform::CGRect{16, 4, width - 32, kCodeHintHeight - 8});
  label->setFont(platform::UIFont::systemFontOfSize(12));
  // The same two colours as in setCodeHint, which recolours this label while the user types; they
  // have to be changed in both places.
  label->setTextColor(warning ? baseSettingColor(255, 59, 48) : baseSettingColor(146, 156, 169));
  label->setNumberOfLines(0);
  label->setText(text);
  // The label has to remain the first subview, because codeHintFooterView finds it through
  // front().
  footer->addSubview(label);
  return footer;
}

std::shared_ptr<platform::UIView> QKBaseDeliverySettingController::codeHintFooterView() {
  const bool on = passwordSwitchTableViewCell()->isSwitchOn();
  auto footer = footerViewWithText(on ? codeHintText_ : std::string(), on && codeHintWarning_);
  // Forgets the label of the previous footer first. With the switch off none is remembered, so
  // setCodeHint cannot write a hint into the blank footer.
  codeHintLabel_.reset();
  if (on) codeHintLabel_ = std::dynamic_pointer_cast<platform::UILabel>(footer->subviews().front());
  return footer;
}

std::shared_ptr<platform::UIView> QKBaseDeliverySettingController::groupHeaderWithTitle(platform::UITableView& table,
                                                                                        const std::string& key) {
  auto header = std::dynamic_pointer_cast<QKDeliverySettingGroupSectionView>(
      table.dequeueReusableHeaderFooterViewWithIdentifier(QKDeliverySettingGroupSectionView::reuseIdentifier()));
  if (!header) header = std::make_shared<QKDeliverySettingGroupSectionView>();
  // Set on each call, since a reused header may still carry the title of another group.
  header->setTitle(baseSettingText(key.c_str()));
  return header;
}

void QKBaseDeliverySettingController::addLinesForCell(platform::UITableView& table, platform::UITableViewCell& cell,
                                                      const platform::NSIndexPath& path) {
  qk_addLinesForCell(table, cell, path,
                     QKCellLines{.leftMargin = 10,
                                 .lineColor = baseSettingColor(238, 238, 238),
                                 .needHeaderLine = false,
                                 .needFooterLine = false});
}

// Remembered code and validity; the validity panel; the download limit ------------------------

void QKBaseDeliverySettingController::saveDeliveryWithPassword(const std::optional<std::string>& password,
                                                               const std::string& expiryDate) {
  // The file and the user settings passed here are the same two arguments with which the code
  // switch looks up a remembered code.
  QKDeliveryHelper::savePasswordAndValidDate(userSettings(), fileModel_, password, expiryDate);
}

void QKBaseDeliverySettingController::endEditingInKeyWindow() const {
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) (void)window->endEditing(true);
}

void QKBaseDeliverySettingController::_handleExpiryTimeCellTaped() {
  endEditingInKeyWindow();
  auto panel = std::make_shared<QKShareValidityDateView>();
  panel->setMinDate(today_);
  // The upper bound comes from the rule. The configuration's own maximum is not applied in the
  // panel but by saveCheckMessage, so a date chosen here can still be refused when saving.
  panel->setMaxDate(latestValidityDate(today_, deliveryRule_));
  const bool has = delivery_->hasExpiration && delivery_->expiration;
  // Just the day on which the panel opens: without an expiry that is today plus 30 days. The link
  // receives a date only when the panel finishes with one.
  panel->setDate(has ? *delivery_->expiration : qk_dateByAddingDays(today_, 30));
  panel->setExpDate(has ? delivery_->expiration : std::nullopt);
  panel->setOperationFinish([weak = weakBase()](const std::optional<platform::NSDate>& date) {
    auto self = weak.lock();
    if (!self || !date) return;
    // Moved to the end of the chosen day, the form in which saveCheckMessage computes its limit.
    // Finishing without a date leaves the link as it was.
    self->delivery_->expiration = qk_lastSecendDateOfDay(*date);
    self->delivery_->hasExpiration = true;
    self->reloadExpiryDate();
    // The date and the code are remembered as soon as the date is chosen, before the link itself
    // has been saved.
    self->saveDeliveryWithPassword(self->delivery_->password, qk_stringWithISOFormat(*self->delivery_->expiration));
  });
  auto navigation = navigationController();
  panel->showAlert(navigation ? navigation->view() : view());
}

void QKBaseDeliverySettingController::_handleDownloadTimesCellTaped() {
  endEditingInKeyWindow();
  auto none = std::make_shared<QKOptionsItem>();
  none->setTag(0);
  none->setTitle(baseSettingText("No limit"));
  none->setValue(std::string(QKOptionValueNone));
  auto number = std::make_shared<QKNumberOptionsItem>();
  number->setTag(1);
  number->setTitle(baseSettingText("Limit downloading times"));
  number->setMinimumNumber(1);
  number->setMaximumNumber(9999);
  const int64_t limit = delivery_->downloadTimesRemaining;
  // The number 10 is a suggestion for a link without a limit and has no effect unless the second
  // option is chosen. A limit of 25 opens with "25" and index 1, no limit with "10" and index 0.
  number->setValue(limit != -1 ? std::to_string(limit) : std::string("10"));
  auto group = QKOptionsGroup::groupWithItems({none, number});
  // The index follows the order of the items in the group, while the confirm block reads their
  // tags. Both are 0 and 1 here and have to be kept in step.
  group->setIndexOfSelectedItem(limit != -1 ? 1 : 0);
  auto options = QKOptionsController::optionsControllerWithTitle(baseSettingText("Set downloading times"));
  options->setItemGroup(group);
  options->setConfirmBlock([weak = weakBase()](const std::shared_ptr<QKOptionsGroup>& chosen) {
    auto self = weak.lock();
    if (!self) return;
    auto item = chosen->selectedItem();
    int64_t value = -1;
    if (item && item->tag() == 1) {
      try {
        // stoll throws on text that does not start with a number and on one that is too large;
        // both end as -1, meaning no limit. The same value stays if the first option or nothing is
        // selected.
        value = std::stoll(item->value().value_or("-1"));
      } catch (...) {
        value = -1;
      }
    }
    self->delivery_->downloadTimesRemaining = value;
    self->reloadSecuritySection();
    self->tableView()->reloadData();
  });
  options->presentFromViewController(sharedAs<QKBaseDeliverySettingController>());
}

// The table's shared answers ---------------------------------------------------------------

std::shared_ptr<platform::UITableViewCell> QKBaseDeliverySettingController::tableViewCellForRowAtIndexPath(
    platform::UITableView&, const platform::NSIndexPath&) {
  // A bare cell for any path: this method places none of the rows built above, so a screen that is
  // to show them has to override it.
  return std::make_shared<platform::UITableViewCell>();
}

void QKBaseDeliverySettingController::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                        const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
}

void QKBaseDeliverySettingController::scrollViewDidScroll(platform::UIScrollView&) { endEditingInKeyWindow(); }

void QKBaseDeliverySettingController::bottomButtonTaped() { _handleBottomBarConfirmed(); }

void QKBaseDeliverySettingController::_handleBottomBarConfirmed() {
  // Ignores further taps while a save is on its way.
  if (saving_) return;
  auto self = sharedAs<QKBaseDeliverySettingController>();
  const auto decide = [self](const std::shared_ptr<QKDeliveryStatus>& status) {
    if (status && status->mustApproval) {
      self->_showApprovalMenuWithApprovers(status->approvers);
    } else {
      self->_saveDelivery();
    }
  };
  // The status is normally known from loading. If it is not, it is fetched first, because without
  // it nobody could tell whether approval is needed.
  if (deliveryStatus_) {
    decide(deliveryStatus_);
    return;
  }
  QKHUDHelper::showHUDLoadingInView(view());
  userFacade()->statusOfDeliveryForFileModel(
      fileModel_, [self, decide](bool success, std::shared_ptr<QKDeliveryStatus> status,
                                 const QKNetWork::ErrorRef& error) {
        QKHUDHelper::hideHUDLoadingInView(self->view());
        if (!success || !status) {
          if (error && error->message && !error->message->empty()) {
            QKHUDHelper::showToastWithMessage(*error->message);
          }
          // Nothing has been saved and deliveryStatus_ is still null, so the next tap asks the
          // server again.
          return;
        }
        self->deliveryStatus_ = status;
        decide(status);
      });
}

void QKBaseDeliverySettingController::_showApprovalMenuWithApprovers(
    const std::optional<std::vector<std::shared_ptr<QKDeliveryApprover>>>& approvers) {
  if (!approvers || approvers->empty()) {
    // Otherwise the button would do nothing at all.
    QKHUDHelper::showToastWithMessage(baseSettingText(kNoApproverKey));
    return;
  }
  if (auto window = platform::UIApplication::sharedApplication().keyWindow()) window->endEditing(true);
  // The panel is found by its class name at run time, so this code needs none of its headers. The
  // selectors below must match the panel's spelling exactly; an unknown class or a failed creation
  // ends in the message and not in a save.
  platform::Class panelClass = Runtime::classNamed(approvalPanelClassName());
  std::optional<Value> made;
  if (panelClass) {
    made = Runtime::send(panelClass, "approalViewWithApprovers:", Arguments({Value(*approvers)}));
  }
  ObjectPtr panel = made ? made->as<ObjectPtr>() : nullptr;
  if (!panel) {
    QKHUDHelper::showToastWithMessage(baseSettingText("This feature is not available yet"));
    return;
  }
  std::weak_ptr<QKBaseDeliverySettingController> weak = sharedAs<QKBaseDeliverySettingController>();
  std::function<void(std::string)> confirmed = [weak](std::string reason) {
    auto self = weak.lock();
    if (!self) return;
    // Both fields have to be set before the save, which sends delivery_. It goes straight to
    // _saveDelivery, since going back through the confirm button's handler would open the panel
    // again.
    self->delivery_->reasonOfApplication = reason;
    self->delivery_->approved = true;
    self->_saveDelivery();
  };
  (void)Runtime::send(panel, "setConfirmBlock:", Arguments({Value(confirmed)}));
  (void)Runtime::send(panel, "show");
}

bool QKBaseDeliverySettingController::_shouldSaveDelivery() {
  // The name is taken over even if a check then fails; the code is written into the link only
  // after the checks have passed.
  delivery_->name = deliveryNameCell()->text();
  const auto& config = qk_userLoginManager(*this).userConfig();
  SaveInput input;
  input.name = delivery_->name;
  input.mode = delivery_->mode;
  input.hasExpiration = delivery_->hasExpiration;
  input.expiration = delivery_->expiration;
  input.today = today_;
  // Without a configuration the limit, its text and the demand for a code keep the defaults of
  // SaveInput.
  if (config) {
    input.maxValidDays = config->deliveryMaxValid;
    input.maxValidText = config->deliveryMasValidReadableString;
    input.needPassword = config->deliveryNeedPassword;
  }
  input.codeSwitchOn = passwordSwitchTableViewCell()->isSwitchOn();
  input.codeText = passwordSettingTableViewCell()->textFiled()->text();
  input.editing = settingType_ == 1;
  input.ruleNeedsPassword = deliveryRule_ && deliveryRule_->isNeedPassword();
  input.linkHasPassword = delivery_->hasPassword;
  input.linkPassword = delivery_->password;
  if (auto message = saveCheckMessage(input)) {
    // An empty text still stops the save but shows nothing, as agreed with saveCheckMessage.
    if (!message->empty()) QKHUDHelper::showToastWithMessage(*message);
    return false;
  }
  if (input.codeSwitchOn) {
    // The text in the field wins over the code held by the link, as typing does not update
    // delivery_->password.
    delivery_->password = input.codeText;
    delivery_->hasPassword = true;
  } else if (input.editing || !input.needPassword) {
    // Clears the code if an existing link is edited or no code is demanded. The remaining case is
    // a new link that needs a code: it passed the check because it already has one, which must
    // therefore stay.
    delivery_->password = std::string();
    delivery_->hasPassword = false;
  }
  return true;
}

void QKBaseDeliverySettingController::_saveDelivery() {
  // saving_ is tested again because the approval panel comes in here directly, without passing the
  // check in the confirm handler.
  if (saving_ || !_shouldSaveDelivery()) return;
  saving_ = true;
  // The date can be dereferenced because _shouldSaveDelivery has just refused a link without one;
  // the two must not change places.
  const int64_t days = qk_numberOfDaysFromDate(today_, *delivery_->expiration);
  auto self = sharedAs<QKBaseDeliverySettingController>();
  auto net = userFacade();
  QKHUDHelper::showHUDLoadingInView(view());
  // The file handed to the callback is not read. What matters is the order: the link is sent after
  // the metadata request has answered.
  net->requestMetaDataForFileModel(fileModel_, [self, net, days](const std::shared_ptr<QKFileListModel>&) {
    auto done = [self, days](bool success, std::shared_ptr<QKDelivery> saved, const QKNetWork::ErrorRef& error) {
      QKHUDHelper::hideHUDLoadingInView(self->view());
      // Cleared before the result is looked at, since a failed save would otherwise block every
      // later attempt. The screen then stays open with what was entered.
      self->saving_ = false;
      if (!success || !saved) {
        if (error && error->message && !error->message->empty()) {
          QKHUDHelper::showToastWithMessage(*error->message);
        }
        return;
      }
      // The validity and the code are remembered for next time once the server has accepted the
      // link.
      self->userSettings().setDeliveryValidDays(static_cast<long>(days));
      self->saveDeliveryWithPassword(self->delivery_->password, qk_stringWithISOFormat(*self->delivery_->expiration));
      // Fills in this screen's kind if the answer has none; a kind that came with the answer is
      // kept.
      if (!saved->deliverySelectType) saved->deliverySelectType = self->deliveryType_;
      self->_didCreateAnDelivery(saved);
    };
    if (self->settingType_ == 0) {
      net->createAnDelivery(self->delivery_, done);
    } else {
      net->updateTheDelivery(self->delivery_, done);
    }
  });
}

void QKBaseDeliverySettingController::closeTelling(const Delivery& delivery, bool tell) {
  auto self = sharedAs<QKBaseDeliverySettingController>();
  // The block is taken before closing starts. With tell false it stays empty, and the delivery
  // passed in then goes nowhere.
  auto block = tell ? createdBlock_ : CreatedBlock();
  auto navigation = navigationController();
  // Without a navigation controller, or as the first screen of its stack, there is nothing to pop
  // back to, so the whole presentation is dismissed and the block runs once that has finished.
  // Otherwise the screen is popped and the block runs right after the pop has been started. The
  // strong self keeps the controller alive until then.
  const bool alone = !navigation || navigation->viewControllers().empty() ||
                     navigation->viewControllers().front().get() == this;
  if (alone) {
    dismissViewControllerAnimated(true, [self, block, delivery] {
      if (block) block(self, delivery);
    });
    return;
  }
  navigation->popViewControllerAnimated(true);
  if (block) block(self, delivery);
}

void QKBaseDeliverySettingController::_didCreateAnDelivery(const Delivery& saved) {
  if (!saved) return;
  // Written before the opener's block is called, so the block already finds the new code in the
  // file model.
  if (fileModel_) fileModel_->delivery_code = saved->code;
  closeTelling(saved, true);
}

void QKBaseDeliverySettingController::naviPopBack() {
  // Under approval, leaving reports nothing to the opener, and that goes for an existing link too.
  if (deliveryStatus_ && deliveryStatus_->mustApproval) {
    closeTelling(nullptr, false);
    return;
  }
  // Only a link that exists on the server goes back to the opener; a
  // draft would be shared without ever having been created.
  const bool exists = delivery_ && delivery_->code && !delivery_->code->empty();
  // A draft has no code yet, so the file keeps the code it had.
  if (exists && fileModel_) fileModel_->delivery_code = delivery_->code;
  closeTelling(delivery_, exists);
}
