// An office document's PDF as its preview asks for it (not yet in the
// cache), beside the suite's own `soffice --convert-to pdf` of the same
// document, bare: no sandbox, a profile of its own made before the clock
// starts. Twice, each in turns with the anchor:
//   - a later document: the kept suite already runs (one document converted
//     before the clock starts);
//   - the first document: the kept suite ended before each run, so that the
//     run starts it;
//   - a document in a run of its own, the kept suite off (what a document
//     gets while the kept one is busy, or cannot be kept).
// Each run takes the document's PDF out of the cache first.
//
//   bench_document_preview [--runs N] [FILE]   (default: 5 runs, a .docx made here)

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/Comparison.h"
#include "bench/Processes.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/ui/QLDocumentConverter.h"
#include "platform/ui/QLDocumentConverterSandbox.h"
#include "testing/refserver/RefDemoTree.h"

namespace fs = std::filesystem;
using platform::QLDocumentConverter;

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv);
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [--runs N] [FILE]\n", argv[0]);
    return 2;
  }
  const auto program = QLDocumentConverter::converterProgram();
  if (!program || !platform::QLDocumentConverterSandbox::program()) {
    std::fprintf(stderr, "bench_document_preview: needs the office suite and bubblewrap\n");
    return 1;
  }
  std::string folderName = (fs::temp_directory_path() / "bench-preview-XXXXXX").string();
  if (!::mkdtemp(folderName.data())) return 1;
  const fs::path folder = folderName;
  platform::AppDirectories::setHome(folder / "home");
  fs::path document;
  if (argc == 2) {
    document = fs::absolute(argv[1]);
  } else {
    document = folder / "Plan.docx";
    std::ofstream(document, std::ios::binary) << qktest::refDemoDocx(
        "Plan of the quarter", "What the team does in the next three months.");
  }
  const std::string extension = document.extension().string();
  if (!QLDocumentConverter::convertsExtension(extension.empty() ? "" : extension.substr(1))) {
    std::fprintf(stderr, "bench_document_preview: %s is no office document\n", document.c_str());
    return 2;
  }

  auto preview = [&] {
    const fs::path cache = QLDocumentConverter::cacheFolder();
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(cache, error)) {
      if (entry.path().extension() == ".pdf") fs::remove(entry.path(), error);
    }
    std::optional<fs::path> pdf;
    const double seconds =
        qkbench::timed([&] { pdf = QLDocumentConverter::pdfForDocument(document); });
    if (!pdf) {
      std::fprintf(stderr, "bench_document_preview: %s did not convert\n", document.c_str());
      std::exit(1);
    }
    return seconds;
  };
  const std::string profile = "-env:UserInstallation=file://" + (folder / "profile").string();
  const fs::path output = folder / "out";
  auto bare = [&] {
    return qkbench::runProcess({*program, profile, "--headless", "--convert-to", "pdf", "--outdir",
                                output.string(), document.string()});
  };
  (void)bare();     // its profile made
  (void)preview();  // the kept suite started

  const std::string anchor = "soffice --convert-to pdf, bare";
  const auto later = qkbench::alternate(runs, preview, bare);
  qkbench::print("A later document's preview: " + document.filename().string(),
                 qkbench::Reading::time(), "kept suite", anchor, later, "at most 0.5");
  const auto first = qkbench::alternate(
      runs,
      [&] {
        QLDocumentConverter::setKeepsConverterRunning(false);
        QLDocumentConverter::setKeepsConverterRunning(true);
        return preview();
      },
      bare);
  qkbench::print("The first document's preview (the kept suite starts)", qkbench::Reading::time(),
                 "kept suite", anchor, first);
  QLDocumentConverter::setKeepsConverterRunning(false);
  const auto cold = qkbench::alternate(runs, preview, bare);
  qkbench::print("A document's preview in a run of its own (no kept suite)",
                 qkbench::Reading::time(), "run of its own", anchor, cold);
  std::error_code error;
  fs::remove_all(folder, error);
  return 0;
}
