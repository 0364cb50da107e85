#pragma once

#include <string>

#include "testing/refserver/RefWebPages.h"

namespace qktest {

class RefServer;

// The server's web pages of the online viewers, outside the REST API:
//   kPreviewViewPath<neid>  the page the preview router's last step points
//       to: the file's name as heading, its text by pages of
//       kPreviewLinesPerPage lines, and links to a telephone number, a
//       message, a mail address, a local file and a page of another origin
//       (kPreviewOtherOriginKey of the state, else "localhost" on this port);
//   kPreviewPDFViewerPath?file=<address>  the web PDF viewer, two pages;
//   kPreviewCADViewerPath?<address>  the web CAD viewer;
//   kDocsEditorPath?neid=<neid>  the document editor;
//   kOfficeEditPath<neid>  the online editing page.
// Every page names the session it saw ("session: yes" or "no"). A file
// that is no more answers 404 with "No such file". The preview page of an
// archive entry is named by its key (kRefPackagePreviewKeyPrefix).
//
// For the demo server (RefPageContent::Demo) the preview page shows the
// file itself instead: a PDF's or an office document's pages as pictures
// (kPreviewPagePicturePath<key>/<page>, PNG), a text as text, a picture as
// it is (kPreviewFileBytesPath<key>); and serving it makes the file the
// user's recently viewed one, as a server that converts it knows. A
// document's page shows kPreviewPagesAtOnce of its pages from "?from=N"
// (1 by default), with links to the pages before and after them.
inline constexpr const char* kPreviewViewPath = "/v/preview/view/";
inline constexpr const char* kPreviewPDFViewerPath = "/v/preview/static/js/lib/pdfjs/web/viewer.html";
inline constexpr const char* kPreviewCADViewerPath = "/v/preview/static/js/lib/cad/preview_cad_h5.html";
inline constexpr const char* kDocsEditorPath = "/view/preview/EditByVantorDocs.html";
inline constexpr const char* kOfficeEditPath = "/office/edit/";
inline constexpr const char* kOtherOriginPagePath = "/v/preview/other";
inline constexpr const char* kPreviewOtherOriginKey = "preview_other_origin";
inline constexpr const char* kPreviewPagePicturePath = "/v/preview/page/";
inline constexpr const char* kPreviewFileBytesPath = "/v/preview/file/";
inline constexpr int kPreviewLinesPerPage = 40;
inline constexpr int kPreviewPagesAtOnce = 20;

void servePreviewPages(RefServer& server, RefPageContent content = RefPageContent::Fixture);

}  // namespace qktest
