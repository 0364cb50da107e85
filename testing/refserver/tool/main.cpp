// vantorhalvex-refserver: the reference server as a program, for running the
// client against it by hand, with the demo tree. Stops cleanly on SIGINT and
// SIGTERM, and with --parent PID when that process (the one that started
// it) ends.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <openssl/rand.h>

#include "testing/refserver/RefDemoCodeLogin.h"
#include "testing/refserver/RefDemoMedia.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefDomainList.h"
#include "testing/refserver/RefPreviewPages.h"
#include "testing/refserver/RefServer.h"
#include "testing/refserver/RefWebPages.h"

// The leak check's suppressions (fontconfig's blocks, lost once per process
// when the demo video's digits are drawn) are the platform's drawing layer's,
// which this program links: a process has one list.

namespace {

void usage() {
  std::fprintf(
      stderr,
      "usage: vantorhalvex-refserver [--port N] [--host ADDRESS] [--edition private|public]\n"
      "                              [--user NAME] [--password TEXT] [--tls]\n"
      "                              [--parent PID] [--reply-form FORM]\n"
      "       vantorhalvex-refserver --demo-video FILE\n"
      "Without --password a random one is made and printed. --port 0 takes a free port.\n"
      "In the public edition the demo account's code login takes the number and code printed.\n"
      "--demo-video writes the demo tree's video (MP4) to FILE and ends.\n"
      "--reply-form writes every JSON reply in another form a real server uses:\n");
  for (auto form : qktest::allRefReplyForms()) {
    std::fprintf(stderr, "  %s\n", qktest::refReplyFormName(form));
  }
}

std::string randomText(size_t length, const std::string& alphabet) {
  std::string bytes(length, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length)) != 1) return "";
  std::string out;
  for (unsigned char b : bytes) out += alphabet[b % alphabet.size()];
  return out;
}

std::string randomPassword() {
  return randomText(12, "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
}

}  // namespace

int main(int argc, char** argv) {
  qktest::RefServer::Options options;
  options.port = 8080;
  std::string password;
  pid_t parent = 0;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* next = nullptr;
    if (argument == "--port" && (next = value())) {
      char* end = nullptr;
      long port = std::strtol(next, &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return usage(), 2;
      options.port = static_cast<int>(port);
    } else if (argument == "--host" && (next = value())) {
      options.host = next;
    } else if (argument == "--edition" && (next = value())) {
      if (std::strcmp(next, "private") == 0)
        options.edition = qktest::RefEdition::Private;
      else if (std::strcmp(next, "public") == 0)
        options.edition = qktest::RefEdition::Public;
      else
        return usage(), 2;
    } else if (argument == "--user" && (next = value())) {
      options.demo.user = next;
    } else if (argument == "--password" && (next = value())) {
      password = next;
    } else if (argument == "--reply-form" && (next = value())) {
      auto form = qktest::refReplyFormNamed(next);
      if (!form) return usage(), 2;
      options.replyForm = *form;
    } else if (argument == "--tls") {
      options.tls = true;
    } else if (argument == "--demo-video" && (next = value())) {
      // A video for a photo library of a test's own, as the demo tree has it.
      const std::string video = qktest::refDemoVideo();
      std::ofstream out(next, std::ios::binary);
      out << video;
      if (video.empty() || !out.flush()) {
        std::fprintf(stderr, "vantorhalvex-refserver: cannot write the demo video to %s\n", next);
        return 1;
      }
      return 0;
    } else if (argument == "--parent" && (next = value())) {
      char* end = nullptr;
      long pid = std::strtol(next, &end, 10);
      if (*end != '\0' || pid <= 1) return usage(), 2;
      parent = static_cast<pid_t>(pid);
    } else {
      usage();
      return argument == "--help" ? 0 : 2;
    }
  }
  const bool madePassword = password.empty();
  if (madePassword) password = randomPassword();
  if (password.empty()) return 1;
  options.demo.password = password;

  // The server's threads inherit the mask, so only sigwait() sees them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (parent) {
    // A parent killed without a chance to stop the server still stops it.
    // Named rather than read: a parent gone before this line would not be
    // noticed.
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return 1;
    if (getppid() != parent) {
      std::fprintf(stderr, "vantorhalvex-refserver: process %d is not (or no longer) the parent\n",
                   static_cast<int>(parent));
      return 1;
    }
  }

  qktest::RefServer server(options);
  qktest::serveDomainList(server);
  qktest::refSeedDemoTree(server);
  // The public edition's login screen offers a sign-in by a code sent to the
  // account's mobile number: the demo sends the one it prints.
  std::string code;
  if (options.edition == qktest::RefEdition::Public) {
    code = randomText(6, "0123456789");
    if (code.empty()) return 1;
    qktest::refSeedDemoCodeLogin(server, code);
  }
  qktest::servePreviewPages(server, qktest::RefPageContent::Demo);
  qktest::serveWebPages(server, qktest::RefPageContent::Demo);
  if (!server.start()) {
    std::fprintf(stderr, "vantorhalvex-refserver: cannot listen on %s:%d\n", options.host.c_str(),
                 options.port);
    return 1;
  }
  std::printf("listening on %s\n", server.baseURL(options.host).c_str());
  // Before the account line, which tells a reader that the lines are there.
  if (!code.empty()) std::printf("code login %s, code %s\n", qktest::kRefDemoMobile, code.c_str());
  if (madePassword) {
    std::printf("account %s, password %s\n", options.demo.user.c_str(), password.c_str());
  } else {
    std::printf("account %s\n", options.demo.user.c_str());
  }
  if (options.tls) std::printf("certificate %s\n", server.certificateFile().c_str());
  std::fflush(stdout);

  int received = 0;
  sigwait(&signals, &received);
  server.stop();
  std::printf("stopped\n");
  return 0;
}
