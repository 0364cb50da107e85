#pragma once

#include <memory>

#include "app/framework/QKMediatorObject.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKUserContextClient.h"

// The one door through which every screen shows a file: the checks that
// may refuse the preview (server permission, security level, size,
// rights, deletion, approval), then the screen of the file's type, opened
// through the container's navigator. The base dispatches nothing; both
// editions dispatch alike, their differences lying in the helper's edition
// twins. Keeps no state; main queue only.
class QKPreviewService : public QKMediatorObject,
                         public virtual QKPreviewServiceProtocol,
                         public virtual QKUserContextClient {
  QK_OBJECT(QKPreviewService)

 public:
  std::string currentVersion() const override { return "Default"; }
  void previewFileWithRequest(const std::shared_ptr<QKPreviewRequest>&, Completion) override {}
  void handleOfflinePreviewWithFileModel(const File&) {}

  bool isOneTypeOfImageWithFileModel(const File& file) override;
  bool isOneTypeOfImageSupportOnlineWithFileModel(const File& file) override;
  bool isOneTypeOfImageSupportOfflineWithFileModel(const File& file) override;
  bool isOneTypeOfVantorNoteWithFileModel(const File& file) override;
  bool isOneTypeOfCADWithFileModel(const File& file) override;
  bool isOneTypeOfVideoWithFileModel(const File& file) override;
  bool isOneTypeOfVideoSupportOnlineWithFileModel(const File& file) override;
  bool isOneTypeOfVideoSupportOfflineWithFileModel(const File& file) override;
  bool isOneTypeOfAudioWithFileModel(const File& file) override;
  bool isOneTypeOfAudioSupportOnlineWithFileModel(const File& file) override;
  bool isOneTypeOfAudioSupportOfflineWithFileModel(const File& file) override;
  bool isOneTypeOfMediaWithFileModel(const File& file) override;
  bool isOneTypeOfMediaSupportOnlineWithFileModel(const File& file) override;
  bool isOneTypeOfMediaSupportOfflineWithFileModel(const File& file) override;
  bool isOneTypeOfPDFWithFileModel(const File& file) override;
  bool isOneTypeOfOfficeWithFileModel(const File& file) override;
  bool isOneTypeOfWPSWithFileModel(const File& file) override;
  bool isOneTypeOfOtherSupportOnlineWithFileModel(const File& file) override;
  bool isOneTypeOfOtherSupportOfflineWithFileModel(const File& file) override;
  bool isOneTypeOfTxtWithFileModel(const File& file) override;
  bool isOneTypeOfFileSupportWaterMarkWithFileModel(const File& file) override;
  bool isOneTypeOfvDocsEditWithFileModel(const File& file) override;

 public:
  using QKUserContextClient::QKUserContextClient;
};

class QKPreviewServiceVersionPrivate : public QKPreviewService {
  QK_OBJECT(QKPreviewServiceVersionPrivate)

 public:
  using Request = std::shared_ptr<QKPreviewRequest>;
  using Response = std::shared_ptr<QKPreviewResponse>;

  // The screens, by name.
  static constexpr const char* kFilesScreen = "QKFilesViewControllerProtocol";
  static constexpr const char* kLocalFileScreen = "QKPreviewLocalFileViewControllerProtocol";
  static constexpr const char* kOnlineScreen = "QKPreviewOnlineViewControllerProtocol";
  static constexpr const char* kPDFKitScreen = "QKPreviewPDFWithPDFKitViewControllerProtocol";
  static constexpr const char* kPDFScreen = "QKPreviewPDFViewControllerProtocol";
  // The PDF viewer of this device's system.
  static const char* pdfScreen();
  static constexpr const char* kOfficeScreen = "QKPreviewOfficeViewControllerProtocol";
  static constexpr const char* kOtherScreen = "QKPreviewOtherViewControllerProtocol";
  static constexpr const char* kVideoScreen = "QKVideoPlayerViewControllerProtocol";
  static constexpr const char* kNoteScreen = "QKPreviewNoteViewControllerProtocol";
  static constexpr const char* kTextScreen = "QKPreviewTextViewControllerProtocol";
  static constexpr const char* kCADScreen = "QKPreviewCADOnlineViewControllerProtocol";
  static constexpr const char* kPhotoScreen = "QKPhotoPreviewViewControllerProtocol";
  static constexpr const char* kPackageScreen = "QKPkgPreviewControllerProtocol";
  // The archive browser, a new one for each archive.
  static constexpr const char* kPackageBrowserScreen = "QKPackagePreviewControllerProtocol";
  static constexpr const char* kWebScreen = "QKWebViewControllerProtocol";
  // Texts.
  static constexpr const char* kNilRequestText = "preview request is nil.";
  static constexpr const char* kNotOnlineKey = "Do not support online Preview";
  static constexpr const char* kNoPreviewRightKey = "You do not have permission to preview";
  static constexpr const char* kDownloadApprovalKey = "Cannot be performed because the download approval is set";
  static constexpr const char* kNotSupportedKey = "The current file format does not support preview";
  static constexpr const char* kUnavailableKey = "This feature is not available yet";
  static constexpr const char* kPackageNoRightKey = "user_have_no_preview_permission";
  // Types 0 to 9, 11 and 12.
  static constexpr uint64_t kHandledTypes = 0x1BFF;

  std::string currentVersion() const override { return "VersionPrivate"; }
  void previewFileWithRequest(const Request& request, Completion completion) override;
  void handlePreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleFolderPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handlePDFPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleOfficePreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleVideoPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleAudioPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleNotePreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleTxtPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleImagePreviewRequest(const Request& request, const Response& response, Completion completion);
  void handlePackagePreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleCADPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleDeliveryURLPreviewRequest(const Request& request, const Response& response, Completion completion);
  void handleOtherPreviewRequest(const Request& request, const Response& response, Completion completion);

  // Notes and text: editing is turned off without an upload right into the
  // known parent, or under an upload approval.
  static void applyEditableRule(const Request& request, const Response& response);

 protected:
  // The server's preview switch of the file.
  virtual bool serverAllowsPreview(const File& file) const;

 private:
  // The screen of that name with the request, pushed; a screen no one
  // registered yet opens the file from its copy instead (office viewer or
  // unsupported-type screen) for a viewing request, and answers "not
  // available" for an editing one.
  void openScreen(const char* protocol, const Request& request, const Response& response, Completion completion,
                  bool hideBottomBar = true);

 public:
  explicit QKPreviewServiceVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewService(context) {}
};

// The public cloud opens what is tapped as the private deployment does.
class QKPreviewServiceVersionPublic : public QKPreviewServiceVersionPrivate {
  QK_OBJECT(QKPreviewServiceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 protected:
  // The public cloud's records carry no preview switch.
  bool serverAllowsPreview(const File&) const override { return true; }

 public:
  explicit QKPreviewServiceVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewServiceVersionPrivate(context) {}
};
