#include "foundation/ui/QKTableViewHelper.h"

#include <utility>

#include "platform/runtime/AssociatedObjects.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"

using platform::CAShapeLayer;
using platform::CGFloat;
using platform::CGRect;
using platform::UIColor;
using platform::UITableView;
using platform::UITableViewCell;

namespace {

// The key's address is the key; the text names it for debugging.
const char kLineLayerKey[] = "qk_lineLayer";

constexpr CGFloat kLineHeight = 0.5;

// Which lines a middle row gets.
constexpr long kTopLine = 0;
constexpr long kBottomLine = 1;
constexpr long kBothLines = 2;

void addLineToLayer(CAShapeLayer& layer,
                    bool atTop,
                    bool isLong,
                    const std::optional<UIColor>& color,
                    const CGRect& bounds,
                    CGFloat leftMargin,
                    CGFloat rightMargin) {
  if (isLong) leftMargin = rightMargin = 0;
  auto line = std::make_shared<platform::CALayer>();
  line->setBackgroundColor(color);
  line->setFrame({bounds.minX() + leftMargin, atTop ? 0 : bounds.height() - kLineHeight,
                  bounds.width() - leftMargin - rightMargin, kLineHeight});
  layer.addSublayer(std::move(line));
}

std::optional<UIColor> fillColorFor(const UITableViewCell& cell) {
  if (cell.backgroundColor()) return cell.backgroundColor();
  if (const auto& background = cell.backgroundView(); background && background->backgroundColor()) {
    return background->backgroundColor();
  }
  return UIColor::clearColor();
}

}  // namespace

std::shared_ptr<CAShapeLayer> qk_lineLayer(const UITableViewCell& cell) {
  return platform::getAssociatedObject(cell, kLineLayerKey).as<std::shared_ptr<CAShapeLayer>>();
}

void qk_setLineLayer(UITableViewCell& cell, std::shared_ptr<CAShapeLayer> layer) {
  platform::setAssociatedObject(cell, kLineLayerKey, std::move(layer));
}

void qk_addLinesForCell(UITableView& table,
                        UITableViewCell& cell,
                        const platform::NSIndexPath& indexPath,
                        CGFloat leftMargin) {
  qk_addLinesForCell(table, cell, indexPath, QKCellLines{.leftMargin = leftMargin});
}

void qk_addLinesForCell(UITableView& table,
                        UITableViewCell& cell,
                        const platform::NSIndexPath& indexPath,
                        CGFloat leftMargin,
                        const std::optional<UIColor>& lineColor) {
  qk_addLinesForCell(table, cell, indexPath,
                     QKCellLines{.leftMargin = leftMargin, .lineColor = lineColor});
}

void qk_addLinesForCell(UITableView& table,
                        UITableViewCell& cell,
                        const platform::NSIndexPath& indexPath,
                        const QKCellLines& lines) {
  const CGFloat leftMargin = lines.leftMargin;
  const CGFloat rightMargin = lines.rightMargin;
  if (auto old = qk_lineLayer(cell)) {
    old->removeFromSuperlayer();
    qk_setLineLayer(cell, nullptr);
  }

  auto layer = std::make_shared<CAShapeLayer>();
  qk_setLineLayer(cell, layer);
  CGRect rect{cell.bounds().origin, table.rectForRowAtIndexPath(indexPath).size};
  layer->setPath(rect);
  layer->setFillColor(fillColorFor(cell));

  std::optional<UIColor> line = lines.lineColor ? lines.lineColor : table.separatorColor();
  std::optional<UIColor> edge =
      lines.headerLineOrFooterLineColor ? lines.headerLineOrFooterLineColor : line;
  const bool needHeaderLine = lines.needHeaderLine;
  const bool needFooterLine = lines.needFooterLine;
  const long linePosition = lines.linePosition;
  auto add = [&](bool atTop, bool isLong, const std::optional<UIColor>& color) {
    addLineToLayer(*layer, atTop, isLong, color, rect, leftMargin, rightMargin);
  };

  long last = table.numberOfRowsInSection(indexPath.section) - 1;
  if (indexPath.row == 0 && last == 0) {
    if (needHeaderLine) add(true, true, edge);
    if (needFooterLine) add(false, true, edge);
  } else if (indexPath.row == 0) {
    if (needHeaderLine) add(true, true, edge);
    add(false, false, line);
  } else if (indexPath.row == last) {
    if (needFooterLine) add(false, true, edge);
  } else if (linePosition == kTopLine) {
    add(true, false, line);
  } else if (linePosition == kBottomLine) {
    add(false, false, line);
  } else if (linePosition == kBothLines) {
    add(true, false, line);
    add(false, false, line);
  }

  if (const auto& background = cell.backgroundView()) {
    background->layer().insertSublayer(layer, 0);
  } else {
    auto view = std::make_shared<platform::UIView>(rect);
    view->layer().insertSublayer(layer, 0);
    cell.setBackgroundView(std::move(view));
  }
}
