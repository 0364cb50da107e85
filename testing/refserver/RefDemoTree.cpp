/*
 * Fills a RefServer's state with the demo content: the file tree, archives, links, recent files,
 * feed, notices and exchange tasks. refSeedDemoTree walks demoEntries(), builds each file's bytes
 * with the PNG, PDF, docx or media makers, stores them through refStoreFile and then sets rights,
 * times and search text on the stored entry. The later parts look files up by path in the "files"
 * state, so they must run after that loop. The makers of PNG, PDF and zip bytes take all they need
 * as arguments and do not touch the server.
 */
#include "testing/refserver/RefDemoTree.h"

#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefPictures.h"
#include "testing/refserver/RefZipCipher.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include <minizip/zip.h>
#include <zlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsLinks.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

namespace {

using nlohmann::json;

// The CRC-32 of PNG chunks, one table step a byte; "123456789" gives 0xCBF43926 and an empty
// string 0. Inside this namespace the name hides zlib's crc32, which is why refZipBytes writes
// ::crc32 for the other one.
uint32_t crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> values{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      values[n] = c;
    }
    return values;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// a is 1 plus the sum of the bytes and b the sum of the values a goes through, both modulo 65521.
// For "a" (0x61) both become 98, so the answer is 0x00620062; an empty string gives 1.
uint32_t adler32(const std::string& bytes) {
  uint32_t a = 1, b = 0;
  // The bytes must be read unsigned: 0xFF adds 255, where a signed char would add -1.
  for (unsigned char byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void appendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data. `type` must have
// four characters; empty data, as in IEND, makes a chunk of length 0.
void appendChunk(std::string& png, const char* type, const std::string& data) {
  appendBigEndian(png, static_cast<uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  png += typed;
  appendBigEndian(png, crc32(typed));
}

// A zlib stream of stored blocks: no compressor needed, and a demo picture
// is small.
std::string storedZlib(const std::string& raw) {
  // The header of a deflate stream with a 32 KB window; the two bytes read as 0x7801 = 30721 = 31
  // * 991, and readers check that the number divides by 31.
  std::string out = {'\x78', '\x01'};
  size_t offset = 0;
  // The loop runs at least once, so that empty input still gets its final block.
  do {
    // A stored block's length has 16 bits. The 320x240 demo picture has 240 * 961 = 230640 raw
    // bytes and takes four blocks, three of 65535 and one of 34035.
    const size_t length = std::min<size_t>(raw.size() - offset, 65535);
    const bool last = offset + length == raw.size();
    // Bit 0 marks the last block; the zero bits above it say that the block is stored. The length
    // then follows twice, the second time with its bits inverted as a check.
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, offset, length);
    offset += length;
  } while (offset < raw.size());
  // The checksum is of the raw bytes, without the block headers.
  appendBigEndian(out, adler32(raw));
  return out;
}

// PDF text strings keep their parentheses and backslashes escaped.
std::string pdfString(const std::string& text) {
  // An unbalanced parenthesis would end the string in the wrong place, so each one is escaped:
  // "Plan (v2)" goes out as "Plan \(v2\)".
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

struct DemoEntry {
  // The pointers are borrowed and have to live as long as the list of demoEntries() does: literals
  // in the table, strings of a static vector for the reports.
  const char* path;
  const char* space;
  // Chooses how refSeedDemoTree makes the bytes. Text, Document and WordDocument need a non-null
  // content, as a std::string is made from it.
  enum Kind { Folder, Text, Picture, Document, WordDocument, Video, PortraitVideo, Sound } kind;
  const char* content;  // the text, the PDF's line, or nothing
  int pages = 1;        // of a PDF
};

// Each space's names differ, as the tree is one map by path.
constexpr DemoEntry kDemoEntries[] = {
    {"/Projects", "ent", DemoEntry::Folder, nullptr},
    {"/Projects/Roadmap.pdf", "ent", DemoEntry::Document, "Milestones of the coming year", 3},
    {"/Projects/Photos", "ent", DemoEntry::Folder, nullptr},
    {"/Projects/Photos/Harbour.png", "ent", DemoEntry::Picture, nullptr},
    {"/Projects/Photos/Lighthouse.jpg", "ent", DemoEntry::Picture, nullptr},
    {"/Projects/Photos/Meadow.png", "ent", DemoEntry::Picture, nullptr},
    {"/Projects/Plan.docx", "ent", DemoEntry::WordDocument, "The plan of the coming quarter"},
    {"/Projects/Meeting notes.txt", "ent", DemoEntry::Text,
     "Meeting notes\n\n- Plan the release\n- Review the budget\n"},
    {"/Team", "ent", DemoEntry::Folder, nullptr},
    {"/Team/Contacts.txt", "ent", DemoEntry::Text, "Reception: 100\nSupport: 200\n"},
    {"/Team/Portrait video.mp4", "ent", DemoEntry::PortraitVideo, nullptr},
    // Minutes written on a Russian Windows, in its code page (Windows-1251).
    {"/Team/Russian minutes.txt", "ent", DemoEntry::Text,
     "\xcf\xf0\xee\xf2\xee\xea\xee\xeb \xf1\xee\xe2\xe5\xf9\xe0\xed\xe8\xff\n\n\xcf\xf0\xe8\xf1\xf3\xf2\xf1\xf2\xe2\xee\xe2\xe0\xeb\xe8: \xe4\xe8\xf0\xe5\xea\xf2\xee\xf0, \xe1\xf3\xf5\xe3\xe0\xeb\xf2\xe5\xf0, \xec\xe5\xed\xe5\xe4\xe6\xe5\xf0 \xef\xee \xef\xf0\xee\xe4\xe0\xe6\xe0\xec.\n\xce\xe1\xf1\xf3\xe6\xe4\xe0\xeb\xe8 \xe1\xfe\xe4\xe6\xe5\xf2 \xed\xe0 \xf1\xeb\xe5\xe4\xf3\xfe\xf9\xe8\xe9 \xea\xe2\xe0\xf0\xf2\xe0\xeb \xe8 \xef\xeb\xe0\xed\xfb \xef\xee \xf0\xe0\xf1\xf8\xe8\xf0\xe5\xed\xe8\xfe \xee\xf4\xe8\xf1\xe0.\n\xd0\xe5\xf8\xe8\xeb\xe8 \xe7\xe0\xea\xf3\xef\xe8\xf2\xfc \xed\xee\xe2\xee\xe5 \xee\xe1\xee\xf0\xf3\xe4\xee\xe2\xe0\xed\xe8\xe5 \xe4\xeb\xff \xee\xf2\xe4\xe5\xeb\xe0 \xf0\xe0\xe7\xf0\xe0\xe1\xee\xf2\xea\xe8.\n\xd1\xeb\xe5\xe4\xf3\xfe\xf9\xe5\xe5 \xf1\xee\xe2\xe5\xf9\xe0\xed\xe8\xe5 \xf1\xee\xf1\xf2\xee\xe8\xf2\xf1\xff \xe2 \xef\xff\xf2\xed\xe8\xf6\xf3 \xe2 \xe4\xe5\xf1\xff\xf2\xfc \xf7\xe0\xf1\xee\xe2 \xf3\xf2\xf0\xe0.\n"},
    {"/Welcome.txt", "ent", DemoEntry::Text, "Welcome to the demo server.\n"},
    {"/Demo video.mp4", "ent", DemoEntry::Video, nullptr},
    {"/Demo sound.mp3", "ent", DemoEntry::Sound, nullptr},
    {"/My Documents", "self", DemoEntry::Folder, nullptr},
    {"/My Documents/Ideas.txt", "self", DemoEntry::Text, "Ideas\n\n1. A shorter way home\n"},
    {"/My Documents/Report.pdf", "self", DemoEntry::Document, "A report of one page"},
    {"/My Pictures", "self", DemoEntry::Folder, nullptr},
    {"/My Pictures/Sunset.png", "self", DemoEntry::Picture, nullptr},
    {"/Design review", "share_in", DemoEntry::Folder, nullptr},
    {"/Design review/Sketches.pdf", "share_in", DemoEntry::Document, "Sketches for review"},
    {"/Design review/Mock-up.png", "share_in", DemoEntry::Picture, nullptr},
    {"/Budget", "share_out", DemoEntry::Folder, nullptr},
    {"/Budget/Budget.txt", "share_out", DemoEntry::Text, "Budget\n\nTravel 1200\nBooks 300\n"},
    {"/Reports", "ent", DemoEntry::Folder, nullptr},
};

// The reports folder holds more files than a listing's page of 50, so that
// its second page is asked for.
constexpr int kDemoReports = 64;

// Every demo entry: the table's, then the reports, with names and texts
// kept for the process.
const std::vector<DemoEntry>& demoEntries() {
  static const std::vector<DemoEntry> all = [] {
    // Static because the entries keep pointers into these strings; the list must not change once
    // they are taken.
    static std::vector<std::pair<std::string, std::string>> reports;
    for (int i = 1; i <= kDemoReports; ++i) {
      char name[48];
      std::snprintf(name, sizeof name, "/Reports/Report %02d.txt", i);
      reports.emplace_back(name, "Weekly report " + std::to_string(i) + "\n");
    }
    std::vector<DemoEntry> entries(std::begin(kDemoEntries), std::end(kDemoEntries));
    // The pointers are taken only after the last emplace_back: a growing vector moves its strings,
    // and a short string may hold its characters inside itself, so earlier pointers could dangle.
    for (const auto& [path, text] : reports) entries.push_back({path.c_str(), "ent", DemoEntry::Text, text.c_str()});
    return entries;
  }();
  return all;
}

// The demo account's personal space: 20 GB.
constexpr long long kDemoPersonalSpace = 20LL << 30;
// The demo file with three versions.
constexpr const char* kVersionedDemoFile = "/Projects/Meeting notes.txt";

// Every right bit of "access_mode".
constexpr int kAllRights = 0x7FF;
// The private deployment's bit of commenting, beyond them.
constexpr int kPrivateCommentRight = 0x800;

constexpr std::array<std::pair<uint32_t, uint32_t>, 4> kPictureColours = {{
    {0x1E88E5, 0x80DEEA},
    {0x43A047, 0xFFEE58},
    {0xFB8C00, 0x8E24AA},
    {0x546E7A, 0xECEFF1},
}};

}  // namespace

std::string refDemoPNG(int width, int height, uint32_t from, uint32_t to) {
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  // The largest x + y, 558 for 320x240, so the last pixel is just `to`. At least 1, or a picture
  // of one pixel would divide by zero.
  const int span = std::max(1, width + height - 2);
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) {
      const int t = x + y;
      for (int shift = 16; shift >= 0; shift -= 8) {
        const int a = static_cast<int>((from >> shift) & 0xFF);
        const int b = static_cast<int>((to >> shift) & 0xFF);
        // The red of 0x1E88E5 to 0x80DEEA goes from 30 to 128, and halfway, at t = 279 of 558, it
        // is 30 + 98 * 279 / 558 = 79. The numbers are signed because b - a is negative where a
        // channel falls.
        raw += static_cast<char>(a + (b - a) * t / span);
      }
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  appendBigEndian(header, static_cast<uint32_t>(width));
  appendBigEndian(header, static_cast<uint32_t>(height));
  // After the depth come colour type 2, then the compression, filter and interlace methods, all 0.
  // The list of characters keeps the zeros, where a string made from a plain literal would end at
  // the first.
  header += std::string{'\x08', '\x02', '\0', '\0', '\0'};  // 8 bits, RGB
  appendChunk(png, "IHDR", header);
  appendChunk(png, "IDAT", storedZlib(raw));
  appendChunk(png, "IEND", "");
  return png;
}

namespace {

// For text between tags only, as quotes stay as they are. Working character by character keeps the
// & of a new entity from being escaped again.
std::string xmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

namespace {

// A raw deflate stream of the bytes, as a zip entry stores them.
std::string rawDeflated(const std::string& body) {
  z_stream stream{};
  // Negative window bits leave out the zlib header and checksum, which a zip entry does not carry.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::string();
  }
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH can end the
  // stream; the string is cut to the real size afterwards. Any result but Z_STREAM_END answers an
  // empty string, which no finished stream is, even for an empty body.
  std::string out(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return result == Z_STREAM_END ? out : std::string();
}

}  // namespace

// A zip of the named files in order (a name ending in "/" a folder), each
// file with the format's classic encryption under the password when one
// is given.
std::string refZipBytes(const std::vector<std::pair<std::string, std::string>>& files, const char* password) {
  // minizip writes to a file: one of our own in the temporary folder.
  std::error_code error;
  // The process id in the name keeps test processes that run side by side off each other's file,
  // and the address tells calls with different lists apart.
  const auto path = std::filesystem::temp_directory_path(error) /
                    ("refserver-zip-" + std::to_string(::getpid()) + "-" +
                     std::to_string(reinterpret_cast<uintptr_t>(&files)) + ".zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return std::string();
  for (const auto& [name, body] : files) {
    const bool folder = !name.empty() && name.back() == '/';
    zip_fileinfo info{};
    const unsigned long crc =
        ::crc32(0UL, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    // The CRC above is of the plain body; its top byte goes to refZipEncipher, as the format's
    // classic encryption has a check byte by which a reader can tell most wrong passwords early.
    // Folders are written plainly even with a password.
    if (password && !folder) {
      // Enciphered here and written raw, flagged as encrypted.
      const std::string stored =
          refZipEncipher(password, rawDeflated(body), static_cast<uint8_t>(crc >> 24));
      // The 1 after the compression level makes minizip store the bytes as they come, and the 1 at
      // the end sets the flag bit that marks the entry as encrypted. The method is still declared
      // as Z_DEFLATED, so the body has to be deflated first and enciphered after.
      if (zipOpenNewFileInZip4(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                               nullptr, 0, 0, 1) == ZIP_OK) {
        zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size()));
        // minizip has not seen the plain bytes, so it has to be told their size and CRC.
        zipCloseFileInZipRaw(zip, static_cast<uLong>(body.size()), crc);
      }
      continue;
    }
    if (zipOpenNewFileInZip3(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                             Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                             nullptr, 0) == ZIP_OK) {
      zipWriteInFileInZip(zip, body.data(), static_cast<unsigned>(body.size()));
      zipCloseFileInZip(zip);
    }
  }
  // Closing writes the central directory, without which the file is no readable zip, so it comes
  // before the reading.
  zipClose(zip, nullptr);
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::filesystem::remove(path, error);
  return bytes.str();
}

std::string refDemoDocx(const std::string& title, const std::string& text) {
  // Three parts make the package: the content types, the relationship that points to the main
  // document, and the document itself. refZipBytes keeps the order, so [Content_Types].xml comes
  // first. The title is bold at 48 half-points, which is 24 points.
  const std::pair<const char*, std::string> parts[] = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/word/document.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
       "</Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
       "Target=\"word/document.xml\"/></Relationships>"},
      {"word/document.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
       "<w:p><w:r><w:rPr><w:b/><w:sz w:val=\"48\"/></w:rPr><w:t>" + xmlEscaped(title) + "</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>" + xmlEscaped(text) + "</w:t></w:r></w:p>"
       "</w:body></w:document>"},
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& [name, body] : parts) files.emplace_back(name, body);
  return refZipBytes(files, nullptr);
}

std::string refDemoPDF(const std::string& title, const std::string& text, int pages) {
  pages = std::max(pages, 1);
  // 1 catalog, 2 pages, 3 font, then each page and its content.
  std::string kids;
  // Object 2 stays empty until the loop has gathered the page references in kids.
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (int page = 1; page <= pages; ++page) {
    // Pages take even numbers from 4 and their contents the next odd one: page 1 is 4 and 5, page
    // 3 is 8 and 9. The pushes below must keep this order, as an object's number is its place in
    // the list.
    const int object = 2 + 2 * page;
    kids += std::to_string(object) + " 0 R ";
    // Positions are in points from the bottom left of a 595 by 842 page, so 760 is near the top
    // and the page number's 60 near the foot.
    std::string stream = "BT /F1 24 Tf 56 760 Td (" + pdfString(title) + ") Tj ET\n";
    if (page == 1) stream += "BT /F1 14 Tf 56 720 Td (" + pdfString(text) + ") Tj ET\n";
    if (pages > 1)
      stream += "BT /F1 14 Tf 56 60 Td (Page " + std::to_string(page) + " of " + std::to_string(pages) + ") Tj ET\n";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                      std::to_string(object + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    // /Length counts the bytes between the "stream" line and "endstream", the last newline of the
    // drawing commands included.
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "endstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  return refPDFWithObjects(objects);
}

// Entry i of the list becomes object i + 1, and the trailer names object 1 as the root, so the
// catalog has to come first. `trailer` is put inside the trailer dictionary, so it holds further
// keys and not a dictionary of its own.
std::string refPDFWithObjects(const std::vector<std::string>& objects, const std::string& trailer,
                              const std::string& version) {
  std::string pdf = "%PDF-" + version + "\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is that of the object's first byte: after "%PDF-1.4\n" object 1 starts at 9, and
    // its line in the table begins with "0000000009".
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    // An xref entry takes exactly 20 bytes: ten digits, a space, five digits, a space, n, a space
    // and a newline; the array has one more for the closing zero.
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + trailer +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

namespace {

// The demo archives: real zip files in the tree (the locked one with the
// format's classic encryption).
struct DemoArchiveEntry {
  std::string path;  // inside the archive, from its root
  std::string content;
  bool dir = false;
};

std::vector<DemoArchiveEntry> demoArchiveEntries() {
  std::vector<DemoArchiveEntry> entries = {
      {"/Docs", "", true},
      {"/Docs/Drafts", "", true},
      {"/Docs/Drafts/First draft.txt", "The first draft.\n"},
      {"/Docs/Read me.txt", "What the archive holds.\n"},
      {"/Hello.txt", "Hello from inside the archive.\n"},
      {"/Empty.txt", ""},
      {"/Many", "", true},
  };
  for (int i = 1; i <= 60; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "/Many/Item %02d.txt", i);
    entries.push_back({name, "Item " + std::to_string(i) + "\n"});
  }
  return entries;
}

std::string demoZip(const std::vector<DemoArchiveEntry>& entries, const char* password) {
  std::vector<std::pair<std::string, std::string>> files;
  // Zip names have no leading slash and mark a folder by a trailing one: "/Docs" becomes "Docs/"
  // and "/Hello.txt" becomes "Hello.txt".
  for (const auto& entry : entries) files.emplace_back(entry.path.substr(1) + (entry.dir ? "/" : ""), entry.content);
  return refZipBytes(files, password);
}

// Stores both zips as files of the tree, then writes the map of packages, which leads from an
// archive's id to the neid of its stored file. It copies the path type and rights of "/Projects",
// so that folder has to be seeded first: without it files["/Projects"] would be a null, and
// value() throws on one.
void refSeedDemoArchives(RefServer& server) {
  const auto entries = demoArchiveEntries();
  const std::vector<DemoArchiveEntry> locked = {{"/Secret.txt", "Only with the password.\n"},
                                                {"/Also secret.txt", "This one too.\n"}};
  const struct {
    const char* id;
    const char* path;
    const std::vector<DemoArchiveEntry>* entries;
    const char* password;
  } archives[] = {{"demo-archive", "/Projects/Archive.zip", &entries, nullptr},
                  {"demo-locked", "/Projects/Locked.zip", &locked, "demo"}};
  json packages = server.state(kRefPackagesKey);
  if (!packages.is_object()) packages = json::object();
  for (const auto& archive : archives) {
    (void)refStoreFile(server, archive.path, demoZip(*archive.entries, archive.password));
    // The demo account may do everything with the archives, as with the tree.
    server.updateState("files", [&](json& files) {
      files[archive.path]["path_type"] = files["/Projects"].value("path_type", "ent");
      files[archive.path]["access_mode"] = files["/Projects"].value("access_mode", json(kAllRights));
      return json();
    });
    // An open archive is read from the stored zip, as a server reads an
    // upload; the locked one's entries open with its password.
    json package = {{"neid", server.state("files")[archive.path].value("neid", "")}};
    // The neid is read back only after refStoreFile has run for the path; the packages themselves
    // are written once, after the loop.
    packages[archive.id] = package;
  }
  server.setState(kRefPackagesKey, packages);
}

// "2024-02-01 00:00:00" for the first entry, an hour later for each next.
std::string demoModified(int index) {
  // Index 30 gives day 1 + 30 / 24 = 2 and hour 30 % 24 = 6: "2024-02-02 06:00:00". The day stays
  // within February up to index 695; the 26 table entries and 64 reports end at 89.
  char text[32];
  std::snprintf(text, sizeof text, "2024-02-%02d %02d:00:00", 1 + index / 24, index % 24);
  return text;
}

}  // namespace

// The order counts: first the root, then each folder ahead of its files, then the links and
// archives, and last the lists that refer to files by path or neid.
void refSeedDemoTree(RefServer& server) {
  // The demo account has a personal space: the tree's "self" folders are
  // listed, and a move lands at that space's root.
  server.updateState("user_switches", [](json& switches) {
    if (!switches.is_object()) switches = json::object();
    switches["use_local_quota"] = true;
    return json();
  });
  // The size the administrator's message below gives it; what it holds is
  // counted from its files.
  server.setState("user_quota", {{"quota", std::to_string(kDemoPersonalSpace)}});
  server.setState("files",
                  {{"/", {{"neid", "1"}, {"is_dir", true}, {"bytes", 0}, {"access_mode", kAllRights}}}});
  size_t picture = 0;
  int folders = 0;
  int made = 0;
  for (const DemoEntry& entry : demoEntries()) {
    const std::string path = entry.path;
    // Each entry changed at a time of its own, an hour after the one before
    // it in the table, so that an order by time is not the order by name.
    const std::string modified = demoModified(made++);
    if (entry.kind == DemoEntry::Folder) {
      // Folders are numbered from 200 in table order, "/Projects" 200 and "/Projects/Photos" 201,
      // so a new folder in the middle of the table shifts the neids of those after it.
      const std::string neid = std::to_string(200 + folders++);
      server.updateState("files", [&](json& files) {
        files[path] = {{"neid", neid}, {"is_dir", true}, {"bytes", 0}};
        // The demo user manages the company space's folders: they may grant rights on them.
        if (std::string(entry.space) == "ent") files[path]["authable"] = true;
        return json();
      });
    } else {
      std::string content;
      if (entry.kind == DemoEntry::Text) content = entry.content;
      if (entry.kind == DemoEntry::Document) {
        // The title is the file's name without its extension: "/Projects/Roadmap.pdf" gives
        // "Roadmap".
        const std::string name = path.substr(path.rfind('/') + 1);
        content = refDemoPDF(name.substr(0, name.rfind('.')), entry.content, entry.pages);
      }
      if (entry.kind == DemoEntry::WordDocument) {
        const std::string name = path.substr(path.rfind('/') + 1);
        content = refDemoDocx(name.substr(0, name.rfind('.')), entry.content);
      }
      if (entry.kind == DemoEntry::Picture) {
        const auto& [from, to] = kPictureColours[picture++ % kPictureColours.size()];
        // A photo as a camera writes it, larger than a screen.
        content = path.ends_with(".jpg") ? refDemoJPEG(1600, 1200, from, to) : refDemoPNG(320, 240, from, to);
      }
      // Made once per process: every server of a test run shows the same.
      if (entry.kind == DemoEntry::Video) {
        // Encoding happens on the first call only. Without the encoders the string is empty, and
        // so is the content handed to refStoreFile.
        static const std::string video = refDemoVideo();
        content = video;
      }
      if (entry.kind == DemoEntry::PortraitVideo) {
        static const std::string video = refTurnedVideo(kRefPortraitMatrix, 6);
        content = video;
      }
      if (entry.kind == DemoEntry::Sound) {
        static const std::string sound = refDemoSound();
        content = sound;
      }
      // The meeting notes were written three times: two drafts, then the
      // notes as they stand, so that the file has a history to look at.
      if (path == kVersionedDemoFile) {
        (void)refStoreFile(server, path, "Meeting notes\n");
        (void)refStoreFile(server, path, "Meeting notes\n\n- Plan the release\n");
      }
      (void)refStoreFile(server, path, content);
    }
    server.updateState("files", [&](json& files) {
      if (!files.contains(path)) return json();
      files[path]["path_type"] = entry.space;
      files[path]["modified"] = modified;
      // What the server's index holds of a file's words: the text, or the
      // PDF's line; the content searches look there.
      if (entry.content && entry.kind != DemoEntry::Folder) files[path]["content"] = entry.content;
      // The demo account may do everything with the demo tree.
      const int rights =
          kAllRights | (server.edition() == RefEdition::Private ? kPrivateCommentRight : 0);
      files[path]["access_mode"] = rights;
      // Older versions get the same rights and a day each, from 2024-01-01 on in the order of the
      // list, and the present one the day after: two older versions make it 2024-01-03. This
      // replaces the table's hour set above. The day is written after a fixed 0, so the format
      // holds for up to eight older versions.
      if (files[path].contains("history")) {
        int day = 1;
        for (auto& old : files[path]["history"]) {
          old["path_type"] = entry.space;
          old["access_mode"] = rights;
          old["modified"] = "2024-01-0" + std::to_string(day++) + " 09:30:00";
        }
        files[path]["modified"] = "2024-01-0" + std::to_string(day) + " 09:30:00";
      }
      return json();
    });
  }
  refSeedDemoLinks(server);
  refSeedDemoArchives(server);
  // A few files the demo user viewed, the newest last (the list answers
  // newest first).
  {
    const json files = server.state("files");
    json recents = json::array();
    int next = 1;
    for (const char* path : {"/My Documents/Report.pdf", "/Welcome.txt", "/Projects/Plan.docx"}) {
      // files is const here, and [] with a missing key is undefined on a const json, so contains()
      // has to come first. A file passed over does not advance `next`, so ids and days run without
      // a gap.
      if (!files.contains(path)) continue;
      recents.push_back({{"id", "seed" + std::to_string(next)},
                         {"fileType", 1},
                         {"neids", json::array({files[path].value("neid", "")})},
                         {"nsid", "1"},
                         {"recent_createtime", "2026-01-0" + std::to_string(next) + "T09:30:00+0000"}});
      ++next;
    }
    server.setState("recents", recents);
  }
  // The colleagues the demo user may mention in comments.
  server.setState("auth_users", json::array({{{"uid", "10002"},
                                               {"user_name", "Alice"},
                                               {"email", "alice@example.com"},
                                               {"color", "#3DAA64"}},
                                              {{"uid", "10003"},
                                               {"user_name", "Bob"},
                                               {"email", "bob@example.com"},
                                               {"color", "#E59A1B"}}}));
  // The demo user's activity feed, newest first, and the enterprise's
  // announcements, one pinned.
  {
    const json files = server.state("files");
    auto metaOf = [&](const char* path) {
      return files.contains(path) ? json{{"path", path}, {"neid", files[path].value("neid", "")}, {"is_dir", false}}
                                  : json::object();
    };
    const long long day = 24LL * 3600 * 1000;
    const long long base = 1767225600000LL;  // 2026-01-01
    // The items have to be written newest first, as nothing here sorts them: the times fall from
    // base + 3 days to base + 1 day.
    server.setState("dynamics",
                    json::array({{{"id", "903"}, {"uid", "10001"}, {"user_id", "10002"}, {"user_name", "Alice"},
                                  {"action", "upload_file"}, {"ctime", base + 3 * day},
                                  {"content", "Alice uploaded Report.pdf to My Documents"},
                                  {"operand", {{"msgPath", "/My Documents/Report.pdf"}}},
                                  {"meta_data", metaOf("/My Documents/Report.pdf")}},
                                 {{"id", "902"}, {"uid", "10001"}, {"user_id", "10003"}, {"user_name", "Bob"},
                                  {"action", "create_approve"}, {"ctime", base + 2 * day},
                                  {"content", "Bob asked you to approve the download of Plan.docx"},
                                  {"operand", json::object()}, {"meta_data", metaOf("/Projects/Plan.docx")}},
                                 {{"id", "901"}, {"uid", "10001"}, {"user_id", "1"}, {"user_name", "Admin"},
                                  {"action", "update_user_space"}, {"ctime", base + day},
                                  {"content", "The administrator changed your personal space to 20 GB"},
                                  {"operand", {{"updateUserSpace", std::to_string(kDemoPersonalSpace)}}}, {"meta_data", json::object()}}}));
    server.setState("notices",
                    json::array({{{"id", "12"}, {"title", "Maintenance on Saturday"},
                                  {"body", "<p>The service is <b>read-only</b> from 22:00 to 23:00.</p>"},
                                  {"author", "Admin"}, {"ctime", base + 2 * day}, {"mtime", base + 2 * day},
                                  {"top_index", "1"}, {"viewed_by", json::array()}},
                                 {{"id", "11"}, {"title", "Welcome to the new client"},
                                  {"body", "<p>Files, comments and approvals now live in one place.</p>"},
                                  {"author", "Admin"}, {"ctime", base + day}, {"mtime", base + day},
                                  {"top_index", "-1"}, {"viewed_by", json::array()}}}));
  }
  // The exchange space: a channel from the enterprise's projects to Bob and
  // one that needs approval, tasks the demo user sent and received, and
  // their snapshot folders, whose entries are the demo files themselves.
  {
    const json files = server.state("files");
    auto entryOf = [&](const char* path) {
      json entry = files.contains(path) ? files[path] : json::object();
      entry["path"] = path;
      entry["localModifyTime"] = "2026-01-01T09:30:00+0800";
      return entry;
    };
    const json approver = {{"id", "10003"}, {"name", "Bob"}, {"email", "bob@example.com"}, {"color", "#E59A1B"}};
    const json channels = json::array(
        {{{"senderId", "ch-bob"}, {"id", "ch-bob"}, {"name", "ch-bob"},
          {"exchangeChannel", {{"name", "Projects to Bob"}}}, {"receiver", "Bob"}, {"receivePath", "/Inbox"},
          {"sendNamespace", 1}, {"fileSizeLimit", "1 GB"}, {"fileTypeLimit", "docx, pdf, png, jpg, txt"},
          {"cycle", "8"}, {"cycleType", false}, {"approve", false}},
         {{"senderId", "ch-audit"}, {"id", "ch-audit"}, {"name", "Audited exchange"}, {"receiver", "Alice"},
          {"receivePath", "/"}, {"sendNamespace", 0}, {"fileSizeLimit", "100 MB"}, {"cycle", "2"},
          {"cycleType", true}, {"approve", true},
          {"approvers", {{"create_name", "Admin"}, {"path", "/Projects"}, {"approve_uids", json::array({approver})}}}}});
    server.setState("exchange_menus", {{"/Projects", {{"exchangeManual", channels}, {"exchangeTimer", channels}}},
                                       {"/Projects/Photos", {{"exchangeManual", channels}}}});
    // The keys are the snapshot ids that the tasks below carry as their neid.
    server.setState("exchange_folders",
                    {{"snap-photos", json::array({entryOf("/Projects/Photos/Harbour.png"),
                                                  entryOf("/Projects/Photos/Lighthouse.jpg")})},
                     {"snap-projects", json::array({entryOf("/Projects/Photos"), entryOf("/Projects/Plan.docx"),
                                                    entryOf("/Projects/Roadmap.pdf")})},
                     {"snap-report", json::array({entryOf("/My Documents/Report.pdf")})},
                     {"snap-empty", json::array()}});
    // The sub-folder of a snapshot lists the photos.
    if (files.contains("/Projects/Photos")) {
      // The entry of Photos in snap-projects carries the folder's own neid, so the same two
      // pictures are put under that key as well.
      json folders = server.state("exchange_folders");
      folders[files["/Projects/Photos"].value("neid", "")] = folders["snap-photos"];
      server.setState("exchange_folders", folders);
    }
    const long long minute = 60LL * 1000;
    const long long base = 1767225600000LL;  // 2026-01-01
    // Derives some fields from the others: task_id is the serial number without its first letter,
    // "S20260106" giving "20260106", mtime is a minute after ctime, and receive_else_status is "6"
    // for a receiveStatus of "1", "1" for "0" and "0" for others. Times and file counts go in as
    // strings.
    auto task = [&](const char* serial, const char* sender, const char* receiver, const char* content,
                    const char* snapshot, const char* status, const char* receiveStatus, const char* elseStatus,
                    int files, long long at) {
      return json{{"serial_number", serial}, {"task_id", std::string(serial).substr(1)},
                  {"sender", sender}, {"receiver", receiver}, {"status", status},
                  {"receive_status", receiveStatus}, {"else_status", elseStatus},
                  {"receive_else_status", std::string(receiveStatus) == "1" ? "6" : std::string(receiveStatus) == "0" ? "1" : "0"},
                  {"exchange_content", content}, {"exchange_path", std::string("/Projects/") + content},
                  {"receive_path", "/Inbox"}, {"send_namespace", 1}, {"filenum", std::to_string(files)},
                  {"ctime", std::to_string(base + at)}, {"mtime", std::to_string(base + at + minute)},
                  {"channel_name", "Projects to Bob"}, {"send_id", "ch-bob"}, {"neid", snapshot},
                  {"nsid", "1"}, {"timed", false}};
    };
    // Newest first again, from 50 minutes after the base down to 0. The number of files is passed
    // by hand and has to agree with the snapshot: snap-projects holds 3 entries, snap-empty none.
    json tasks = json::array({task("S20260106", "Alice", "Demo", "Budget", "snap-empty", "3", "4", "0", 0, 50 * minute),
                              task("S20260105", "Bob", "Demo", "Photos", "snap-photos", "3", "1", "0", 2, 40 * minute),
                              task("S20260104", "Bob", "Demo", "Report.pdf", "snap-report", "3", "0", "0", 1, 30 * minute),
                              task("S20260103", "Demo", "Bob", "Plan.docx", "snap-report", "1", "0", "17", 1, 20 * minute),
                              task("S20260102", "Demo", "Bob", "Photos", "snap-photos", "4", "0", "4", 2, 10 * minute),
                              task("S20260101", "Demo", "Bob", "Projects", "snap-projects", "3", "2", "0", 3, 0)});
    // Index 3 is S20260103, the Plan.docx task; it has to change with the order of the list above.
    tasks[3]["timed"] = true;
    server.setState("exchange_tasks", tasks);
    // Lies above the highest seeded number, 20260106, so numbers counted up from it do not meet
    // the seeded ones.
    server.setState("exchange_next", 20260200);
    // The demo user's rule saves into a fixed personal folder.
    server.setState("exchange_receivers", json::array({{{"member", "10001"}, {"name", "Demo"}, {"path", "/Inbox"},
                                                        {"receivePathType", 1}, {"sendNameSpace", 1}}}));
    // The deployment has the exchange space: home's "More" sheet offers it.
    server.setState("dcz_switch", "true");
  }
}

}  // namespace qktest
