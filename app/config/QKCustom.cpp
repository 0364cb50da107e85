/*
 * Keeps views in step with the current customisation through a picker attached to each view.
 * Setting a picker stores it, applies its answer at once and then registers the view. Each later
 * notification arrives at customTypeChanged(), which looks the picker up again, so a replaced
 * picker takes effect without a new registration.
 */
#include "app/config/QKCustom.h"

#include "foundation/util/QKDeallocBlockExecutor.h"
#include "foundation/util/QKObjectHelper.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace {

// Attached-value keys: only their addresses matter.
char kRegistrationMarkerKey;
char kHiddenPickerKey;
char kImagePickerKey;

constexpr double kChangeAnimationDuration = 0.3;

template <class Picker>
Picker attachedPicker(const platform::Object& object, const void* key) {
  return qk_getAssociatedValueForKey(object, key).as<Picker>();
}

// An empty picker is stored as an empty value, so that looking it up gives an empty picker again.
template <class Picker>
void attachPicker(platform::Object& object, const void* key, const Picker& picker) {
  qk_setAssociateValue(object, picker ? platform::Value(picker) : platform::Value(), key);
}

std::shared_ptr<QKCustomConfig> currentConfig() {
  return QKCustomManager::manager().customConfig();
}

}  // namespace

QKCustomManager& qk_manager(const platform::Object&) {
  return QKCustomManager::manager();
}

void qk_registCustomNotification(platform::Object& object) {
  // The marker is present while the object is registered, so repeated calls, such as one for each
  // new picker, do not add further observers.
  if (qk_getAssociatedValueForKey(object, &kRegistrationMarkerKey)) return;

  // The observer key is the object's address: the centre must forget it
  // before the address can be reused.
  const void* observer = &object;
  auto executor = addDeallocBlock(object, [observer] {
    platform::NSNotificationCenter::defaultCenter().removeObserver(observer);
  });
  // The object owns the executor; the marker must not keep it alive longer.
  qk_setAssociateWeakValue(object, executor, &kRegistrationMarkerKey);

  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.removeObserver(observer, QKCustomManager::kCustomTypeChangingNotification);
  // The handler holds the object weakly so that the observation does not keep it alive. An object
  // without a shared_ptr owner gives an empty pointer here and would hear nothing.
  std::weak_ptr<platform::Object> weakObject = object.weak_from_this();
  center.addObserver(observer, QKCustomManager::kCustomTypeChangingNotification,
                     [weakObject](const platform::NSNotification&) {
                       // An object being destroyed hears nothing more.
                       if (auto strong = weakObject.lock()) customTypeChanged(*strong);
                     });
}

void customTypeChanged(platform::Object& object) {
  // The cast goes sideways, from the object to an interface that platform::Object knows nothing
  // about, so it works for any class that inherits both.
  if (auto* observer = dynamic_cast<QKCustomTypeObserver*>(&object)) {
    observer->customTypeChanged();
    return;
  }
  qk_defaultCustomTypeChanged(object);
}

void qk_defaultCustomTypeChanged(platform::Object& object) {
  // An image view's own behaviour replaces the view's.
  if (auto* imageView = dynamic_cast<platform::UIImageView*>(&object)) {
    QKCustomImagePicker picker = qk_imagePicker(*imageView);
    if (!picker) return;
    std::shared_ptr<platform::UIImage> image = picker(currentConfig());
    platform::UIView::animateWithDuration(
        kChangeAnimationDuration, [imageView, &image] { imageView->setImage(std::move(image)); });
    return;
  }
  if (auto* view = dynamic_cast<platform::UIView*>(&object)) {
    QKCustomHiddenPicker picker = qk_hiddenPicker(*view);
    // Reached when the picker was taken away after registration: the view goes on observing, but a
    // change then does nothing.
    if (!picker) return;
    const bool hidden = picker(currentConfig());
    platform::UIView::animateWithDuration(kChangeAnimationDuration,
                                          [view, hidden] { view->setHidden(hidden); });
  }
}

QKCustomHiddenPicker qk_hiddenPicker(const platform::UIView& view) {
  return attachedPicker<QKCustomHiddenPicker>(view, &kHiddenPickerKey);
}

void qk_setHiddenPicker(platform::UIView& view, QKCustomHiddenPicker picker) {
  attachPicker(view, &kHiddenPickerKey, picker);
  if (!picker) return;
  // Applied before registering, because a notification only reports later changes.
  view.setHidden(picker(currentConfig()));
  qk_registCustomNotification(view);
}

QKCustomImagePicker qk_imagePicker(const platform::UIImageView& imageView) {
  return attachedPicker<QKCustomImagePicker>(imageView, &kImagePickerKey);
}

void qk_setImagePicker(platform::UIImageView& imageView, QKCustomImagePicker picker) {
  attachPicker(imageView, &kImagePickerKey, picker);
  // Leaves the current image and any registration in place.
  if (!picker) return;
  imageView.setImage(picker(currentConfig()));
  qk_registCustomNotification(imageView);
}
