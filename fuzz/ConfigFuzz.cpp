// The client configuration file, as the user's Documents folder holds it.
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "fuzz/FuzzTarget.h"
#include "platform/foundation/XmlDocument.h"

namespace qk_fuzz::config {

void fuzzOne(const uint8_t* data, size_t size) {
  platform::Error error;
  std::optional<XmlDocument> document = XmlDocument::parse(text(data, size), &error);
  if (!document) {
    // A refusal is a normal outcome for fuzzed input, but it has to carry a message. Only a silent
    // refusal counts as a broken invariant.
    if (error.message.empty()) fail("a document that does not read says nothing of why");
    return;
  }
  XmlElement root = document->root();
  QKConfigInfoModel model;
  // What reads writes back into a file that reads again, with the same texts.
  XmlDocument copy(root.name());
  XmlElement copyRoot = copy.root();
  for (const XmlElement& element : root.children()) {
    // One model takes the children in document order, so a repeated name meets a model that
    // earlier elements have already been applied to.
    QKConfig::setConfig(element, model);
    // Only the name and text of each direct child are copied. Attributes and deeper structure stay
    // behind, which is why the comparison below looks at texts alone.
    copyRoot.appendChild(element.name(), element.text());
  }
  std::optional<std::string> written = copy.serialize();
  if (!written) return;
  std::optional<XmlDocument> again = XmlDocument::parse(*written, &error);
  if (!again) fail("a written configuration does not read: " + error.message);
  std::vector<XmlElement> before = root.children();
  std::vector<XmlElement> after = again->root().children();
  // The counts must match before the loop runs, because it indexes both lists by the positions of
  // the first.
  if (before.size() != after.size()) fail("a written configuration lost elements");
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i].text() != after[i].text()) fail("a written configuration changed a text");
  }
}

}  // namespace qk_fuzz::config

QK_FUZZ_TARGET(config, qk_fuzz::config::fuzzOne)
