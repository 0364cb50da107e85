#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIView.h"
#include "ui/screens/QKInputBarConfig.h"
#include "ui/screens/QKTextBinding.h"

class QKInputBar;

// Supplies an input bar's content; the bars ask it nothing yet.
class QKInputBarDataSource {
 public:
  virtual ~QKInputBarDataSource() = default;
};

// What an input bar tells; every member is optional.
class QKInputBarDelegate {
 public:
  virtual ~QKInputBarDelegate() = default;
  virtual bool inputBarShouldSendText(QKInputBar&, const std::string& /*text*/) { return true; }
  virtual void inputBarDidSendText(QKInputBar&, const std::string& /*text*/) {}
  virtual void inputBarDidSendAttributedText(
      QKInputBar&,
      const std::shared_ptr<platform::NSAttributedString>& /*text*/) {}
  virtual void inputBarDidInputTextReachedMaxLimit(QKInputBar&, long /*limit*/) {}
  virtual void inputBarDidFrameChangedWithSize(QKInputBar&, platform::CGSize /*size*/) {}
  virtual void inputBarDidChangedWithChangedText(QKInputBar&, const std::string& /*changed*/) {}
  virtual void inputBarDidChangedWithText(QKInputBar&, const std::string& /*text*/) {}
};

// The bottom input bar of a screen: the base of the concrete bars, which
// override the hooks. Made through a QKInputBarFactory, which picks the bar
// for the configuration's type. Main thread only.
class QKInputBar : public platform::UIView {
  QK_OBJECT(QKInputBar)

 public:
  const std::string& placeHolder() const { return placeHolder_; }
  virtual void setPlaceHolder(std::string placeHolder) { placeHolder_ = std::move(placeHolder); }
  virtual std::string text() const { return text_; }
  virtual void setText(std::string text) { text_ = std::move(text); }
  virtual std::shared_ptr<platform::NSAttributedString> attributedText() const {
    return attributedText_;
  }
  virtual void setAttributedText(std::shared_ptr<platform::NSAttributedString> text) {
    attributedText_ = text ? text->copy() : nullptr;
  }
  bool isEnable() const { return enable_; }
  virtual void setEnable(bool enable) { enable_ = enable; }
  long maxLimitCountOfText() const { return maxLimitCountOfText_; }
  void setMaxLimitCountOfText(long count) { maxLimitCountOfText_ = count; }
  // Held weakly.
  void setDataSource(const std::shared_ptr<QKInputBarDataSource>& source) { dataSource_ = source; }
  void setDelegate(const std::shared_ptr<QKInputBarDelegate>& delegate) { delegate_ = delegate; }
  QKInputBarDelegate* delegate() const { return delegate_.lock().get(); }

  // The hooks; the base does nothing and answers no.
  virtual void prepareToShow() {}
  virtual void preapareToDismiss() {}
  virtual bool notAndBecomeFirstResponder() { return false; }
  virtual bool isAndResignFirstResponder() { return false; }
  virtual void clearInputText() {}
  virtual double defaultHeight() const { return 0; }
  // How many more characters may go in; no limit in the base.
  virtual int64_t canInputTextLength() const { return std::numeric_limits<int64_t>::max(); }

  double widthOfSuperView() const;
  double heightOfSuperView() const;

 protected:
  // The concrete bar takes its configuration here, right after it is made.
  virtual void setUpWithConfig(std::shared_ptr<QKInputBarConfig> /*config*/) {}

 private:
  friend class QKInputBarFactory;

  std::string placeHolder_;
  std::string text_;
  std::shared_ptr<platform::NSAttributedString> attributedText_;
  bool enable_ = false;
  long maxLimitCountOfText_ = 0;
  std::weak_ptr<QKInputBarDataSource> dataSource_;
  std::weak_ptr<QKInputBarDelegate> delegate_;
};

// Makes input bars by configuration type. The concrete bars live above this
// layer, so whoever shows bars builds the factory with the makers of its
// own (the comment screens: the comment bar for type 0).
class QKInputBarFactory {
 public:
  // Makes a new bar of one configuration type.
  using Maker = std::function<std::shared_ptr<QKInputBar>()>;
  explicit QKInputBarFactory(std::map<long, Maker> makers) : makers_(std::move(makers)) {}

  // Type 0: a new bar of its maker, set up with the configuration; none for
  // no configuration, another type, or no maker.
  std::shared_ptr<QKInputBar> inputBarWithConfig(std::shared_ptr<QKInputBarConfig> config) const;
  std::shared_ptr<QKInputBar> inputBarWithConfigUseBlock(
      const std::function<void(const std::shared_ptr<QKInputBarConfig>&)>& block) const;

 private:
  std::map<long, Maker> makers_;
};

// The attributed text of a growing text view: that of its internal view.
std::shared_ptr<platform::NSAttributedString> qk_attributedText(
    const platform::GrowingTextView& view);
// Sets it on the internal view, then runs the view's own change handling,
// so it resizes and its delegate hears of it as after typing.
void qk_setAttributedText(platform::GrowingTextView& view,
                          std::shared_ptr<platform::NSAttributedString> text);
