// Turns a listing reply into Entry records, as a listing request's reply is
// read (the bytes parsed, then the typed response made from the reply it
// takes over), and into the app's file records from the same reply (each
// record taking over its entry), beside nlohmann-json doing the same work:
// its parse of the bytes and each entry's JSON text, which the records
// keep. In turns; prints the times and their ratios for each size asked.
//
//   bench_listing [--runs N] [ENTRIES...]   (defaults: 20 runs, 10000 entries)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"
#include "bench/Comparison.h"
#include "files/model/QKFileListModel.h"
#include "transport/QKTypedResponses.h"

namespace {

std::string listingReply(int entries) {
  Json content = Json::array();
  for (int i = 0; i < entries; ++i) {
    const std::string neid = std::to_string(100000 + i);
    content.push_back({{"path", "/Documents/report " + std::to_string(i) + ".docx"},
                       {"neid", neid},
                       {"nsid", "1"},
                       {"path_type", "ent"},
                       {"from", ""},
                       {"prefix_neid", ""},
                       {"rev", "r" + std::to_string(i % 7 + 1)},
                       {"rev_index", i % 7 + 1},
                       {"hash", "5eb63bbbe01eeed093cb22bb8f5acdc3"},
                       {"bytes", 1000 + i},
                       {"size", std::to_string(1000 + i) + " bytes"},
                       {"is_dir", i % 10 == 0},
                       {"is_deleted", false},
                       {"access_mode", "edit"},
                       {"creator", "Demo"},
                       {"modified", "2024-01-01 00:00:00"}});
  }
  Json folder = {{"path", "/Documents"}, {"neid", "2"},    {"nsid", "1"},
                 {"path_type", "ent"},   {"is_dir", true}, {"content", content}};
  return folder.dump();
}

// Measures one size; false when a side read another count of entries.
bool measure(int runs, int entries) {
  const std::string reply = listingReply(entries);

  size_t anchorItems = 0;
  size_t entryItems = 0;
  size_t modelItems = 0;
  auto entries_ = [&] {
    return qkbench::timed([&] {
      HttpResponse response;
      response.responseObject = Json::parse(reply);
      auto typed = EntryResponse::responseWithHttpResponse(std::move(response));
      entryItems = typed->entry->entryArray->size();
    });
  };
  auto models = [&] {
    return qkbench::timed([&] {
      HttpResponse response;
      response.responseObject = Json::parse(reply);
      auto typed = EntryResponse::responseWithHttpResponse(std::move(response));
      std::vector<std::shared_ptr<QKFileListModel>> files;
      files.reserve(typed->entry->entryArray->size());
      for (const auto& entry : *typed->entry->entryArray) {
        files.push_back(QKFileListModel::convertFileListModelByEntry(std::move(*entry)));
      }
      modelItems = files.size();
    });
  };
  auto anchor = [&] {
    return qkbench::timed([&] {
      Json parsed = Json::parse(reply);
      size_t textBytes = 0;
      for (const Json& entry : parsed["content"]) textBytes += entry.dump().size();
      anchorItems = textBytes ? parsed["content"].size() : 0;
    });
  };
  auto samples = qkbench::inTurns(runs, {entries_, models, anchor});
  if (entryItems != anchorItems || modelItems != anchorItems) {
    std::fprintf(stderr, "read %zu entries and %zu records, the parse saw %zu\n", entryItems,
                 modelItems, anchorItems);
    return false;
  }
  const std::string title = "listing of " + std::to_string(entries) + " entries (" +
                            std::to_string(reply.size()) + " bytes)";
  const char* anchorName = "nlohmann-json parse and entry texts";
  qkbench::print(title, qkbench::Reading::time(), "Entry records", samples[0], anchorName,
                 samples[2], "at most 1.3");
  qkbench::print(title, qkbench::Reading::time(), "file records", samples[1], anchorName,
                 samples[2], "at most 1.3");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 20);
  QKMContext::sharedInstance()->versionString = "VersionPrivate";
  qkm_resetEditionForTesting();
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes.push_back(10000);
  for (int entries : sizes) {
    if (entries < 1) {
      std::fprintf(stderr, "ENTRIES is a count of at least 1\n");
      return 2;
    }
    if (!measure(runs, entries)) return 1;
  }
  return 0;
}
