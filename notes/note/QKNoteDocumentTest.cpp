/*
 * Calls the note helpers with small inputs and compares exact strings, so a change to a path,
 * reference or script format shows up here. Most tests are one-way checks. Two go round: a
 * reference is built and read back into a record, and a page is filled with a body and read back
 * as a note. Where many inputs share one rule they sit in a table of named cases, and SCOPED_TRACE
 * puts the failing case's name into the message. Two helpers supply a parent folder record and
 * paths under the app's home.
 */
#include "notes/note/QKNoteDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/AppDirectories.h"

namespace {

// A parent folder whose fileName and filePath agree, so the tests using it do not depend on which
// of the two parentPath picks.
std::shared_ptr<QKFileListModel> noteFolder(const std::string& path, const std::string& pathType) {
  auto folder = std::make_shared<QKFileListModel>();
  folder->fileName = path;
  folder->filePath = path;
  folder->pathType = pathType;
  folder->isDir = true;
  return folder;
}

// Expected local paths are built from the running home folder, as that differs from machine to
// machine.
std::string underHome(const std::string& rest) { return (platform::AppDirectories::home() / rest).string(); }

}  // namespace

// Follows one note, "Plan" in /A/B with path type "T", to each of its places. The local copies
// repeat the server path below Documents/File/T, so a note and its images keep the same relation
// on both sides.
TEST(QKNoteDocumentTest, ANoteAndItsImagesHaveTheirPlaces) {
  auto folder = noteFolder("/A/B", "T");
  EXPECT_EQ(QKNoteDocument::localFilePath("T", QKNoteDocument::joinedServerPath(
                                                   QKNoteDocument::parentPath(folder),
                                                   QKNoteDocument::noteFileName("Plan"))),
            underHome("Documents/File/T/A/B/Plan.vanhalnote"));
  EXPECT_EQ(QKNoteDocument::joinedServerPath("/A/B", "Plan.vanhalnote"), "/A/B/Plan.vanhalnote");
  // The root folder already ends in a slash; joining has to give "/Plan.vanhalnote" and not two
  // slashes.
  EXPECT_EQ(QKNoteDocument::joinedServerPath("/", "Plan.vanhalnote"), "/Plan.vanhalnote");
  EXPECT_EQ(QKNoteDocument::remoteNoteImagesFolder(folder, "Plan"), "/A/B/vanhalnote images/Plan.vanhalnote images");
  EXPECT_EQ(QKNoteDocument::remoteImagePath(folder, "Plan", "1.png"),
            "/A/B/vanhalnote images/Plan.vanhalnote images/1.png");
  EXPECT_EQ(QKNoteDocument::localImagePath(folder, "Plan", "1.png"),
            underHome("Documents/File/T/A/B/vanhalnote images/Plan.vanhalnote images/1.png"));
  // Both the folders and the extension go, which makes this the inverse of noteFileName for a full
  // server path.
  EXPECT_EQ(QKNoteDocument::bareNoteName("/A/B/Plan.vanhalnote"), "Plan");
}

