#pragma once

#include <functional>
#include <memory>

#include "app/config/QKCustomConfig.h"
#include "app/config/QKCustomManager.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIView.h"

// Binds objects, views and image views to the customisation: once
// registered, an object hears every QKCustomManager::
// kCustomTypeChangingNotification, on the posting thread, until it is
// destroyed. The object must be owned by a std::shared_ptr. Main thread only.

// Classes of our own that follow the customisation implement this; the
// override replaces what customTypeChanged() does for other objects.
class QKCustomTypeObserver {
 public:
  virtual ~QKCustomTypeObserver() = default;
  virtual void customTypeChanged() = 0;
};

// --- Every object ---

QKCustomManager& qk_manager(const platform::Object& object);

// Observes the customisation's changes with customTypeChanged(), once per
// object however often it is called. The observation ends when the object
// is destroyed.
void qk_registCustomNotification(platform::Object& object);

// What a change of the customisation does to the object: the override of a
// QKCustomTypeObserver, otherwise qk_defaultCustomTypeChanged().
void customTypeChanged(platform::Object& object);
// The behaviour of the platform's types, for overrides that add to it: an
// image view re-applies its image picker (only), another view its hidden
// picker, each inside a 0.3-second animation; other objects do nothing.
void qk_defaultCustomTypeChanged(platform::Object& object);

// --- Views ---

// Whether the view is hidden under a customisation (none before set-up).
// The view keeps the picker: a picker that refers to its own view captures
// it weakly.
using QKCustomHiddenPicker = std::function<bool(const std::shared_ptr<QKCustomConfig>& config)>;

QKCustomHiddenPicker qk_hiddenPicker(const platform::UIView& view);
// Keeps the picker, hides or shows the view by it at once, without
// animation, and registers the view. No picker takes the view's away and
// changes nothing else.
void qk_setHiddenPicker(platform::UIView& view, QKCustomHiddenPicker picker);

// --- Image views ---

// The image to show under a customisation (none before set-up).
using QKCustomImagePicker = std::function<std::shared_ptr<platform::UIImage>(
    const std::shared_ptr<QKCustomConfig>& config)>;

QKCustomImagePicker qk_imagePicker(const platform::UIImageView& imageView);
// Keeps the picker, shows its image at once and registers the image view.
// No picker takes the image view's away and changes nothing else.
void qk_setImagePicker(platform::UIImageView& imageView, QKCustomImagePicker picker);
