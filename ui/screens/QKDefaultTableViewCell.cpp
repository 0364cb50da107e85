/*
 * Fills and lays out a table row of two labels. The setters store a text, pass it to its label and
 * ask for a new layout; placeSubViews then places both labels between the side margins, with
 * styling and placement left to free helper functions.
 */
#include "ui/screens/QKDefaultTableViewCell.h"

#include <utility>

#include "ui/screens/QKTitleContentRow.h"

namespace {

constexpr platform::CGFloat kSideMargin = 16;

}  // namespace

QKDefaultTableViewCell::QKDefaultTableViewCell(platform::UITableViewCellStyle style,
                                               std::string reuseIdentifier)
    : QKBaseTableViewCell(style, std::move(reuseIdentifier)),
      titleLabel_(std::make_shared<platform::UILabel>()),
      contentLabel_(std::make_shared<platform::UILabel>()) {
  // A row of its own look: no white background of the base.
  setBackgroundColor(std::nullopt);

  qk_styleTitleContentLabels(*titleLabel_, *contentLabel_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(contentLabel_);
}

void QKDefaultTableViewCell::setTitle(std::optional<std::string> title) {
  if (!title) return;
  title_ = std::move(title);
  titleLabel_->setText(*title_);
  // The value starts where the title ends, so a new title can move both labels.
  setNeedsLayout();
}

void QKDefaultTableViewCell::setContent(std::optional<std::string> content) {
  if (!content) return;
  content_ = std::move(content);
  contentLabel_->setText(*content_);
  setNeedsLayout();
}

void QKDefaultTableViewCell::placeSubViews() {
  platform::CGRect c = contentView()->bounds();
  // The helper takes left and right edges, not a width: a content view 320 wide gives 16 and 304.
  qk_placeTitleContentLabels(*titleLabel_, *contentLabel_, kSideMargin, c.width() - kSideMargin,
                             c.midY());
}
