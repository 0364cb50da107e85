#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/UIFont.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/screens/QKBorderLabel.h"

// The pieces every file row shows alike (the Files tab's, the recent
// list's): the name, the small grey texts, the version tag and the more
// button.

std::shared_ptr<platform::UIFont> qk_fileRowNameFont();
// The name in up to `lines` lines, cut in the middle.
std::shared_ptr<platform::UILabel> qk_fileRowNameLabel(int lines);
// A time, a size, a sender: small and grey, one line.
platform::UILabel& qk_fileRowSmallStyle(platform::UILabel& label);
std::shared_ptr<QKBorderLabel> qk_fileRowVersionLabel();
// `tapped` gets the button; the row that owns the button outlives it.
std::shared_ptr<platform::UIButton> qk_fileRowMoreButton(std::function<void(platform::UIButton&)> tapped);
