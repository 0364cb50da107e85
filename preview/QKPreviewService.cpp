/*
 * Takes a preview request through a chain of checks and ends by opening one screen or answering
 * with a refusal. previewFileWithRequest runs the checks in order, each one starting the next from
 * its callback, and handlePreviewRequest then picks a handler by the response's file type. Most
 * handlers choose a screen name from the request's mode and the user's rights and leave the
 * lookup, fallback and push to openScreen. Folders leave the chain before the checks. The request
 * is shared and changed on the way (editable, fileModels), so those changes must come before a
 * screen receives it.
 */
#include "preview/QKPreviewService.h"

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFilesViewControllerProtocol.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "files/model/QKSecurityLevelInspector.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "preview/QKPDFDocument.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewViewControllerProtocols.h"
#include "preview/QKWebPageStyleProtocol.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKPreviewService, QKMediatorObject, QKPreviewServiceProtocol);
QK_CLASS(QKPreviewServiceVersionPrivate, QKPreviewService);
QK_CLASS(QKPreviewServiceVersionPublic, QKPreviewServiceVersionPrivate);

using H = QKPreviewHelper;
using Request = QKPreviewServiceVersionPrivate::Request;
using Response = QKPreviewServiceVersionPrivate::Response;
using Completion = QKPreviewServiceProtocol::Completion;

