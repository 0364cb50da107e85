#pragma once

#include <optional>
#include <string>

namespace qktest {

// What the demo server's online viewer shows of a file: its own pages.

// The number of pages of the PDF; none when it is no PDF poppler reads.
std::optional<int> refPDFPageCount(const std::string& pdf);
// Page `number` (from 1) of the PDF drawn on white as a PNG, `scale`
// pixels a point; none for no such page.
std::optional<std::string> refPDFPagePNG(const std::string& pdf, int number, double scale = 1.5);
// The office document (named for its extension) as a PDF, through the
// client's own converter; none when there is no converter or it failed.
std::optional<std::string> refOfficeDocumentPDF(const std::string& name, const std::string& bytes);
// Whether the converter reads files with the name's extension.
bool refIsOfficeDocument(const std::string& name);

}  // namespace qktest
