#pragma once

#include <string>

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
// that is no more answers 404 with "No such file".
inline constexpr const char* kPreviewViewPath = "/v/preview/view/";
inline constexpr const char* kPreviewPDFViewerPath = "/v/preview/static/js/lib/pdfjs/web/viewer.html";
inline constexpr const char* kPreviewCADViewerPath = "/v/preview/static/js/lib/cad/preview_cad_h5.html";
inline constexpr const char* kDocsEditorPath = "/view/preview/EditByVantorDocs.html";
inline constexpr const char* kOfficeEditPath = "/office/edit/";
inline constexpr const char* kOtherOriginPagePath = "/v/preview/other";
inline constexpr const char* kPreviewOtherOriginKey = "preview_other_origin";
inline constexpr int kPreviewLinesPerPage = 40;

void servePreviewPages(RefServer& server);

}  // namespace qktest
