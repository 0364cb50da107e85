// Turns a listing reply of 10,000 entries into Entry records, as a listing
// request's reply is read (the bytes parsed, then the typed response made
// from the reply it takes over),
// beside nlohmann-json's parse of the same bytes alone, in one run, and
// prints both times (the best of several rounds) and their ratio.
//
//   bench_listing [ENTRIES] [ROUNDS]     (defaults: 10000, 20)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "app/framework/QKMContext.h"
#include "app/framework/QKMEdition.h"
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

template <class Work>
double secondsOf(Work work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int entries = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  QKMContext::sharedInstance()->versionString = "VersionPrivate";
  qkm_resetEditionForTesting();
  const std::string reply = listingReply(entries);

  // The two take turns, round by round, so that a change in the machine's
  // load falls on both.
  size_t anchorItems = 0;
  size_t ourItems = 0;
  double anchor = 1e9;
  double ours = 1e9;
  for (int round = 0; round < rounds; ++round) {
    anchor = std::min(anchor, secondsOf([&] {
                        Json parsed = Json::parse(reply);
                        anchorItems = parsed["content"].size();
                      }));
    ours = std::min(ours, secondsOf([&] {
                      HttpResponse response;
                      response.responseObject = Json::parse(reply);
                      auto typed = EntryResponse::responseWithHttpResponse(std::move(response));
                      ourItems = typed->entry->entryArray->size();
                    }));
  }
  if (ourItems != anchorItems) {
    std::fprintf(stderr, "read %zu entries, the parse saw %zu\n", ourItems, anchorItems);
    return 1;
  }
  std::printf("listing of %d entries (%zu bytes), best of %d rounds\n", entries, reply.size(),
              rounds);
  std::printf("  Entry records:       %8.2f ms\n", ours * 1000);
  std::printf("  nlohmann-json parse: %8.2f ms\n", anchor * 1000);
  std::printf("  ratio:               %8.2f (target: at most 2)\n", ours / anchor);
  return 0;
}
