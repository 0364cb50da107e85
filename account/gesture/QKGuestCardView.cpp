/*
 * Builds what a guest sees: a login card on a grey band, with two rows of three features below it.
 * Subviews are made lazily: the first call of an accessor creates the view, adds it to its parent
 * and keeps it, so the order of first calls also sets the stacking. The layout methods drive this,
 * since they reach their children through the accessors and then set frames from the current
 * bounds. A tap on the card's button runs loginTaped, which logs out first and then replaces the
 * window's root.
 */
#include "account/gesture/QKGuestCardView.h"

#include <string>

#include "account/login/QKUserLoginViewController.h"
#include "account/manager/QKLoginUserManager.h"
#include "app/config/QKAppStyle.h"
#include "app/framework/QKMediator.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIStatusBar.h"

QK_CLASS(QKGuestCardView, platform::UIView);
QK_CLASS(QKGuestDesItem, platform::UIView);
QK_CLASS(QKGuestLoginView, platform::UIView);

namespace {

std::shared_ptr<platform::UILabel> centredLabel(double size, uint32_t rgb) {
  auto label = std::make_shared<platform::UILabel>();
  label->setTextAlignment(platform::NSTextAlignment::kCenter);
  label->setFont(platform::UIFont::systemFontOfSize(size));
  label->setTextColor(qk_colorWithRGB(rgb));
  return label;
}

// The view at its content's size, centred on x, its bottom at `bottom`.
void placeCentred(platform::UIView& view, double centreX, double bottom, platform::CGSize size) {
  // For the button of a 345 by 240 card, centre 172.5, bottom 210 and size 134 by 36 give the
  // origin (105.5, 174).
  view.setFrame({centreX - size.width / 2, bottom - size.height, size.width, size.height});
}

}  // namespace

// --- The card ---

QKGuestCardView::QKGuestCardView() {
  setBackgroundColor(platform::UIColor::whiteColor());
  layer().setCornerRadius(5);
  // The corner radius alone does not cut subviews. Clipping keeps the picture, drawn at its
  // natural size, inside the rounded edge.
  setClipsToBounds(true);
}

const std::shared_ptr<platform::UIImageView>& QKGuestCardView::backgroundImageView() {
  if (!backgroundImageView_) {
    backgroundImageView_ = std::make_shared<platform::UIImageView>(platform::UIImage::imageNamed("GuestBackground"));
    addSubview(backgroundImageView_);
  }
  return backgroundImageView_;
}

const std::shared_ptr<platform::UILabel>& QKGuestCardView::cardLabel() {
  if (!cardLabel_) {
    cardLabel_ = centredLabel(16, 0x4D5365);
    cardLabel_->setText(QKUnity::getLocalizedString("Please login to enjoy more"));
    addSubview(cardLabel_);
  }
  return cardLabel_;
}

const std::shared_ptr<platform::UIButton>& QKGuestCardView::cardLoginButton() {
  if (cardLoginButton_) return cardLoginButton_;
  cardLoginButton_ = QKAppStyle::loginStyleButtonWithTitle(QKUnity::getLocalizedString("Login now"));
  // The card owns the button and the button gets this action, so a strong capture would let the
  // card keep itself alive. sharedAs needs a card already held by a shared_ptr, which is not yet
  // so in the constructor; hence the button is made on first use.
  std::weak_ptr<QKGuestCardView> weak = sharedAs<QKGuestCardView>();
  cardLoginButton_->addAction(
      [weak](platform::UIControl&, const platform::UIEvent*) {
        if (auto self = weak.lock()) self->loginTaped();
      },
      platform::UIControlEventTouchUpInside);
  addSubview(cardLoginButton_);
  return cardLoginButton_;
}

void QKGuestCardView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  backgroundImageView();  // the picture first, under the line and the button
  const auto bounds = this->bounds();
  const double centre = bounds.size.width / 2;
  // Frames are set from the bottom up, because the line is placed from the button's top and the
  // picture from the line's bottom. In a card 240 high the button spans 174 to 210, the line ends
  // at 162 and the picture at 212.
  placeCentred(*cardLoginButton(), centre, bounds.size.height - 30, {134, 36});
  // Rounded up to a whole point, so that a fractional text height does not cut the line.
  const double lineHeight = std::ceil(cardLabel()->sizeThatFits({bounds.size.width, 100}).height);
  placeCentred(*cardLabel(), centre, cardLoginButton()->frame().minY() - 12, {bounds.size.width, lineHeight});
  auto image = backgroundImageView()->image();
  // Without a picture the view gets a zero size, and the rest of the layout is unchanged.
  const platform::CGSize size = image ? image->size() : platform::CGSize{0, 0};
  // The picture's lower part is clear: the line and the button lie on it.
  placeCentred(*backgroundImageView(), centre, cardLabel()->frame().maxY() + 50, size);
}

// The guest visit ends as a logout does; the login screen offers the last
// user's name.
void QKGuestCardView::loginTaped() {
  // Logout is called before the login screen is even looked up, so that screen does not become the
  // root ahead of it.
  QKLoginUserManager::manager().logout();
  auto& mediator = QKMediator::sharedInstance();
  auto screen = mediator.serviceWithProtocolString(QKUserLoginViewControllerProtocol::kProtocolName);
  // Only the last-user flag depends on this cast. If it fails, the flag is skipped and the service
  // is still handed to the navigator.
  if (auto login = std::dynamic_pointer_cast<QKUserLoginViewControllerProtocol>(screen)) {
    login->setShowLastLoginUser(true);
  }
  mediator.navigator().replaceAppWindowRootViewControllerWithService(screen, true, false);
}

// --- A feature ---

QKGuestDesItem::QKGuestDesItem() { setBackgroundColor(platform::UIColor::clearColor()); }

