/*
 * Shows alert views that answer through a delegate made for each showing, and dismisses the
 * recorded ones together. A dismissal goes from the alert to its attached target and from there to
 * the caller's callback; for input alerts the same target also serves the text field. The record
 * is a separate, process-wide list that takes no part in that path and is emptied only by the
 * dismiss-all call.
 */
#include "foundation/ui/QKAlertViewHelper.h"

#include <vector>

#include "platform/runtime/AssociatedObjects.h"

using platform::UIAlertView;
using platform::UITextField;

namespace {

// Only the address serves as the key; the value is not read. Attaching again to the same alert
// replaces the earlier target.
const char kAlertViewTargetKey = 0;

// Held strongly until the next dismiss-all.
std::vector<std::shared_ptr<UIAlertView>>& recordedAlertViews() {
  // Never freed, so no alert view is destroyed by static destructors when the process exits.
  static auto* views = new std::vector<std::shared_ptr<UIAlertView>>();
  return *views;
}

void attach(const std::shared_ptr<UIAlertView>& alertView,
            const std::shared_ptr<QKAlertViewBlockTarget>& target) {
  // The association is what keeps the target alive. Without it the target would go when the
  // caller's pointer does, and a dismissal would reach nobody.
  platform::setAssociatedObject(*alertView, &kAlertViewTargetKey, target);
  alertView->setDelegate(target);
}

void showWithInput(const std::shared_ptr<UIAlertView>& alertView,
                   const std::string& text,
                   long tag,
                   QKAlertViewInputCompletion completion) {
  auto target = std::make_shared<QKAlertViewBlockTarget>(std::move(completion));
  attach(alertView, target);
  // The style is set before the field is asked for, since an alert has a text field only in an
  // input style.
  alertView->setAlertViewStyle(platform::UIAlertViewStyle::PlainTextInput);
  if (auto field = alertView->textFieldAtIndex(0)) {
    field->setText(text);
    // The tag carries the wish to select the text to textFieldDidBeginEditing: 1 selects it, 0
    // leaves it.
    field->setTag(tag);
    field->setDelegate(target);
  }
  alertView->show();
}

}  // namespace

void QKAlertViewBlockTarget::alertViewDidDismissWithButtonIndex(
    const std::shared_ptr<UIAlertView>& alertView,
    long buttonIndex) {
  // Each constructor fills one of the two callbacks, so at most one of them runs for a dismissal.
  if (block_) block_(buttonIndex);
  if (inputBlock_) inputBlock_(alertView->textFieldAtIndex(0), buttonIndex);
}

void QKAlertViewBlockTarget::textFieldDidBeginEditing(UITextField& textField) {
  if (textField.tag() != 0) textField.selectAll();
}

void qk_showWithCompletion(const std::shared_ptr<UIAlertView>& alertView,
                           QKAlertViewCompletion completion) {
  if (!alertView) return;
  attach(alertView, std::make_shared<QKAlertViewBlockTarget>(std::move(completion)));
  alertView->show();
}

void qk_showRecord(const std::shared_ptr<UIAlertView>& alertView,
                   bool record,
                   bool dismissOther,
                   QKAlertViewCompletion completion) {
  if (!alertView) return;
  // Dismissing comes before recording; the other way round, this alert would be dismissed with the
  // rest before it was shown.
  if (dismissOther) qk_dismissAllRecordedAlertView(alertView);
  if (record) recordedAlertViews().push_back(alertView);
  qk_showWithCompletion(alertView, std::move(completion));
}

void qk_dismissAllRecordedAlertView(const std::shared_ptr<UIAlertView>&) {
  // Taken first: a dismissal's callback may record new alerts.
  auto recorded = std::move(recordedAlertViews());
  // A moved-from vector is valid but not sure to be empty, so it is cleared explicitly.
  recordedAlertViews().clear();
  for (const auto& alertView : recorded) {
    alertView->dismissWithClickedButtonIndex(alertView->cancelButtonIndex(), true);
  }
}

void qk_showInputStyleAlertViewWithDefaultText(const std::shared_ptr<UIAlertView>& alertView,
                                               const std::string& text,
                                               QKAlertViewInputCompletion completion) {
  if (!alertView) return;
  showWithInput(alertView, text, 0, std::move(completion));
}

void qk_showTextStyleAlertWithDefaultText(const std::shared_ptr<UIAlertView>& alertView,
                                          const std::string& text,
                                          bool selectAllText,
                                          QKAlertViewInputCompletion completion) {
  if (!alertView) return;
  showWithInput(alertView, text, selectAllText ? 1 : 0, std::move(completion));
}
