#pragma once

#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/screens/QKCellConventions.h"

// The common frame of the app's table rows: a white background, a light
// grey selected background, the row's own views laid out by placeSubViews()
// after the platform's layout. Rows that want another look set it in their
// constructor. Main thread only.
class QKBaseTableViewCell : public platform::UITableViewCell, public QKCellConventions {
  QK_OBJECT(QKBaseTableViewCell)

 public:
  explicit QKBaseTableViewCell(
      platform::UITableViewCellStyle style = platform::UITableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // The height of the row's display area.
  virtual platform::CGFloat displayViewHeight() const { return 44; }

  void layoutSubviews() override;

 protected:
  // Sets the frames of the row's own views in the content view.
  virtual void placeSubViews() {}
};
