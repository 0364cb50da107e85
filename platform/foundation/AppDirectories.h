#pragma once

#include <filesystem>

namespace platform {

// The app's own folders, all under one home chosen at start: the command-line
// option, else VANTORHALVEX_HOME, else a folder under the user's data
// directory. Each folder is made on first use.
class AppDirectories {
 public:
  static void setHome(std::filesystem::path home);
  static std::filesystem::path home();
  // Where home() is, without making it or touching the disk.
  static std::filesystem::path homeLocation();

  static std::filesystem::path documents();           // home/Documents
  static std::filesystem::path library();             // home/Library
  static std::filesystem::path applicationSupport();  // home/Library/Application Support
  static std::filesystem::path caches();              // home/Library/Caches
  static std::filesystem::path tmp();                 // home/tmp

  // The app's files are its user's alone: from here on every folder the
  // process makes is 0700 and every file 0600 (a umask of the app's own),
  // whatever the user's umask says. Called first thing at start.
  static void keepPrivate();
  // Sets an existing home right, as older versions left it (folders 0755,
  // files 0644): the home and every folder under it 0700, every file 0600.
  // Links are neither followed nor changed.
  static void makeHomePrivate();

  // The default home: $VANTORHALVEX_HOME, else $XDG_DATA_HOME/vantorhalvex,
  // else ~/.local/share/vantorhalvex.
  static std::filesystem::path defaultHome();
};

}  // namespace platform
