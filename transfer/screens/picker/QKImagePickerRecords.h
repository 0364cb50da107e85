#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIImage.h"

// The records the picker's library layer and its screens pass along; none
// is stored. Assets are the library's objects (PHAsset, or ALAsset on the
// older path), held as they are.

class QKImagePickerSelectablePackage;

// One album as the album list shows it.
class QKImagePickerAlbum : public platform::Object {
  QK_OBJECT(QKImagePickerAlbum)

 public:
  enum : int64_t { kSubTypePhotos = 0, kSubTypeVideos = 1 };

  std::optional<std::string> title;
  std::shared_ptr<platform::UIImage> posterImage;
  int64_t subType = kSubTypePhotos;
  // In display order; not set for the album grouped by days.
  std::vector<platform::ObjectPtr> assets;
  // For the album grouped by days: the sum over its days.
  uint64_t assetCount = 0;
  // Only for the album grouped by days, its days in ascending order.
  std::optional<std::vector<std::shared_ptr<class QKMomentCollection>>> momentArray;

  // For debugging: the class, the address, the title, the assets and the poster.
  std::string description() const override;
};

// The images of one day (the day a moment of the library ends): one
// section of the thumbnail grid.
class QKMomentCollection : public platform::Object {
  QK_OBJECT(QKMomentCollection)

 public:
  // A group of the day of another group, or of date components; not
  // selected, no assets.
  static std::shared_ptr<QKMomentCollection> initWithMomentCollection(const QKMomentCollection& other);
  static std::shared_ptr<QKMomentCollection> initWithMomentCollection(
      const platform::NSDateComponents& components);

  bool isSelect() const { return select; }

  bool select = false;
  uint64_t year = 0;
  uint64_t month = 0;
  uint64_t day = 0;
  std::vector<platform::ObjectPtr> assets;
  // One package per asset, in the same order.
  std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> packageAssets;
};

// Any content with a selection flag, so that assets can be shown and
// chosen without changing them.
class QKImagePickerSelectablePackage : public platform::Object {
  QK_OBJECT(QKImagePickerSelectablePackage)

 public:
  explicit QKImagePickerSelectablePackage(platform::ObjectPtr content = nullptr)
      : content(std::move(content)) {}

  static std::shared_ptr<QKImagePickerSelectablePackage> packageWithContent(
      platform::ObjectPtr content);
  // One package per content, in order; none for none.
  static std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> packagesWithContents(
      const std::optional<std::vector<platform::ObjectPtr>>& contents);
  // Each day unselected and given the packages of its assets, in place;
  // the same days back, in order; none for none.
  static std::optional<std::vector<std::shared_ptr<QKMomentCollection>>> packagesWithMomentContents(
      const std::optional<std::vector<std::shared_ptr<QKMomentCollection>>>& moments);

  bool isSelected() const { return selected; }

  bool selected = false;
  platform::ObjectPtr content;
};
