#pragma once

class QKTransmission;

// What the transfer lists and upload sources read from above the engine:
// the file service, told of each finished upload, and the photo-name
// prefix of the preferences.
class QKTransmissionListSources {
 public:
  QKTransmissionListSources() = delete;

  static void installSources(QKTransmission& transmission);
};
