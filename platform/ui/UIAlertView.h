#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertButtonTitles.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIAlertView;
class UITextField;

// What an alert view tells its delegate; every call is optional.
class UIAlertViewDelegate {
 public:
  virtual ~UIAlertViewDelegate() = default;

  virtual void alertViewClickedButtonAtIndex(const std::shared_ptr<UIAlertView>& /*alertView*/,
                                             long /*buttonIndex*/) {}
  virtual void willPresentAlertView(const std::shared_ptr<UIAlertView>& /*alertView*/) {}
  virtual void didPresentAlertView(const std::shared_ptr<UIAlertView>& /*alertView*/) {}
  virtual void alertViewWillDismissWithButtonIndex(
      const std::shared_ptr<UIAlertView>& /*alertView*/,
      long /*buttonIndex*/) {}
  virtual void alertViewDidDismissWithButtonIndex(const std::shared_ptr<UIAlertView>& /*alertView*/,
                                                  long /*buttonIndex*/) {}
};

enum class UIAlertViewStyle : long {
  Default = 0,
  SecureTextInput = 1,
  PlainTextInput = 2,
  LoginAndPasswordInput = 3,
};

// The older alert: a title, a message, buttons numbered in the order they
// were added (the cancel button of the constructor first), and text fields
// by style. show() puts it over the key window, full size, and lists it
// among the visible alert views until it is dismissed. It draws as the
// system's alert: a dimmed backdrop under a centred panel, with a button
// subview per index laid out where the panel shows it. The delegate is not
// owned. Main thread only.
class UIAlertView : public UIView {
  QK_OBJECT(UIAlertView)

 public:
  UIAlertView();
  UIAlertView(std::string title,
              std::string message,
              const std::shared_ptr<UIAlertViewDelegate>& delegate,
              std::optional<std::string> cancelButtonTitle,
              std::vector<std::string> otherButtonTitles);

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& message() const { return message_; }
  void setMessage(std::string message) { message_ = std::move(message); }

  std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<UIAlertViewDelegate>& delegate) { delegate_ = delegate; }

  // Setting a style with text fields makes them: one for the plain and the
  // secure style, two for login and password.
  UIAlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(UIAlertViewStyle style);
  // nullptr for an index the style has no field for.
  std::shared_ptr<UITextField> textFieldAtIndex(long index) const;

  // Answers the new button's index.
  long addButtonWithTitle(std::string title);
  long numberOfButtons() const { return buttons_.count(); }
  // Empty for an index out of range.
  std::string buttonTitleAtIndex(long index) const { return buttons_.at(index); }
  // -1 when there is none.
  long cancelButtonIndex() const { return buttons_.cancelIndex(); }
  // The cancel button moves to its place at the next layout.
  void setCancelButtonIndex(long index) {
    buttons_.setCancelIndex(index);
    setNeedsLayout();
  }
  long firstOtherButtonIndex() const { return buttons_.firstOtherIndex(); }

  bool isVisible() const;
  // Tells the delegate before and after; showing a visible alert again does
  // nothing.
  void show();
  // Takes the alert off the screen and tells the delegate, with the index:
  // "will" at once, "did" at once too unless animated, when it follows on
  // the main queue. An alert that is not visible stays as it is.
  void dismissWithClickedButtonIndex(long buttonIndex, bool animated);
  // What the user's tap on a button does: the delegate hears of the click,
  // then the alert is dismissed, animated, with that index.
  void tapButtonAtIndex(long buttonIndex);

  // The alert views on screen, in the order they were shown.
  static std::vector<std::shared_ptr<UIAlertView>> visibleAlertViews();
  // Takes every alert off the screen without telling anyone.
  static void resetForTesting();

  void layoutSubviews() override;
  void drawRect(const CGRect& rect) const override;

 protected:
  // ` title="T" message="M" buttons=["Cancel" "OK"] cancel=0 style=plainTextInput`
  std::string describeSelf() const override;

 private:
  std::string title_;
  std::string message_;
  std::weak_ptr<UIAlertViewDelegate> delegate_;
  UIAlertViewStyle style_ = UIAlertViewStyle::Default;
  std::vector<std::shared_ptr<UITextField>> textFields_;
  AlertButtonTitles buttons_;
  // One per button index, in index order, made at layout.
  std::vector<std::shared_ptr<AlertPanelButton>> buttonViews_;

  AlertPanelContent panelContent() const;
  static AlertButtonLook buttonLook(const UIAlertView& alert, long index);
};

}  // namespace platform
