#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qktest {

class RefServer;

// The tree a person trying the client finds: in each space (enterprise,
// personal, shared with me, shared by me) a few folders, and among them a
// PDF, pictures and text files. Everything is made here, at start, so that
// no sample file is shipped. Replaces the server's file tree.
void refSeedDemoTree(RefServer& server);

// A PNG of the size (RGB, uncompressed deflate blocks) filled with a
// diagonal blend of the two colours (0xRRGGBB).
std::string refDemoPNG(int width, int height, uint32_t from, uint32_t to);
// A one-page word-processing document (.docx, made with minizip) with the
// title and the line of text.
std::string refDemoDocx(const std::string& title, const std::string& text);
// A zip of the named files in order (a name ending in "/" is a folder), each
// file under the format's classic encryption when a password is given.
std::string refZipBytes(const std::vector<std::pair<std::string, std::string>>& files, const char* password);
// A PDF that shows the title on every page, the line of text on the first
// and, with more than one page, "Page 2 of 3" at each page's foot.
std::string refDemoPDF(const std::string& title, const std::string& text, int pages = 1);
// A PDF file of these objects, numbered from 1, the first the catalog; the
// trailer's own entries after its size and root.
std::string refPDFWithObjects(const std::vector<std::string>& objects, const std::string& trailer = {},
                              const std::string& version = "1.4");

}  // namespace qktest
