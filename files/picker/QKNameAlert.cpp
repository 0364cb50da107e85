/*
 * Puts up a one-field text alert and forwards the text through a small delegate object that wraps
 * the caller's function. The function gets the text as typed, blanks included, so checking it is
 * the caller's job.
 */
#include "files/picker/QKNameAlert.h"

#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITextField.h"

namespace {

class QKNameAlertHandler : public platform::Object, public platform::UIAlertViewDelegate {
  QK_OBJECT(QKNameAlertHandler)

 public:
  std::function<void(const std::string&)> onDetermine;
  void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::UIAlertView>& alert,
                                     long index) override {
    // A tap on "cancel" and an empty function both end here.
    if (index != alert->firstOtherButtonIndex() || !onDetermine) return;
    auto field = alert->textFieldAtIndex(0);
    onDetermine(field ? field->text() : std::string());
  }
};

}  // namespace

std::shared_ptr<platform::Object> qk_showNameAlert(const std::string& title,
                                                   const std::string& placeholder,
                                                   std::function<void(const std::string&)> onDetermine) {
  auto handler = std::make_shared<QKNameAlertHandler>();
  handler->onDetermine = std::move(onDetermine);
  auto alert = std::make_shared<platform::UIAlertView>(
      title, "", handler, QKUnity::getLocalizedString(std::string("cancel")),
      std::vector<std::string>{QKUnity::getLocalizedString(std::string("determine"))});
  // The text style comes first: the default style has no field, so textFieldAtIndex(0) would give
  // nothing to set the placeholder on.
  alert->setAlertViewStyle(platform::UIAlertViewStyle::PlainTextInput);
  if (auto field = alert->textFieldAtIndex(0)) field->setPlaceholder(placeholder);
  alert->show();
  return handler;
}
