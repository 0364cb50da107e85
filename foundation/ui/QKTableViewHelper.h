#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/NSIndexPath.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"

// Separator lines that tables draw themselves, by a row's place in its
// section: a grouped look with optional full-width lines above the first
// row and below the last, inset lines between rows. A data source calls one
// of these as it hands a cell out; each call replaces the cell's lines, so a
// reused cell never shows those of its former row. Main thread only.
//
// The lines (0.5 points high, each a plain layer with a background colour)
// live in one shape layer per cell, at the back of the cell's background
// view's layer; a cell without a background view gets a plain one. Lines:
//   only row   a full-width top line in the edge colour when a header line
//              is wanted, a full-width bottom one when a footer line is
//   first row  the header line as above, then an inset bottom line
//   last row   a full-width bottom line in the edge colour when a footer
//              line is wanted, else none
//   others     an inset bottom line, or what linePosition names: 0 a top
//              line, 1 a bottom line, 2 both, any other value none
// Inset lines leave the margins free and take the line colour, which is the
// table's separator colour when none is given; the edge colour falls back
// to the line colour.

// The shape layer holding the cell's lines, or none; the cell owns it.
std::shared_ptr<platform::CAShapeLayer> qk_lineLayer(const platform::UITableViewCell& cell);
void qk_setLineLayer(platform::UITableViewCell& cell,
                     std::shared_ptr<platform::CAShapeLayer> layer);

// No header or footer line; the table's separator colour.
void qk_addLinesForCell(platform::UITableView& table,
                        platform::UITableViewCell& cell,
                        const platform::NSIndexPath& indexPath,
                        platform::CGFloat leftMargin);
void qk_addLinesForCell(platform::UITableView& table,
                        platform::UITableViewCell& cell,
                        const platform::NSIndexPath& indexPath,
                        platform::CGFloat leftMargin,
                        const std::optional<platform::UIColor>& lineColor);
// The lines of a row, as the longer forms name them.
struct QKCellLines {
  platform::CGFloat leftMargin = 0;
  platform::CGFloat rightMargin = 0;
  // None: the table's separator colour.
  std::optional<platform::UIColor> lineColor = std::nullopt;
  // Of a middle row: 0 a top line, 1 a bottom line, 2 both, any other none.
  long linePosition = 1;
  bool needHeaderLine = false;
  bool needFooterLine = false;
  // None: the line colour.
  std::optional<platform::UIColor> headerLineOrFooterLineColor = std::nullopt;
};
void qk_addLinesForCell(platform::UITableView& table,
                        platform::UITableViewCell& cell,
                        const platform::NSIndexPath& indexPath,
                        const QKCellLines& lines);