// Both parts of the path come from outside, so the path type is tried with bad values as well as
// the server path.
TEST(QKNoteDocumentTest, ServerPathsThatClimbOrHoldANulAreRefused) {
  struct Case {
    const char* name;
    std::optional<std::string> pathType;
    std::string path;
    bool refused;
  };
  // The NUL case passes its length of 8 explicitly: built from the bare literal, the string would
  // end at "/a" and the case would test nothing. "/a/../../b.txt" goes one folder down and two up,
  // while a single "." stays where it is and is accepted.
  const std::vector<Case> cases = {
      {"plain", "ent", "/a/b.txt", false},
      {"dots that stay", "ent", "/a/./b.txt", false},
      {"climbing", "ent", "/a/../../b.txt", true},
      {"climbing at the start", "ent", "../b.txt", true},
      {"a NUL", "ent", std::string("/a\0b.txt", 8), true},
      {"a path type that climbs", "..", "/b.txt", true},
      {"a path type with a folder", "ent/x", "/b.txt", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto path = QKNoteDocument::localFilePath(c.pathType, c.path);
    EXPECT_EQ(!path.has_value(), c.refused);
    // rfind with position 0 can match at the start alone, so this asks whether the accepted path
    // begins with the files folder.
    if (path) EXPECT_EQ(path->rfind(underHome("Documents/File/"), 0), 0u) << *path;
  }
}

// The path contains each character the list format uses itself: & and = inside a reference, :
// after the id, | between images, and % for the encoding. If one were left bare, the reader would
// split the value there.
TEST(QKNoteDocumentTest, AReferenceNamesEveryKeyAndReadsBackWhole) {
  auto empty = std::make_shared<QKFileListModel>();
  // Keys without a value are still written, in a fixed order; type and root have values even for
  // an empty record.
  EXPECT_EQ(QKNoteDocument::imageReference(empty),
            "type=pic&root=datahalvex&path=&path_type=&neid=&from=&prefix_neid=&hash=&rev=");
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = "/A/x&y=z:1|2%.png";
  file->pathType = "ent";
  file->neid = "77";
  file->filehash = "h1";
  file->fileVersion = "r3";
  const std::string reference = QKNoteDocument::imageReference(file);
  // The slash is no separator and stays readable, while "&" becomes %26, "=" %3D, ":" %3A, "|" %7C
  // and "%" itself %25.
  EXPECT_NE(reference.find("&path=/A/x%26y%3Dz%3A1%7C2%25.png&path_type=ent&neid=77&"), std::string::npos)
      << reference;
  auto images = QKNoteDocument::imagesFromList("IMAGE_4:" + reference);
  ASSERT_EQ(images.count("IMAGE_4"), 1u);
  const auto& back = images["IMAGE_4"];
  EXPECT_EQ(back->filePath, "/A/x&y=z:1|2%.png");
  EXPECT_EQ(back->neid, "77");
  EXPECT_EQ(back->filehash, "h1");
  EXPECT_EQ(back->fileVersion, "r3");
  EXPECT_EQ(back->pathType, "ent");
  // access_mode must stay unset, not merely false: a note's text can be edited, so it may not hand
  // out rights.
  EXPECT_FALSE(back->access_mode.has_value()) << "rights come from the server, not the note";
}

// The list comes from the page and may be damaged. An item that cannot be used is dropped alone,
// and its neighbours are still read.
TEST(QKNoteDocumentTest, TheImageListReaderSkipsWhatItCannotUse) {
  struct Case {
    const char* name;
    std::string list;
    std::map<std::string, std::string> neids;  // id to neid
  };
  // In "IMAGE_1:a|IMAGE_2:neid=6" the first reference has no pair and yields no image, yet the
  // second is kept. In "neid=5=9" the value ends at the second "=", giving 5.
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"empty items", "||IMAGE_1:neid=5||", {{"IMAGE_1", "5"}}},
      {"a short reference", "IMAGE_1:a|IMAGE_2:neid=6", {{"IMAGE_2", "6"}}},
      {"no reference", "IMAGE_1:|IMAGE_2", {}},
      {"no id", ":neid=5", {}},
      {"a repeated key keeps the last", "IMAGE_1:neid=5&neid=8", {{"IMAGE_1", "8"}}},
      {"a further = is dropped", "IMAGE_1:neid=5=9", {{"IMAGE_1", "5"}}},
      {"a pair without =", "IMAGE_1:neid&neid=3&x", {{"IMAGE_1", "3"}}},
      {"an unencoded & cuts the value", "IMAGE_1:path=/a&b.png&neid=2", {{"IMAGE_1", "2"}}},
      {"two images", "IMAGE_1:neid=1|IMAGE_2:neid=2", {{"IMAGE_1", "1"}, {"IMAGE_2", "2"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto images = QKNoteDocument::imagesFromList(c.list);
    std::map<std::string, std::string> neids;
    for (const auto& [id, record] : images) neids[id] = record->neid.value_or("");
    EXPECT_EQ(neids, c.neids);
  }
  // Shows why values are encoded: the bare "&" ends the path at "/a", and "b.png" is then a pair
  // without "=" and is ignored.
  auto cut = QKNoteDocument::imagesFromList("IMAGE_1:path=/a&b.png&neid=2");
  EXPECT_EQ(cut["IMAGE_1"]->filePath, "/a");
}

TEST(QKNoteDocumentTest, CountersAndImageIds) {
  struct Case {
    const char* text;
    int64_t value;
  };
  // Leading space is skipped and reading stops at the first character that is no digit, so " 12px"
  // gives 12. The sign is kept here; turning a negative counter into 0 is left to sanitizedNote.
  for (const Case& c : std::vector<Case>{{"", 0}, {"abc", 0}, {"7", 7}, {" 12px", 12}, {"-3", -3}, {"x9", 0}}) {
    EXPECT_EQ(QKNoteDocument::leadingInteger(c.text), c.value) << c.text;
  }
  QKNoteDocument::ImageMap images;
  auto a = std::make_shared<QKFileListModel>();
  a->neid = "1";
  a->filehash = "h";
  a->fileTaskId = "t1";
  // The one known image is IMAGE_3 and the last number handed out is 9, so each answer below shows
  // whether a match or the fallback was used.
  images["IMAGE_3"] = a;
  auto same = std::make_shared<QKFileListModel>();
  same->neid = "1";
  same->filehash = "h";
  auto otherHash = std::make_shared<QKFileListModel>();
  otherHash->neid = "1";
  otherHash->filehash = "g";
  EXPECT_EQ(QKNoteDocument::imageIdWithFileModel(images, same, 9), "IMAGE_3");
  // The same neid with another hash is a different version of the file and does not match.
  EXPECT_EQ(QKNoteDocument::imageIdWithFileModel(images, otherHash, 9), "IMAGE_9");
  // A record with neither neid nor hash also takes the fallback.
  EXPECT_EQ(QKNoteDocument::imageIdWithFileModel(images, std::make_shared<QKFileListModel>(), 9), "IMAGE_9");
  EXPECT_EQ(QKNoteDocument::imageIdWithTaskId(images, "t1", 9), "IMAGE_3");
  EXPECT_EQ(QKNoteDocument::imageIdWithTaskId(images, "t2", 9), "IMAGE_9");
}

// Texts end up inside single-quoted script strings, so a quote, backslash or line break left bare
// would end or break the string. "<" becomes \x3C so that "</script>" cannot close a script
// element.
TEST(QKNoteDocumentTest, ScriptsCarryTheirTextsAsLiterals) {
  EXPECT_EQ(QKNoteDocument::updateImageScript("", "/a.png", "r"), std::nullopt);
  EXPECT_EQ(QKNoteDocument::updateImageScript("IMAGE_1", std::nullopt, std::nullopt),
            "RE.updateImage('IMAGE_1','','')");
  EXPECT_EQ(QKNoteDocument::updateImageScript("IMAGE_1", "/it's\\a\nb</script>", "x"),
            "RE.updateImage('IMAGE_1','/it\\'s\\\\a\\nb\\x3C/script>','x')");
  EXPECT_EQ(QKNoteDocument::insertImageScript("IMAGE_2"), "RE.insertImage1('IMAGE_2','imageloading.gif','','')");
  EXPECT_EQ(QKNoteDocument::setNextImageSuffixScript(4), "RE.setNextimagesuffix(4)");
}

// One note mixes permitted formatting with elements and attributes that could run code or load
// from elsewhere. The two loops below check both directions, as a filter that dropped everything
// would pass the first alone.
TEST(QKNoteDocumentTest, ASavedNotesBodyKeepsItsFormattingAndImagesButNothingThatRuns) {
  const std::string note =
      "<head><script src=\"editor.js\"></script></head><body>"
      "<div id=\"editor\" contenteditable=\"true\" data-next-image-suffix=\"3\">"
      "<p align=\"center\"><b>Bold</b> <font color=\"#FF0000\" size=\"5\">red</font></p>"
      "<ul><li>one</li></ul>"
      "<img id=\"IMAGE_2\" src=\"/home/x/a.png\" data-vantor-src=\"type=pic&amp;neid=5\" onerror=\"window.hit=1\">"
      "<script>window.hit=1</script>"
      "<a href=\"javascript:window.hit=1\">link text</a>"
      "<iframe src=\"https://elsewhere\"></iframe><form action=\"x\"><input name=\"q\"></form>"
      "<span style=\"color: red\" onclick=\"x()\">styled</span>"
      "<span style=\"background: url(javascript:x)\">bad style</span>"
      "<img id=\"IMAGE_3\" src=\"javascript:window.hit=1\">"
      "<svg><script>window.hit=1</script></svg>"
      "</div></body>";
  const auto sanitized = QKNoteDocument::sanitizedNote(note);
  EXPECT_EQ(sanitized.nextImageSuffix, 3);
  // These are plain substring searches over the whole body, so text the filter keeps, such as
  // "link text", must not contain one of these words.
  for (const char* gone : {"script", "onerror", "onclick", "javascript", "iframe", "form", "input", "href", "url(",
                           "svg", "hit"}) {
    EXPECT_EQ(sanitized.body.find(gone), std::string::npos) << gone << " in " << sanitized.body;
  }
  // The link's text outlives its tag, and IMAGE_3 keeps its id although its address is dropped, so
  // the image can still be found by id. The reference keeps its "&amp;" escaped.
  for (const char* kept : {"<p align=\"center\"><b>Bold</b>", "<font color=\"#FF0000\" size=\"5\">red</font>",
                           "<ul><li>one</li></ul>", "id=\"IMAGE_2\"", "src=\"/home/x/a.png\"",
                           "data-vantor-src=\"type=pic&amp;neid=5\"", "link text", "style=\"color: red\"",
                           "id=\"IMAGE_3\""}) {
    EXPECT_NE(sanitized.body.find(kept), std::string::npos) << kept << " missing from " << sanitized.body;
  }
}

TEST(QKNoteDocumentTest, ANoteWithoutOurEditorStillShowsItsBody) {
  struct Case {
    const char* name;
    const char* note;
    const char* body;
    int64_t counter;
  };
  // With an editor element its inner content is taken; without one, the whole body or fragment. A
  // counter of "x" or "-4" becomes 0. The escaped "&lt;script&gt;" has to stay escaped, since
  // decoding it would turn text into a tag.
  const std::vector<Case> cases = {
      {"a body", "<html><body><p>hi</p></body></html>", "<p>hi</p>", 0},
      {"a fragment", "<p>hi</p>text", "<p>hi</p>text", 0},
      {"a counter that is no number", "<div id=\"editor\" data-next-image-suffix=\"x\">a</div>", "a", 0},
      {"a negative counter", "<div id=\"editor\" data-next-image-suffix=\"-4\">a</div>", "a", 0},
      {"entities stay text", "<div id=\"editor\">&lt;script&gt;</div>", "&lt;script&gt;", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sanitized = QKNoteDocument::sanitizedNote(c.note);
    EXPECT_EQ(sanitized.body, c.body);
    EXPECT_EQ(sanitized.nextImageSuffix, c.counter);
  }
}

TEST(QKNoteDocumentTest, TheEditorPageTakesTheBodyAndTheCounter) {
  auto page = QKNoteDocument::editorPage();
  // ASSERT ends the test here when the page is missing, as the next line dereferences it.
  ASSERT_TRUE(page.has_value()) << "the editor page is a resource";
  EXPECT_NE(page->find("<script src=\"editor.js\"></script>"), std::string::npos);
  // The expected text runs from the counter through the body to the closing tag, so it also proves
  // that nothing else is left inside the editor element.
  const auto shown = QKNoteDocument::pageWithBody(*page, {.body = "<p>x</p>", .nextImageSuffix = 7});
  EXPECT_NE(shown.find("data-next-image-suffix=\"7\"><p>x</p></div>"), std::string::npos) << shown;
  // What the page saves loads again the same way.
  const auto again = QKNoteDocument::sanitizedNote(shown);
  EXPECT_EQ(again.body, "<p>x</p>");
  EXPECT_EQ(again.nextImageSuffix, 7);
}

// Names are checked against the files on disk, so each step first writes the file that the next
// call has to avoid.
TEST(QKNoteDocumentTest, PhotosOfOneSecondGetTheirOwnNames) {
  const auto folder = platform::AppDirectories::home() / "unique-image-names";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(QKNoteDocument::uniqueImageName(folder.string(), "20260101120000", "png"), "20260101120000.png");
  // The temporary stream closes at the end of this statement, so the file exists before the next
  // name is asked for.
  std::ofstream(folder / "20260101120000.png") << "a";
  EXPECT_EQ(QKNoteDocument::uniqueImageName(folder.string(), "20260101120000", "png"), "20260101120000-1.png");
  std::ofstream(folder / "20260101120000-1.png") << "b";
  EXPECT_EQ(QKNoteDocument::uniqueImageName(folder.string(), "20260101120000", "png"), "20260101120000-2.png");
  // The extension is part of the comparison: with two png files taken, the jpg name is still free
  // without a number.
  EXPECT_EQ(QKNoteDocument::uniqueImageName(folder.string(), "20260101120000", "jpg"), "20260101120000.jpg");
  // The checks above are EXPECT and not ASSERT, so this cleanup is reached even after a failed
  // one.
  std::filesystem::remove_all(folder);
}
