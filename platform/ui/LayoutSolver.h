#pragma once

namespace platform {

class UIView;

// Sets the frames of the views in the subtree of `root` that are laid out by
// constraints (translatesAutoresizingMaskIntoConstraints off) from the
// constraints installed in that subtree; the root and the views kept by
// their frames stay where they are, and so do views that constraints
// installed above the root take part in (the ancestor's solve placed them).
// Below a view kept by its frame that no constraint from above reaches
// into, its own solve settles its subtree when it lays out. Views that no
// equation ties together are solved apart.
//
// A small solver for the forms the screens use: equalities between edges,
// centres and sizes, with multipliers and constants. Equations are taken
// from the highest priority down and each is kept unless it contradicts or
// repeats those kept before; at one priority the constraints come before
// the content sizes (a label's text, an image view's image, at the view's
// compression resistance), and last come stays, which keep what nothing
// settles at its current frame. Inequalities are not steered by (the forms
// in use ask for sizes of at least 0). Width first: a height for the width
// found lets text wrap.
void solveLayoutConstraints(UIView& root);

}  // namespace platform
