/*
 * Fills a table section header with one label, added to the content view once and resized at each
 * layout pass.
 */
#include "app/debug/QKDebugSectionHeaderView.h"

QKDebugSectionHeaderView::QKDebugSectionHeaderView(std::string reuseIdentifier)
    : platform::UITableViewHeaderFooterView(std::move(reuseIdentifier)) {
  contentView()->addSubview(titleLabel_);
}

void QKDebugSectionHeaderView::layoutSubviews() {
  platform::UITableViewHeaderFooterView::layoutSubviews();
  titleLabel_->setFrame(contentView()->bounds());
}
