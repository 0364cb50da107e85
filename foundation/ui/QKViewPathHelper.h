#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

// Where a view sits in the view and responder hierarchy, as text: click
// tracking names tapped controls by it, so it must stay exactly as it is.
// Class names are runtime class names (className()), compared exactly: a
// subclass counts apart from its superclass. Main thread only.

// The view's path: the class names along the responder chain up to and
// including the first view controller, joined by ".", then the view's own
// class name with its sibling index, e.g. "QKSettingViewController.UIView.
// UIButton.UIButton1" for the second button on a screen's root view. The
// chain's last responder is left out when it has no next responder itself.
// An object that is not a view gives "".
std::string qk_obtainViewPath(const platform::Object& object);

// The view's rank among its superview's subviews of the same class name, as
// decimal text ("0" for the first); a cell's content view
// ("UITableViewCellContentView") gives its cell's rank instead.
std::string qk_obtainSameSuperViewSameClassViewTreeIndexPat(const platform::UIView& view);

// The view's rank among its superview's subviews of the same class name;
// without a superview the smallest 64-bit integer, "-9223372036854775808".
std::string qk_obtainIndexPathByView(const platform::UIView& view);

// The nearest view controller above the view's next responder (the next
// responder itself is skipped: a screen's root view answers the controller
// above that screen), or none when the chain ends first.
std::shared_ptr<platform::UIViewController> qk_viewController(const platform::UIView& view);
