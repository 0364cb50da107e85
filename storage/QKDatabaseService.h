#pragma once

#include "platform/foundation/Object.h"

// Prepares the local databases at launch, on the main thread: first the
// schema check, later the set-up. No instances.
class QKDatabaseService : public platform::Object {
  QK_OBJECT(QKDatabaseService)

 public:
  // The schema version the tables are made for, kept as a number in the
  // standard user defaults.
  static constexpr int kDataBaseVersion = 1;
  static constexpr const char* kDataBaseVersionKey = "kDataBaseVersionKey";

  // When the stored version is not kDataBaseVersion: drops and recreates
  // every table of the app database and the transfer-record table (with
  // the app helper's rebuilder, when it has one), then stores the version.
  // The app database records the version as well (its user_version): with
  // none in the preferences, that one decides, so that losing the
  // preferences never discards the tables. Nothing is reported.
  static void checkDataBaseVersion();
  static void checkDataBaseVersionVersionPublic();
  static void checkDataBaseVersionVersionPrivate();

  // Creates the tables of the app database and the legacy task database
  // that are missing, and takes out of them the passwords that earlier
  // versions kept in a form that turns back.
  static void setupDatabase();
};