const std::shared_ptr<platform::UIImageView>& QKGuestDesItem::desItemImageView() {
  if (!desItemImageView_) {
    desItemImageView_ = std::make_shared<platform::UIImageView>();
    addSubview(desItemImageView_);
  }
  return desItemImageView_;
}

const std::shared_ptr<platform::UILabel>& QKGuestDesItem::desItemNameLabel() {
  if (!desItemNameLabel_) {
    desItemNameLabel_ = centredLabel(12, 0x282E3D);
    addSubview(desItemNameLabel_);
  }
  return desItemNameLabel_;
}

const std::shared_ptr<platform::UILabel>& QKGuestDesItem::desItemDetailLabel() {
  if (!desItemDetailLabel_) {
    desItemDetailLabel_ = centredLabel(10, 0x929CA9);
    addSubview(desItemDetailLabel_);
  }
  return desItemDetailLabel_;
}

void QKGuestDesItem::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const auto bounds = this->bounds();
  auto image = desItemImageView()->image();
  const platform::CGSize size = image ? image->size() : platform::CGSize{0, 0};
  // The picture alone is centred in the item, and the texts hang below it without shifting it. In
  // an item 80 high, a picture 40 high spans 20 to 60 and the name starts at 67.
  desItemImageView()->setFrame(
      {(bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width, size.height});
  const double nameHeight = std::ceil(desItemNameLabel()->sizeThatFits({bounds.size.width, 40}).height);
  desItemNameLabel()->setFrame({0, desItemImageView()->frame().maxY() + 7, bounds.size.width, nameHeight});
  const double detailHeight = std::ceil(desItemDetailLabel()->sizeThatFits({bounds.size.width, 40}).height);
  // Reads the name's frame, so the name has to be placed first; a taller name pushes the detail
  // down.
  desItemDetailLabel()->setFrame({0, desItemNameLabel()->frame().maxY() + 2, bounds.size.width, detailHeight});
}

// --- The guest list ---

QKGuestLoginView::QKGuestLoginView() { setBackgroundColor(platform::UIColor::whiteColor()); }

const std::shared_ptr<platform::UIView>& QKGuestLoginView::loginBackgroundView() {
  if (!loginBackgroundView_) {
    loginBackgroundView_ = std::make_shared<platform::UIView>();
    loginBackgroundView_->setBackgroundColor(qk_colorWithRGB(0xF8F8F8));
    addSubview(loginBackgroundView_);
  }
  return loginBackgroundView_;
}

const std::shared_ptr<QKGuestCardView>& QKGuestLoginView::cardBackgroundView() {
  if (!cardBackgroundView_) {
    cardBackgroundView_ = std::make_shared<QKGuestCardView>();
    // The card is a child of the band, not of the list, so its frame is in the band's coordinates.
    // Going through the accessor makes the band first if needed.
    loginBackgroundView()->addSubview(cardBackgroundView_);
  }
  return cardBackgroundView_;
}

// Makes three items numbered from `first` and adds them to the list. The number picks the picture
// and both text keys, so makeRow(4) uses GuestItem4 to GuestItem6 with the names and details 4 to
// 6. Each call adds new views, so a caller has to keep the result instead of calling again.
std::vector<std::shared_ptr<QKGuestDesItem>> QKGuestLoginView::makeRow(int first) {
  std::vector<std::shared_ptr<QKGuestDesItem>> row;
  for (int n = first; n < first + 3; ++n) {
    auto item = std::make_shared<QKGuestDesItem>();
    const std::string number = std::to_string(n);
    item->desItemImageView()->setImage(platform::UIImage::imageNamed("GuestItem" + number));
    item->desItemNameLabel()->setText(QKUnity::getLocalizedString("GuestDesItemName" + number));
    item->desItemDetailLabel()->setText(QKUnity::getLocalizedString("GuestDesItemDetail" + number));
    addSubview(item);
    row.push_back(item);
  }
  return row;
}

const std::vector<std::shared_ptr<QKGuestDesItem>>& QKGuestLoginView::guestItemViewArray1() {
  // Empty means not built yet. makeRow returns three items, so this runs once and later layouts
  // reuse the same views.
  if (guestItemViewArray1_.empty()) guestItemViewArray1_ = makeRow(1);
  return guestItemViewArray1_;
}

const std::vector<std::shared_ptr<QKGuestDesItem>>& QKGuestLoginView::guestItemViewArray2() {
  if (guestItemViewArray2_.empty()) guestItemViewArray2_ = makeRow(4);
  return guestItemViewArray2_;
}

void QKGuestLoginView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const auto bounds = this->bounds();
  // Read at each layout, so the band follows a change of the status bar's height.
  const double top = platform::statusBarFrame().size.height;
  loginBackgroundView()->setFrame({0, top, bounds.size.width, 270});
  // A list 375 wide gives a card 345 by 240, with 15 points left on each side of it in the band.
  // The max keeps the width from going negative while the list is narrower than 30, as before it
  // has a frame.
  cardBackgroundView()->setFrame({15, 15, std::max(0.0, bounds.size.width - 30), 270 - 30});
  const double bandBottom = loginBackgroundView()->frame().maxY();
  const double third = bounds.size.width / 3;
  // The offsets count from the band's bottom. With items 80 high the rows span 10 to 90 and 110 to
  // 190, which leaves 20 between them. Pointers avoid copying the vectors, and the accessors
  // called here build the rows at the first layout.
  for (const auto& [row, offset] : {std::pair{&guestItemViewArray1(), 10.0}, std::pair{&guestItemViewArray2(), 110.0}}) {
    for (size_t i = 0; i < row->size(); ++i) {
      (*row)[i]->setFrame({third * static_cast<double>(i), bandBottom + offset, third, 80});
    }
  }
}
