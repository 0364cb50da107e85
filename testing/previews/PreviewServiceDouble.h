#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "preview/QKPreviewServiceProtocol.h"
#include "testing/ServiceBinding.h"

// The type predicates of the preview service, one X(name) each.
#define QK_TEST_PREVIEW_PREDICATES(X)             \
  X(isOneTypeOfImageWithFileModel)                \
  X(isOneTypeOfImageSupportOnlineWithFileModel)   \
  X(isOneTypeOfImageSupportOfflineWithFileModel)  \
  X(isOneTypeOfVantorNoteWithFileModel)           \
  X(isOneTypeOfCADWithFileModel)                  \
  X(isOneTypeOfVideoWithFileModel)                \
  X(isOneTypeOfVideoSupportOnlineWithFileModel)   \
  X(isOneTypeOfVideoSupportOfflineWithFileModel)  \
  X(isOneTypeOfAudioWithFileModel)                \
  X(isOneTypeOfAudioSupportOnlineWithFileModel)   \
  X(isOneTypeOfAudioSupportOfflineWithFileModel)  \
  X(isOneTypeOfMediaWithFileModel)                \
  X(isOneTypeOfMediaSupportOnlineWithFileModel)   \
  X(isOneTypeOfMediaSupportOfflineWithFileModel)  \
  X(isOneTypeOfPDFWithFileModel)                  \
  X(isOneTypeOfOfficeWithFileModel)               \
  X(isOneTypeOfWPSWithFileModel)                  \
  X(isOneTypeOfOtherSupportOnlineWithFileModel)   \
  X(isOneTypeOfOtherSupportOfflineWithFileModel)  \
  X(isOneTypeOfTxtWithFileModel)                  \
  X(isOneTypeOfFileSupportWaterMarkWithFileModel) \
  X(isOneTypeOfvDocsEditWithFileModel)

namespace qktest {

#define QK_TEST_PREVIEW_ENUM(name) name,
enum class PreviewPredicate { QK_TEST_PREVIEW_PREDICATES(QK_TEST_PREVIEW_ENUM) };
#undef QK_TEST_PREVIEW_ENUM

const char* nameOf(PreviewPredicate predicate);

// The preview service of a test, bound in the service container while it
// lives. Each request and each type question is recorded; one the test did
// not expect fails the test, so that a question the code under test asks is
// never lost to an empty default.
class PreviewServiceDouble : public BoundDouble<PreviewServiceDouble> {
 public:
  using File = QKPreviewServiceProtocol::File;
  using Completion = QKPreviewServiceProtocol::Completion;
  using Request = std::shared_ptr<QKPreviewRequest>;
  // Answers a request; the completion may be empty, as the protocol allows.
  using Answer = std::function<void(const Request& request, const Completion& completion)>;
  using Predicate = std::function<bool(const File& file)>;
  // The class bound to the protocol while a double lives.
  static constexpr const char* kBoundClassName = "TestPreviewService";

  PreviewServiceDouble();

  // Allows requests from now on; each is recorded, then answered.
  PreviewServiceDouble& expectPreview(Answer answer);
  // Allows the question from now on, answered as given.
  PreviewServiceDouble& expect(PreviewPredicate predicate, Predicate answer);
  PreviewServiceDouble& expect(PreviewPredicate predicate, bool answer) {
    return expect(predicate, [answer](const File&) { return answer; });
  }

  // Answers: the preview went ahead; it did not, with this message; this
  // response (none for an empty one).
  static Answer succeeds();
  static Answer refuses(const std::string& message);
  static Answer respondsWith(std::function<std::shared_ptr<QKPreviewResponse>()> response);

  const std::vector<Request>& requests() const { return requests_; }
  Request lastRequest() const { return requests_.empty() ? nullptr : requests_.back(); }
  // The questions asked, in order.
  const std::vector<std::pair<PreviewPredicate, File>>& questions() const { return questions_; }
  void clearCalls() {
    requests_.clear();
    questions_.clear();
  }

  // For the bound class.
  void heard(const Request& request, const Completion& completion);
  bool asked(PreviewPredicate predicate, const File& file);

 private:
  Answer preview_;
  std::map<PreviewPredicate, Predicate> predicates_;
  std::vector<Request> requests_;
  std::vector<std::pair<PreviewPredicate, File>> questions_;
};

}  // namespace qktest
