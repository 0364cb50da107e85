#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// QuickLook's place on the desktop: the office suite's headless converter
// turns a document into a PDF, once per content hash, kept in
// Library/Caches/QuickLook. Documents are untrusted: the converter runs in
// a sandbox without network (QLDocumentConverterSandbox), from an argument
// vector, with a profile in which macros never run and a temporary folder,
// both of its own, inside the cache folder and removed after it ends, also
// when it is killed at the time-out. One suite is kept running for the
// documents after the first (QLDocumentConverterWarm), as long as the
// process; a document asked while it is busy, or when it cannot be kept,
// gets a run of its own (cold), so that runs do not wait on each other.
// Any thread; pdfForDocument() blocks.
class QLDocumentConverter {
 public:
  // The program the desktop offers, named for the not-supported state.
  static constexpr const char* kConverterName = "LibreOffice";
  static constexpr std::chrono::seconds kTimeout{60};

  // The converter's program: the one set, else "soffice" (then
  // "libreoffice") in PATH; none when there is none.
  static std::optional<std::string> converterProgram();
  // Tests point it at a program of their own; none goes back to PATH.
  static void setConverterProgram(std::optional<std::string> program);
  static void setTimeout(std::chrono::milliseconds timeout);
  // Whether a suite is kept running between documents (on by default);
  // off ends the one kept, and every document gets a run of its own.
  static void setKeepsConverterRunning(bool keeps);

  // The extensions the converter reads (lower case), PDF not among them.
  static bool convertsExtension(const std::string& extension);

  // The PDF of the document: the cached one, else a new conversion; none
  // when the file cannot be read, no converter is there, the sandbox cannot
  // be made (said on standard error), or the converter failed, ran out of
  // time or stopped working on it (it hung in a crash). A PDF comes back as
  // it is.
  static std::optional<std::filesystem::path> pdfForDocument(const std::filesystem::path& document);
  // Where the PDFs and the converter's runs are kept.
  static std::filesystem::path cacheFolder();
  // Forgets the cached PDFs: they are pages of the documents one user
  // opened. A conversion under way keeps its run, but what it makes is
  // dropped and it answers none.
  static void removeCachedPdfs();
};

}  // namespace platform