// These predicates forward to the same helper that the dispatch code below asks directly, so a
// caller's answer matches the branch taken here. A rule changed in only one of the two places
// would break that match.
bool QKPreviewService::isOneTypeOfImageWithFileModel(const File& f) { return H::isOneTypeOfImageWithFileModel(f); }
bool QKPreviewService::isOneTypeOfImageSupportOnlineWithFileModel(const File& f) { return H::isOneTypeOfImageSupportOnlineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfImageSupportOfflineWithFileModel(const File& f) { return H::isOneTypeOfImageSupportOfflineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfVantorNoteWithFileModel(const File& f) { return H::isOneTypeOfVantorNoteWithFileModel(f); }
bool QKPreviewService::isOneTypeOfCADWithFileModel(const File& f) { return H::isOneTypeOfCADWithFileModel(f); }
bool QKPreviewService::isOneTypeOfVideoWithFileModel(const File& f) { return H::isOneTypeOfVideoWithFileModel(f); }
bool QKPreviewService::isOneTypeOfVideoSupportOnlineWithFileModel(const File& f) { return H::isOneTypeOfVideoSupportOnlineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfVideoSupportOfflineWithFileModel(const File& f) { return H::isOneTypeOfVideoSupportOfflineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfAudioWithFileModel(const File& f) { return H::isOneTypeOfAudioWithFileModel(f); }
bool QKPreviewService::isOneTypeOfAudioSupportOnlineWithFileModel(const File& f) { return H::isOneTypeOfAudioSupportOnlineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfAudioSupportOfflineWithFileModel(const File& f) { return H::isOneTypeOfAudioSupportOfflineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfMediaWithFileModel(const File& f) { return H::isOneTypeOfMediaWithFileModel(f); }
bool QKPreviewService::isOneTypeOfMediaSupportOnlineWithFileModel(const File& f) { return H::isOneTypeOfMediaSupportOnlineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfMediaSupportOfflineWithFileModel(const File& f) { return H::isOneTypeOfMediaSupportOfflineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfPDFWithFileModel(const File& f) { return H::isOneTypeOfPDFWithFileModel(f); }
bool QKPreviewService::isOneTypeOfOfficeWithFileModel(const File& f) { return H::isOneTypeOfOfficeWithFileModel(f); }
bool QKPreviewService::isOneTypeOfWPSWithFileModel(const File& f) { return H::isOneTypeOfWPSWithFileModel(f); }
bool QKPreviewService::isOneTypeOfOtherSupportOnlineWithFileModel(const File& f) { return H::isOneTypeOfOtherSupportOnlineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfOtherSupportOfflineWithFileModel(const File& f) { return H::isOneTypeOfOtherSupportOfflineWithFileModel(f); }
bool QKPreviewService::isOneTypeOfTxtWithFileModel(const File& f) { return H::isOneTypeOfTxtWithFileModel(f); }
bool QKPreviewService::isOneTypeOfFileSupportWaterMarkWithFileModel(const File& f) { return H::isOneTypeOfFileSupportWaterMarkWithFileModel(f); }
bool QKPreviewService::isOneTypeOfvDocsEditWithFileModel(const File& f) { return H::isOneTypeOfvDocsEditWithFileModel(f); }

namespace {

std::string serviceText(const char* key) {
  return QKUnity::getLocalizedString(key);
}

// The completion may be empty, and calling an empty std::function throws, so answers go through
// this check instead of calling it directly.
void answer(const Completion& completion, const Response& response) {
  if (completion) completion(response);
}

// Builds a new response that carries just the text, so a refusal never hands over the response
// that came from the server. The text may be nullopt when a check gave no reason.
void refuse(const Completion& completion, const std::optional<std::string>& text) {
  answer(completion, QKPreviewResponse::previewResponseWithErrorDescription(text));
}

// A null request reads as mode 0 here. The handlers still dereference the request for its file, so
// it must be non-null by the time they run.
long modeOf(const Request& request) {
  return request ? request->previewMode : 0;
}

}  // namespace

void QKPreviewServiceVersionPrivate::previewFileWithRequest(const Request& request, Completion completion) {
  // This text is passed as it stands, while the other fixed refusals in this class are
  // localization keys looked up by serviceText.
  if (!request) return refuse(completion, kNilRequestText);
  auto file = request->fileModel;
  // A folder goes straight to its listing: no server switch, security inspection, pre-check or
  // loading HUD, and no response exists yet, hence the nullptr.
  if (file && file->isDir) return handleFolderPreviewRequest(request, nullptr, completion);
  const long mode = request->previewMode;
  // The null test comes first because the later tests read the file; a request without a file is
  // therefore refused with the "not online" text. Offline HEIC images and local-file requests pass
  // without asking the server's switch.
  const bool mayGoOn = file && (H::isOneTypeOfHeicImageSupportOfflineWithFileModel(file) ||
                                mode == QKPreviewRequest::kLocalFileMode || serverAllowsPreview(file));
  if (!mayGoOn) return refuse(completion, serviceText(kNotOnlineKey));
  // The callbacks below may run after this method has returned, and each lookup makes a new
  // service that nobody else need hold. The captured shared pointer keeps it alive until the last
  // callback is done.
  auto self = sharedAs<QKPreviewServiceVersionPrivate>();
  QKSecurityLevelInspector::inspectFiles(
      {file}, userSession(), [self, request, completion, mode](bool pass, const std::optional<std::string>& message) {
        // A failed inspection stops every mode but the local-file one. With pass false, a local
        // request still goes on to the pre-check, while any other is refused with the inspector's
        // message.
        if (!pass && mode != QKPreviewRequest::kLocalFileMode) return refuse(completion, message);
        H::preCheckWithPreviewRequest(*self->userFacade(), request, [self, request, completion](bool ok,
                                                                          const std::shared_ptr<ErrorInfo>& error) {
          // The error may be null even on failure; the refusal then goes out without a text.
          if (!ok) return refuse(completion, error ? error->message : std::nullopt);
          // Shown after both checks have passed, so a refusal by either never leaves a loading HUD
          // behind.
          QKHUDHelper::showHUDLoading();
          H::requestPreviewInfo(*self->userFacade(), request, [self, request, completion](const Response& response) {
            // Hidden before the response is looked at, since the handling may return early, refuse
            // or open a screen, and none of those paths hides it.
            QKHUDHelper::hideHUDLoading();
            self->handlePreviewRequest(request, response, completion);
          });
        });
      });
}

bool QKPreviewServiceVersionPrivate::serverAllowsPreview(const File& file) const {
  return file->previewEnable.get();
}

void QKPreviewServiceVersionPrivate::handlePreviewRequest(const Request& request, const Response& response,
                                                          Completion completion) {
  // A null response ends the request without calling the completion, so a caller must not wait for
  // an answer before going on.
  if (!response) return;
  const uint64_t type = response->previewFileType;
  // The range test must stay in front of the shift, because shifting a 64-bit value by 64 or more
  // is undefined. For type 10, 0x1BFF >> 10 is 6, whose lowest bit is 0, so it is refused; for
  // type 11 the shift gives 3, whose lowest bit is 1, so it goes on.
  if (type > QKPreviewFileTypeOther || ((kHandledTypes >> type) & 1) == 0) {
    // No viewer will ever show it: say so rather than staying silent.
    return refuse(completion, serviceText(kNotSupportedKey));
  }
  // A response that did not succeed (deleted, no preview right, approval
  // query failed) opens nothing; mode 1 always succeeds here.
  if (!response->isSucceed) {
    // An archive without the preview right gets its own error text in place of the one it came
    // with. Other failed types keep theirs, and the completion receives the response itself.
    if (type == QKPreviewFileTypePackage && !response->hasPreviewPrivilege)
      response->error = ErrorInfo::errorInfoWithType(std::nullopt, std::nullopt, serviceText(kPackageNoRightKey));
    return answer(completion, response);
  }
  // From here on the response is non-null and succeeded, which the handlers rely on when they read
  // its rights. A type whose bit is set in the mask but that has no case lands in the default
  // handler.
  switch (type) {
    case QKPreviewFileTypeFolder: return handleFolderPreviewRequest(request, response, completion);
    case QKPreviewFileTypePDF: return handlePDFPreviewRequest(request, response, completion);
    case QKPreviewFileTypeOffice: return handleOfficePreviewRequest(request, response, completion);
    case QKPreviewFileTypeVideo: return handleVideoPreviewRequest(request, response, completion);
    case QKPreviewFileTypeAudio: return handleAudioPreviewRequest(request, response, completion);
    case QKPreviewFileTypeNote: return handleNotePreviewRequest(request, response, completion);
    case QKPreviewFileTypeTxt: return handleTxtPreviewRequest(request, response, completion);
    case QKPreviewFileTypeImage: return handleImagePreviewRequest(request, response, completion);
    case QKPreviewFileTypePackage: return handlePackagePreviewRequest(request, response, completion);
    case QKPreviewFileTypeCAD: return handleCADPreviewRequest(request, response, completion);
    case QKPreviewFileTypeDeliveryURL: return handleDeliveryURLPreviewRequest(request, response, completion);
    default: return handleOtherPreviewRequest(request, response, completion);
  }
}

const char* QKPreviewServiceVersionPrivate::pdfScreen() {
  return QKPDFDocument::platformOffersPDFKit() ? kPDFKitScreen : kPDFScreen;
}

// Finds the screen, gives it the request, pushes it and then answers. Handlers must finish
// changing the request before they call this.
void QKPreviewServiceVersionPrivate::openScreen(const char* protocol, const Request& request, const Response& response,
                                                Completion completion, bool hideBottomBar) {
  auto& mediator = QKMediator::sharedInstance();
  auto screen = mediator.serviceWithProtocolString(protocol);
  // The cast gives null both when no screen was found and when the one found does not take a
  // preview request; both count as missing.
  auto viewer = std::dynamic_pointer_cast<QKPreviewScreenProtocol>(screen);
  if (!viewer) {
    const long mode = modeOf(request);
    // Depends on the numeric order of the mode constants: a mode above kRevisionMode gets no
    // fallback. A new viewing mode has to be numbered at or below it to get one.
    if (mode > QKPreviewRequest::kRevisionMode) return refuse(completion, serviceText(kUnavailableKey));
    const auto& file = request->fileModel;
    const bool fromCopy = H::isOneTypeOfOfficeWithFileModel(file) || H::isOneTypeOfWPSWithFileModel(file) ||
                          H::isOneTypeOfOtherSupportOfflineWithFileModel(file);
    // A PDF reads from its copy in the PDF viewer.
    const char* fallback = H::isOneTypeOfPDFWithFileModel(file) ? pdfScreen()
                           : fromCopy                           ? kOfficeScreen
                                                                : kOtherScreen;
    // Looking up the same name again would gain nothing. A local PDF asks for pdfScreen() and
    // falls back to pdfScreen(), so it is refused here; an online PDF asks for kOnlineScreen and
    // gets a second try with the PDF viewer.
    if (std::string(protocol) == fallback) return refuse(completion, serviceText(kUnavailableKey));
    screen = mediator.serviceWithProtocolString(fallback);
    viewer = std::dynamic_pointer_cast<QKPreviewScreenProtocol>(screen);
    if (!viewer) return refuse(completion, serviceText(kUnavailableKey));
  }
  // The request goes in before the push, so the screen has its file when it appears.
  viewer->setPreviewRequest(request);
  // Set before the completion runs, so the caller can find the opened screen in the response.
  // After a fallback this is the fallback screen.
  if (response) response->viewController = screen;
  mediator.navigator().pushServiceWithAnimated(screen, true, hideBottomBar);
  answer(completion, response);
}

// This only ever turns editing off; a request that came in as not editable stays so. The parent is
// tested for null before its upload right is asked. For example, a known parent with the right but
// needUploadApproval true still ends with editable false.
void QKPreviewServiceVersionPrivate::applyEditableRule(const Request& request, const Response& response) {
  if (!request) return;
  if ((response && response->needUploadApproval) || !request->parentFileModel ||
      !QKPriviligeHelper::canUploadWithModel(request->parentFileModel))
    request->editable = false;
}

// The completion gets a null response whether or not a screen was found, so null here does not
// tell the caller that the folder opened.
void QKPreviewServiceVersionPrivate::handleFolderPreviewRequest(const Request& request, const Response&,
                                                                Completion completion) {
  auto& mediator = QKMediator::sharedInstance();
  if (modeOf(request) == QKPreviewRequest::kLocalFileMode) {
    auto screen = mediator.serviceWithProtocolString(kLocalFileScreen);
    if (auto list = std::dynamic_pointer_cast<QKPreviewScreenProtocol>(screen)) {
      list->setPreviewRequest(request);
      mediator.navigator().pushServiceWithAnimated(screen, true, false);
    }
    return answer(completion, nullptr);
  }
  auto screen = mediator.serviceWithProtocolString(kFilesScreen);
  if (auto files = std::dynamic_pointer_cast<QKFilesViewControllerProtocol>(screen)) {
    // The file list takes the two models rather than the request, and both are set before the
    // push. The last argument is false, so the bottom bar stays, unlike openScreen's default.
    files->setCurrentFileModel(request->fileModel);
    files->setParentFileModel(request->parentFileModel);
    mediator.navigator().pushServiceWithAnimated(screen, true, false);
  }
  answer(completion, nullptr);
}

void QKPreviewServiceVersionPrivate::handlePDFPreviewRequest(const Request& request, const Response& response,
                                                             Completion completion) {
  // Only a local copy goes to the PDF viewer directly. In other modes that viewer serves just as
  // openScreen's fallback.
  if (modeOf(request) != QKPreviewRequest::kLocalFileMode) return openScreen(kOnlineScreen, request, response, completion);
  openScreen(pdfScreen(), request, response, completion);
}

void QKPreviewServiceVersionPrivate::handleOfficePreviewRequest(const Request& request, const Response& response,
                                                                Completion completion) {
  openScreen(modeOf(request) == QKPreviewRequest::kLocalFileMode ? kOfficeScreen : kOnlineScreen, request, response,
             completion);
}

void QKPreviewServiceVersionPrivate::handleVideoPreviewRequest(const Request& request, const Response& response,
                                                               Completion completion) {
  // The format matters just for a local copy, which the player must be able to read itself. In
  // other modes the player opens without this test.
  if (modeOf(request) == QKPreviewRequest::kLocalFileMode &&
      !H::isOneTypeOfVideoSupportOfflineWithFileModel(request->fileModel))
    return openScreen(kOtherScreen, request, response, completion);
  openScreen(kVideoScreen, request, response, completion);
}

void QKPreviewServiceVersionPrivate::handleAudioPreviewRequest(const Request& request, const Response& response,
                                                               Completion completion) {
  if (modeOf(request) == QKPreviewRequest::kLocalFileMode &&
      !H::isOneTypeOfAudioSupportOfflineWithFileModel(request->fileModel))
    return openScreen(kOtherScreen, request, response, completion);
  // Audio plays in the video player's screen; there is no separate one.
  openScreen(kVideoScreen, request, response, completion);
}

void QKPreviewServiceVersionPrivate::handleNotePreviewRequest(const Request& request, const Response& response,
                                                              Completion completion) {
  // The right is tested before the approval, so a user who lacks the right and also faces an
  // approval hears about the right.
  if (!response->hasDownloadPrivilege) return refuse(completion, serviceText(kNoPreviewRightKey));
  if (response->needDownloadApproval) return refuse(completion, serviceText(kDownloadApprovalKey));
  // Must come before openScreen, which hands the request to the screen.
  applyEditableRule(request, response);
  openScreen(kNoteScreen, request, response, completion);
}

void QKPreviewServiceVersionPrivate::handleTxtPreviewRequest(const Request& request, const Response& response,
                                                             Completion completion) {
  // A text from an exchange opens online before the rights are tested, and its editable flag is
  // left as it came.
  if (request->fromExchange) return openScreen(kOnlineScreen, request, response, completion);
  if (!response->hasDownloadPrivilege) return refuse(completion, serviceText(kNoPreviewRightKey));
  if (response->needDownloadApproval) return refuse(completion, serviceText(kDownloadApprovalKey));
  applyEditableRule(request, response);
  const long mode = modeOf(request);
  if (mode == QKPreviewRequest::kLocalFileMode || mode == QKPreviewRequest::kTextEditingMode)
    return openScreen(kTextScreen, request, response, completion);
  openScreen(kOnlineScreen, request, response, completion);
}

void QKPreviewServiceVersionPrivate::handleImagePreviewRequest(const Request& request, const Response& response,
                                                               Completion completion) {
  if (modeOf(request) == QKPreviewRequest::kLocalFileMode &&
      !H::isOneTypeOfImageSupportOfflineWithFileModel(request->fileModel))
    return openScreen(kOtherScreen, request, response, completion);
  // An empty list becomes a list of the one tapped file, so the photo screen has something to
  // show; a list from the caller is kept. This writes to the caller's request.
  if (request->fileModels.empty()) request->fileModels = {request->fileModel};
  auto& mediator = QKMediator::sharedInstance();
  auto screen = mediator.serviceWithProtocolString(kPhotoScreen);
  auto previewer = std::dynamic_pointer_cast<QKPhotoPreviewViewControllerProtocol>(screen);
  // openScreen looks the name up again, this time as a plain preview screen, and otherwise goes on
  // to its fallback for the file.
  if (!previewer) return openScreen(kPhotoScreen, request, response, completion);
  // Presented over the screen on top, not pushed.
  if (response) response->viewController = screen;
  previewer->showPhotosWithPreviewRequest(request, mediator.navigator().topmostNavigationController());
  answer(completion, response);
}

void QKPreviewServiceVersionPrivate::handlePackagePreviewRequest(const Request& request, const Response& response,
                                                                 Completion completion) {
  if (modeOf(request) == QKPreviewRequest::kLocalFileMode) return openScreen(kOtherScreen, request, response, completion);
  // The archive browser lives in a higher layer: the container makes it. It
  // is not the response's screen.
  auto screen = QKMediator::sharedInstance().serviceWithProtocolString(kPackageBrowserScreen);
  auto browser = std::dynamic_pointer_cast<QKPreviewScreenProtocol>(screen);
  // Unlike openScreen, there is no fallback screen for a missing archive browser.
  if (!browser) return refuse(completion, serviceText(kUnavailableKey));
  browser->setPreviewRequest(request);
  QKMediator::sharedInstance().navigator().pushServiceWithAnimated(screen, true, true);
  answer(completion, response);
}

void QKPreviewServiceVersionPrivate::handleCADPreviewRequest(const Request& request, const Response& response,
                                                             Completion completion) {
  const bool local = modeOf(request) == QKPreviewRequest::kLocalFileMode;
  // Local mode satisfies both halves, so a local drawing opens whatever the rights say. Past this
  // test the request is not local, and the right or the approval is what stopped it.
  if ((response->hasDownloadPrivilege || local) && (!response->needDownloadApproval || local))
    return openScreen(kCADScreen, request, response, completion);
  if (!response->hasDownloadPrivilege) return refuse(completion, serviceText(kNoPreviewRightKey));
  // The right is present at this point, so the approval must be the obstacle.
  refuse(completion, serviceText(kDownloadApprovalKey));
}

void QKPreviewServiceVersionPrivate::handleDeliveryURLPreviewRequest(const Request&, const Response&, Completion) {
  auto& mediator = QKMediator::sharedInstance();
  auto web = mediator.serviceWithProtocolString(kWebScreen);
  if (!web) return;
  // A web screen without this protocol is still presented, just without these two settings.
  if (auto page = std::dynamic_pointer_cast<QKWebPageStyleProtocol>(web)) {
    page->setShareUserCookies(true);
    page->setNavBarStyle(0);
  }
  mediator.navigator().presentServiceWithAnimated(web, true);
}

void QKPreviewServiceVersionPrivate::handleOtherPreviewRequest(const Request& request, const Response& response,
                                                               Completion completion) {
  const auto& file = request->fileModel;
  if (modeOf(request) == QKPreviewRequest::kLocalFileMode) {
    if (H::isOneTypeOfOtherSupportOfflineWithFileModel(file)) return openScreen(kOfficeScreen, request, response, completion);
    return openScreen(kOtherScreen, request, response, completion);
  }
  // A type the online viewer can show opens without asking for the download right; the two tests
  // below guard the remaining types.
  if (H::isOneTypeOfOtherSupportOnlineWithFileModel(file)) return openScreen(kOnlineScreen, request, response, completion);
  // The refusal speaks of the format, not of a missing right as for notes and text.
  if (!response->hasDownloadPrivilege) return refuse(completion, serviceText(kNotSupportedKey));
  if (response->needDownloadApproval) return refuse(completion, serviceText(kDownloadApprovalKey));
  openScreen(kOtherScreen, request, response, completion);
}
