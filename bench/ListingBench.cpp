// Turns a listing reply of 10,000 entries into Entry records, as a listing
// request's reply is read (the bytes parsed, then the typed response made
// from the reply it takes over),
// beside nlohmann-json's parse of the same bytes alone, in turns, and
// prints both times and their ratio.
//
//   bench_listing [--runs N] [ENTRIES]     (defaults: 20 runs, 10000 entries)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"
#include "bench/Comparison.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int runs = qkbench::takeRuns(argc, argv, 20);
  const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
  QKMContext::sharedInstance()->versionString = "VersionPrivate";
  qkm_resetEditionForTesting();
  const std::string reply = listingReply(entries);

  size_t anchorItems = 0;
  size_t ourItems = 0;
  auto pair = qkbench::alternate(
      runs,
      [&] {
        return qkbench::timed([&] {
          HttpResponse response;
          response.responseObject = Json::parse(reply);
          auto typed = EntryResponse::responseWithHttpResponse(std::move(response));
          ourItems = typed->entry->entryArray->size();
        });
      },
      [&] {
        return qkbench::timed([&] {
          Json parsed = Json::parse(reply);
          anchorItems = parsed["content"].size();
        });
      });
  if (ourItems != anchorItems) {
    std::fprintf(stderr, "read %zu entries, the parse saw %zu\n", ourItems, anchorItems);
    return 1;
  }
  qkbench::print("listing of " + std::to_string(entries) + " entries (" +
                     std::to_string(reply.size()) + " bytes)",
                 qkbench::Reading::time(), "Entry records", "nlohmann-json parse", pair,
                 "at most 2");
  return 0;
}
