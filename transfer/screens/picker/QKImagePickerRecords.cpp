/*
 * Makes the picker's day groups and wraps assets in packages that carry a selection flag. Days are
 * packaged through the function for plain lists, which wraps one content at a time. Assets are
 * passed on as shared pointers, so a package and its day refer to the same object.
 */
#include "transfer/screens/picker/QKImagePickerRecords.h"

#include <cstdio>

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKImagePickerAlbum, platform::Object);
QK_CLASS(QKMomentCollection, platform::Object);
QK_CLASS(QKImagePickerSelectablePackage, platform::Object);

// An album grouped by days reports 0 assets here, because its pictures sit in momentArray.
std::string QKImagePickerAlbum::description() const {
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
  return "<QKImagePickerAlbum: " + std::string(address) + "> title: " + title.value_or("(null)") +
         ", assets: " + std::to_string(assets.size()) +
         ", posterImage: " + (posterImage ? "yes" : "(null)");
}

std::shared_ptr<QKMomentCollection> QKMomentCollection::initWithMomentCollection(
    const QKMomentCollection& other) {
  auto made = std::make_shared<QKMomentCollection>();
  made->year = other.year;
  made->month = other.month;
  made->day = other.day;
  return made;
}

std::shared_ptr<QKMomentCollection> QKMomentCollection::initWithMomentCollection(
    const platform::NSDateComponents& components) {
  auto made = std::make_shared<QKMomentCollection>();
  // A part that is not set becomes 0, which is no real month or day.
  made->year = static_cast<uint64_t>(components.year.value_or(0));
  made->month = static_cast<uint64_t>(components.month.value_or(0));
  made->day = static_cast<uint64_t>(components.day.value_or(0));
  return made;
}

std::shared_ptr<QKImagePickerSelectablePackage> QKImagePickerSelectablePackage::packageWithContent(
    platform::ObjectPtr content) {
  return std::make_shared<QKImagePickerSelectablePackage>(std::move(content));
}

std::vector<std::shared_ptr<QKImagePickerSelectablePackage>>
QKImagePickerSelectablePackage::packagesWithContents(
    const std::optional<std::vector<platform::ObjectPtr>>& contents) {
  std::vector<std::shared_ptr<QKImagePickerSelectablePackage>> packages;
  // No list and an empty list give the same result here; the function for days keeps them apart.
  if (!contents) return packages;
  packages.reserve(contents->size());
  for (const auto& content : *contents) packages.push_back(packageWithContent(content));
  return packages;
}

std::optional<std::vector<std::shared_ptr<QKMomentCollection>>>
QKImagePickerSelectablePackage::packagesWithMomentContents(
    const std::optional<std::vector<std::shared_ptr<QKMomentCollection>>>& moments) {
  if (!moments) return std::nullopt;
  for (const auto& moment : *moments) {
    // A null day is passed over but stays in the returned list, so positions do not shift.
    if (!moment) continue;
    moment->select = false;
    // Replaces the packages of an earlier call, and with them the choices made on single assets.
    moment->packageAssets = packagesWithContents(moment->assets);
  }
  return moments;
}
