/*
 * Defines the cell's content view class, which behaves as a plain UIView.
 */
#include "platform/ui/UITableViewCellContentView.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UITableViewCellContentView, UIView);

}  // namespace platform
