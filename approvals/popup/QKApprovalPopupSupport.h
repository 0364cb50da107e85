#pragma once

#include <functional>
#include <memory>

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

// What the approval popups share: a black dimming layer over the screen, the
// slide up from below the screen's bottom edge and the slide back out.
// Main thread only.
namespace qk_approval_popup {

constexpr double kAnimationSeconds = 0.25;
constexpr platform::CGFloat kDimmedAlpha = 0.4;

// Components from 0 to 255.
platform::UIColor rgb(int red, int green, int blue, platform::CGFloat alpha = 1);

// A transparent black view of the screen's size; a tap on it, or Escape
// while it shows, runs onTap.
std::shared_ptr<platform::UIView> makeDimmingView(std::function<void()> onTap);

void endEditingOnKeyWindow();

// Puts the dimming layer, then the popup, on the key window unless the popup
// is on one already, and slides the popup up to rest on the screen's bottom
// edge. Answers false when there is no key window.
bool slideIn(const std::shared_ptr<platform::UIView>& popup,
             const std::shared_ptr<platform::UIView>& dimming);

// Ends editing, slides the popup below the screen, takes both off the
// window, then runs the completion.
void slideOut(const std::shared_ptr<platform::UIView>& popup,
              const std::shared_ptr<platform::UIView>& dimming,
              std::function<void()> completion);

// The popups' note: at most this many UTF-16 units.
constexpr size_t kNoteLimit = 100;

// Whether the edit may go in as it is; a paste past the limit goes in cut
// to what still fits, and the answer is false.
bool limitNoteChange(platform::GrowingTextView& view,
                     platform::NSRange range,
                     const std::string& text);
// Cuts what an input method committed past the limit; answers whether it cut.
bool cutNoteAfterChange(platform::GrowingTextView& view);

// Has the popup follow the keyboard (followKeyboard) until it is
// released (remove the observer in its destructor).
void observeKeyboard(const std::shared_ptr<platform::UIView>& popup);
// Moves the popup so that its bottom rests on the keyboard's top, with the
// keyboard's duration and curve; ignored while the app is not active.
void followKeyboard(const std::shared_ptr<platform::UIView>& popup,
                    const platform::Dictionary& info);
// The popup grows upwards as the field does: its bottom stays.
void growUpwards(platform::UIView& popup, platform::CGFloat change);

// A white button of a popup's button strip with its title and its tap.
std::shared_ptr<platform::UIButton> makeStripButton(const std::string& titleKey,
                                                    const platform::UIColor& titleColor,
                                                    std::function<void()> onTap);

// An approver's badge text: the first character, kept whole beyond the
// Basic Multilingual Plane; empty for a nameless approver.
std::string initialOf(const std::optional<std::string>& name);

platform::CGFloat screenWidth();
platform::CGFloat screenHeight();

}  // namespace qk_approval_popup
