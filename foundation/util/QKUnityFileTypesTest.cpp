/*
 * Tables of file names check the QKUnity predicates that classify a file by its extension,
 * together with a size limit for online previews and a lookup in a caller's list of extensions.
 * The first three tests share one row type, so a single loop can run many different predicates.
 * Their rows pin down how the predicates treat letter case, folders, missing extensions and
 * trailing numbers. The tests share no state and do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "foundation/util/QKUnity.h"

namespace {

using Predicate = bool (*)(std::string_view);

// One row of a table. The predicate is a plain function pointer, so only static functions that
// take a string_view fit. Its spelling travels along in predicateName, because a pointer says
// nothing readable in a failure message.
struct Case {
  Predicate predicate;
  const char* predicateName;
  const char* name;
  bool expected;
};

// Uses the predicate twice: as the address of the static member and, through #, as text.
// QK_CASE(isMovType, "clip.MOV", true) becomes {&QKUnity::isMovType, "isMovType", "clip.MOV",
// true}, so the order must stay that of the fields of Case.
#define QK_CASE(predicate, name, expected) \
  { &QKUnity::predicate, #predicate, name, expected }

// The rows are grouped by the way the extension is compared. Where two cases are listed,
// "photo.jpg" and "photo.JPG" match but the mixed "photo.Jpg" does not; where the extension is
// lower-cased first, "archive.Rar" matches as well. Moving a predicate to another way of comparing
// changes its answer for mixed case.
TEST(QKUnityFileTypesTest, EachListKeepsItsCaseRule) {
  const Case cases[] = {
      // Lower or upper case only.
      QK_CASE(isImageType, "photo.jpg", true),
      QK_CASE(isImageType, "photo.JPG", true),
      QK_CASE(isImageType, "photo.Jpg", false),
      QK_CASE(isImageType, "/album/2024/photo.psd", true),
      QK_CASE(isImageType, "photo.jpg.txt", false),
      QK_CASE(isImageType, "jpg", false),
      QK_CASE(isImageType, "", false),
      QK_CASE(isMovType, "clip.MOV", true),
      QK_CASE(isMovType, "clip.Mov", false),
      QK_CASE(isMp3Type, "song.MP4", true),
      QK_CASE(isMp3Type, "song.wav", false),
      QK_CASE(isPreviewMovieType, "film.rmvb", true),
      QK_CASE(isPreviewMovieType, "film.RMVB", true),
      QK_CASE(isPreviewMovieType, "film.webm", false),
      QK_CASE(isDocumentType, "report.RTF", true),
      QK_CASE(isDocumentType, "report.Docx", false),
      QK_CASE(isvDocsEditType, "sheet.wps", true),
      QK_CASE(isvDocsEditType, "slides.ppt", false),
      QK_CASE(isPPTDocumentType, "slides.PPTX", true),
      QK_CASE(isTextType, "notes.TXT", true),
      QK_CASE(isTextType, "notes.Txt", false),
      // Exactly.
      QK_CASE(isNotePage, "idea.vanhalnote", true),
      QK_CASE(isNotePage, "idea.VANHALNOTE", false),
      // Lower-cased first.
      QK_CASE(isPkgType, "archive.ZIP", true),
      QK_CASE(isPkgType, "archive.Rar", true),
      QK_CASE(isPkgType, "archive.7z", false),
      QK_CASE(isOtherSupportType, "plan.MPP", true),
      QK_CASE(isOtherSupportType, "plan.Vsd", true),
      QK_CASE(isRedazEvudeType, "report.PDF", true),
      QK_CASE(isRedazEvudeType, "design.Psd", true),
      QK_CASE(isRedazEvudeType, "movie.mp4", false),
      QK_CASE(isRedazEvudeType, "tune.mp2", true),
      // Case ignored.
      QK_CASE(isLocalMovieTypeWithFileName, "clip.Mp4", true),
      QK_CASE(isLocalMovieTypeWithFileName, "clip.mkv", false),
      QK_CASE(isOnlineMoviewTypeWithFileName, "live.M3u8", true),
      QK_CASE(isOnlineMoviewTypeWithFileName, "clip.mp4", false),
      QK_CASE(isLocalAudioTypeWithFileName, "song.Mp3", true),
      QK_CASE(isOnlineAudioTypeWithFileName, "song.FLAC", true),
      QK_CASE(isOnlineAudioTypeWithFileName, "song.mp3", false),
      QK_CASE(isNotLocalSupportImageTypeWithFileName, "scan.Tiff", true),
      QK_CASE(isNotLocalSupportImageTypeWithFileName, "photo.png", false),
      // Either list.
      QK_CASE(isMovieTypeWithFileName, "clip.avi", true),
      QK_CASE(isMovieTypeWithFileName, "clip.WEBM", true),
      QK_CASE(isMovieTypeWithFileName, "song.mp2", false),
      QK_CASE(isAudioTypeWithFileName, "song.MP3", true),
      QK_CASE(isAudioTypeWithFileName, "song.ogg", true),
      QK_CASE(isPreviewMediaTypeWithFileName, "voice.AMR", true),
      QK_CASE(isPreviewMediaTypeWithFileName, "clip.ts", true),
      QK_CASE(isPreviewMediaTypeWithFileName, "report.pdf", false),
  };
  for (const Case& c : cases) {
    // The C string turns into a string_view here, so name must not be null. EXPECT_EQ rather than
    // ASSERT_EQ lets the remaining rows run after a mismatch.
    EXPECT_EQ(c.predicate(c.name), c.expected) << c.predicateName << "(" << c.name << ")";
  }
}

// Trailing slashes go first, then the text after the last "/" is examined. "/space/backups.zip/"
// therefore yields zip, while "backups.zip/archive" yields the component "archive", which has no
// extension. "archive." ends in an empty extension, which matches nothing.
TEST(QKUnityFileTypesTest, TheExtensionIsThatOfTheLastPathComponent) {
  const Case cases[] = {
      // A name without a "." has no type, even when it spells one.
      QK_CASE(isPkgType, "zip", false),
      QK_CASE(isPkgType, "archive.", false),
      QK_CASE(isPkgType, "backups.zip/archive", false),
      // A folder name is classified by its text like any name.
      QK_CASE(isPkgType, "/space/backups.zip/", true),
      QK_CASE(isLocalMovieTypeWithFileName, "/clips.MOV", true),
      QK_CASE(isLocalMovieTypeWithFileName, "mov", false),
      QK_CASE(isRedazEvudeType, "pdf", false),
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.predicate(c.name), c.expected) << c.predicateName << "(" << c.name << ")";
  }
}

// A number may follow the real extension. "model.prt.12" counts because a known type stands before
// the number, and "model.step.bak.1" fails because "bak" does. isSecondPath3DFile insists on the
// number: "part.asm" is refused and "part.ASM.4" accepted. is3DNumber takes ASCII digits only,
// with no sign, space or empty text, and leading zeros are fine.
TEST(QKUnityFileTypesTest, ThreeDimensionalParts) {
  const Case cases[] = {
      QK_CASE(is3DFile, "model.prt.12", true),
      QK_CASE(is3DFile, "model.step", true),
      QK_CASE(is3DFile, "model.STP", true),
      QK_CASE(is3DFile, "a.b.igs.7", true),
      QK_CASE(is3DFile, "model.step.bak.1", false),
      QK_CASE(is3DFile, "model", false),
      QK_CASE(isSecondPath3DFile, "part.ASM.4", true),
      QK_CASE(isSecondPath3DFile, "part.prt.12", true),
      QK_CASE(isSecondPath3DFile, "part.asm", false),
      QK_CASE(isSecondPath3DFile, "part.step.3", false),
      QK_CASE(isSecondPath3DFile, "part", false),
      QK_CASE(is3DNumber, "0042", true),
      QK_CASE(is3DNumber, "7", true),
      QK_CASE(is3DNumber, "", false),
      QK_CASE(is3DNumber, "12a", false),
      QK_CASE(is3DNumber, "-3", false),
      QK_CASE(is3DNumber, "4 2", false),
      QK_CASE(is3DNumber, "١٢", false),  // Arabic-Indic digits are no digits here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.predicate(c.name), c.expected) << c.predicateName << "(" << c.name << ")";
  }
}

#undef QK_CASE

// A size equal to the limit is still within it: for txt, 5242880 bytes pass and 5242881 are
// beyond. The docx and pdf rows do the same at 50 MiB. An mp4 has no limit here, even at the
// largest int64_t, and "txt" without a dot has no type, so its 6 MiB pass too.
TEST(QKUnityFileTypesTest, OnlinePreviewSizeLimits) {
  constexpr int64_t kMiB = 1024 * 1024;
  const struct {
    const char* name;
    int64_t size;
    bool beyond;
  } cases[] = {
      {"a.TXT", 5 * kMiB, false},
      {"a.TXT", 5 * kMiB + 1, true},
      {"a.docx", 50 * kMiB, false},
      {"a.Pdf", 50 * kMiB + 1, true},
      {"a.txt", -1, false},
      {"a.mp4", 0, false},
      {"a.mp4", std::numeric_limits<int64_t>::max(), false},
      {"txt", 6 * kMiB, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUnity::isBeyoundOnlinePreviewSizeLimitWithFileName(c.name, c.size), c.beyond)
        << c.name << " of " << c.size;
  }
}

// Case is ignored on both sides: "Mp4" finds the listed "MP4", and "MOV" finds "mov". The list
// comes as a pointer, and a null one behaves like a list without entries.
TEST(QKUnityFileTypesTest, ContainsPathExtension) {
  const std::vector<std::string> list = {"mov", "MP4"};
  EXPECT_TRUE(QKUnity::containsPathExtension("Mp4", &list));
  EXPECT_TRUE(QKUnity::containsPathExtension("MOV", &list));
  EXPECT_FALSE(QKUnity::containsPathExtension("avi", &list));
  EXPECT_FALSE(QKUnity::containsPathExtension("mov", nullptr));
  // The empty text and "(null)" are no extension, even when listed.
  const std::vector<std::string> odd = {"", "(null)"};
  EXPECT_FALSE(QKUnity::containsPathExtension("", &odd));
  EXPECT_FALSE(QKUnity::containsPathExtension("(null)", &odd));
}

}  // namespace
