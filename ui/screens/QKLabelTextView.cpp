/*
 * Takes away editing, scrolling and both sources of inner margin, the line-fragment padding and
 * the container inset, so text starts at the view's edges.
 */
#include "ui/screens/QKLabelTextView.h"

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKLabelTextView, platform::UITextView);

QKLabelTextView::QKLabelTextView() {
  setEditable(false);
  setScrollEnabled(false);
  textContainer().lineFragmentPadding = 0;
  setTextContainerInset({0, 0, 0, 0});
}

bool QKLabelTextView::canPerformAction(std::string_view action, const platform::Object*) const {
  return action == "copy:" || action == "selectAll:";
}
