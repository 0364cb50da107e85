/*
 * Prepares what a start of the suite needs before the sandbox exists: a fresh folder on disk, the
 * command line and the variables. The folder's home/ has to be bound at kHome, because the command
 * names the profile by its path inside the sandbox, not by the real one.
 */
#include "platform/ui/QLDocumentConverterRun.h"

#include <stdlib.h>

#include <fstream>

#include "platform/ui/QLDocumentConverterSandbox.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The profile's settings: macros of every source refused, none run.
constexpr const char* kProfileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="TrustedAuthors" oor:op="fuse"><value/></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="SecureURL" oor:op="fuse"><value/></prop></item>
</oor:items>
)";

}  // namespace

// mkdtemp() fills in the X's in place, so runs at the same time never share a folder. The settings
// go in user/, where the suite looks under its UserInstallation. The stream is closed before it is
// tested, so that a failed flush also counts and the folder is removed.
std::optional<fs::path> makeConverterRunFolder(const fs::path& parent) {
  std::error_code error;
  fs::create_directories(parent, error);
  std::string name = (parent / "XXXXXX").string();
  if (!::mkdtemp(name.data())) return std::nullopt;
  const fs::path run = name;
  fs::create_directories(run / "home" / "user", error);
  fs::create_directories(run / "tmp", error);
  fs::create_directories(run / "out", error);
  std::ofstream settings(run / "home" / "user" / "registrymodifications.xcu", std::ios::trunc);
  settings << kProfileSettings;
  settings.close();
  if (error || !settings) {
    fs::remove_all(run, error);
    return std::nullopt;
  }
  // From here on the caller has to remove the folder.
  return run;
}

std::vector<std::string> converterStartCommand(const std::string& converter) {
  return {converter,
          std::string("-env:UserInstallation=file://") + QLDocumentConverterSandbox::kHome,
          "--headless",
          "--invisible",
          "--norestore",
          "--nologo",
          "--nodefault",
          "--nolockcheck"};
}

// At some 70 MB a thread, about 14 threads would fill the default 1 GiB limit.
std::vector<std::pair<std::string, std::string>> converterEnvironment() {
  return {{"SAL_USE_VCLPLUGIN", "svp"}, {"MAX_CONCURRENCY", "4"}, {"MALLOC_ARENA_MAX", "2"}};
}

}  // namespace platform
