#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The white card that invites a guest to sign in: a picture, a line and
// "Login now", which ends the guest visit (the logout's clean-up) and makes
// the login screen, with the last user, the window's root. Main thread only.
class QKGuestCardView : public platform::UIView {
  QK_OBJECT(QKGuestCardView)

 public:
  QKGuestCardView();

  const std::shared_ptr<platform::UIImageView>& backgroundImageView();
  const std::shared_ptr<platform::UILabel>& cardLabel();
  const std::shared_ptr<platform::UIButton>& cardLoginButton();

  void loginTaped();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIImageView> backgroundImageView_;
  std::shared_ptr<platform::UILabel> cardLabel_;
  std::shared_ptr<platform::UIButton> cardLoginButton_;
};

// One feature of the guest list: a picture, its name and a one-line detail.
class QKGuestDesItem : public platform::UIView {
  QK_OBJECT(QKGuestDesItem)

 public:
  QKGuestDesItem();

  const std::shared_ptr<platform::UIImageView>& desItemImageView();
  const std::shared_ptr<platform::UILabel>& desItemNameLabel();
  const std::shared_ptr<platform::UILabel>& desItemDetailLabel();
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::UIImageView> desItemImageView_;
  std::shared_ptr<platform::UILabel> desItemNameLabel_;
  std::shared_ptr<platform::UILabel> desItemDetailLabel_;
};

// What the Files tab shows a guest: the card on a grey band, then two rows
// of three features. Main thread only.
class QKGuestLoginView : public platform::UIView {
  QK_OBJECT(QKGuestLoginView)

 public:
  QKGuestLoginView();

  const std::shared_ptr<platform::UIView>& loginBackgroundView();
  const std::vector<std::shared_ptr<QKGuestDesItem>>& guestItemViewArray1();
  const std::vector<std::shared_ptr<QKGuestDesItem>>& guestItemViewArray2();
  const std::shared_ptr<QKGuestCardView>& cardBackgroundView();
  void layoutSubviews() override;

 private:
  std::vector<std::shared_ptr<QKGuestDesItem>> makeRow(int first);

  std::shared_ptr<platform::UIView> loginBackgroundView_;
  std::vector<std::shared_ptr<QKGuestDesItem>> guestItemViewArray1_;
  std::vector<std::shared_ptr<QKGuestDesItem>> guestItemViewArray2_;
  std::shared_ptr<QKGuestCardView> cardBackgroundView_;
};
