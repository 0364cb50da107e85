#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITextField.h"

// Alert views that report the dismissing button's index to one callback,
// input-style alert views, and a record of alert views that can be
// dismissed together. Main thread only.

using QKAlertViewCompletion = std::function<void(long buttonIndex)>;
using QKAlertViewInputCompletion =
    std::function<void(const std::shared_ptr<platform::UITextField>& textField, long buttonIndex)>;

// An alert view's delegate made here, kept attached to the alert so that it
// lives as long as the alert; for input alerts also the text field's
// delegate.
class QKAlertViewBlockTarget : public platform::Object,
                               public platform::UIAlertViewDelegate,
                               public platform::UITextFieldDelegate {
  QK_OBJECT(QKAlertViewBlockTarget)

 public:
  explicit QKAlertViewBlockTarget(QKAlertViewCompletion block) : block_(std::move(block)) {}
  explicit QKAlertViewBlockTarget(QKAlertViewInputCompletion inputBlock)
      : inputBlock_(std::move(inputBlock)) {}

  const QKAlertViewCompletion& block() const { return block_; }
  const QKAlertViewInputCompletion& inputBlock() const { return inputBlock_; }

  // The block with the index, then the input block with the first text
  // field and the index, each when there is one.
  void alertViewDidDismissWithButtonIndex(const std::shared_ptr<platform::UIAlertView>& alertView,
                                          long buttonIndex) override;
  // Selects the whole text when the field's tag is not 0.
  void textFieldDidBeginEditing(platform::UITextField& textField) override;

 private:
  QKAlertViewCompletion block_;
  QKAlertViewInputCompletion inputBlock_;
};

// Shows the alert; the completion gets the index of the button that
// dismissed it.
void qk_showWithCompletion(const std::shared_ptr<platform::UIAlertView>& alertView,
                           QKAlertViewCompletion completion);
// Dismisses the recorded alert views first when asked, records this one
// when asked, then shows it as qk_showWithCompletion does.
void qk_showRecord(const std::shared_ptr<platform::UIAlertView>& alertView,
                   bool record,
                   bool dismissOther,
                   QKAlertViewCompletion completion);
// Dismisses every recorded alert view (animated, with its cancel button's
// index) and empties the record, whichever alert view is asked. An alert
// stays recorded after it was closed, until this runs.
void qk_dismissAllRecordedAlertView(const std::shared_ptr<platform::UIAlertView>& alertView);

// Shows the alert with one plain text field holding the text; the
// completion gets the field and the dismissing button's index.
void qk_showInputStyleAlertViewWithDefaultText(
    const std::shared_ptr<platform::UIAlertView>& alertView,
    const std::string& text,
    QKAlertViewInputCompletion completion);
// As above; with selectAllText the text is selected when editing begins.
void qk_showTextStyleAlertWithDefaultText(const std::shared_ptr<platform::UIAlertView>& alertView,
                                          const std::string& text,
                                          bool selectAllText,
                                          QKAlertViewInputCompletion completion);
