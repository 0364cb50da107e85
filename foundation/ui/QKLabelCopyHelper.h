#pragma once

#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"

// Labels whose text the user copies with a long press: the press makes the
// label the first responder and shows the shared edit menu with one
// localised "copy" item, whose action "copyText:" puts the label's text on
// the general pasteboard.
//
// Once this file is linked in, every label answers as the first responder
// question whether it is copyable, and of the edit-menu actions performs
// only "copyText:", which the runtime then sends to labels by name. Main
// thread only.

// Stores the flag, then attaches a long-press handler whatever the flag.
void qk_setIsCopyable(platform::UILabel& label, bool copyable);
bool qk_isCopyable(const platform::UILabel& label);

// Turns on user interaction and adds one more long-press recogniser that
// runs qk_handleTap.
void qk_attachTapHandler(platform::UILabel& label);
// Asks for first responder, then shows the shared menu, animated, pointing
// at the label's frame in its superview.
void qk_handleTap(platform::UILabel& label, platform::UIGestureRecognizer& recognizer);

// Puts the label's text on the general pasteboard: the plain text, or the
// characters of the attributed text when it has no plain one.
void qk_copyText(const platform::UILabel& label);
