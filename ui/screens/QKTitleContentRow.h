#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/UILabel.h"

// What the settings-style rows (a title at the left, a value at the right)
// share, so that they look and give way alike. Main thread only.

// One line each: the title dark at 17 points, the value grey at 14 and
// right-aligned.
void qk_styleTitleContentLabels(platform::UILabel& title, platform::UILabel& content);

// Places both labels between left and right, centred on midY: the title
// keeps its whole width when it can, the value takes the rest and is the
// one truncated when space is short.
void qk_placeTitleContentLabels(platform::UILabel& title,
                                platform::UILabel& content,
                                platform::CGFloat left,
                                platform::CGFloat right,
                                platform::CGFloat midY);
