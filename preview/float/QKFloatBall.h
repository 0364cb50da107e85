#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIVisualEffectView.h"
#include "preview/float/QKFloatBallCell.h"
#include "preview/float/QKFloatIconView.h"

class QKFloatBall;

// What the ball tells the floating window. Every member is optional.
class QKFloatBallDelegate {
 public:
  virtual ~QKFloatBallDelegate() = default;
  // A row of the list was tapped: its entry.
  virtual void floatBallCellDidClick(const platform::Dictionary& /*entry*/) {}
  // A row was closed: its file id.
  virtual void updateCache(const std::string& /*neid*/) {}
  virtual void floatBallBeginMove(QKFloatBall&) {}
  virtual void floatBallEndMove(QKFloatBall&) {}
  // The list was asked to show nothing: the ball should go.
  virtual void clearFloatBall() {}
};

// The floating ball: a 54-point tab against the left or right edge of the
// screen with the stacked icons of the parked previews, dragged by a pan and
// docked at the nearer edge. It opens the list of parked previews over a
// blur; a row reopens its preview, its close button removes it, a tap on
// the blur closes the list. Ball, blur and list live in the key window.
// Main thread only.
class QKFloatBall : public platform::UIView,
                    public platform::UITableViewDataSource,
                    public platform::UITableViewDelegate,
                    public QKFloatBallDelegate,
                    public QKFloatBallCellDelegate {
  QK_OBJECT(QKFloatBall)

 public:
  using Entries = std::map<std::string, platform::Dictionary>;

  static constexpr platform::CGFloat kBallSide = 54;
  static constexpr platform::CGFloat kBallRadius = 27;
  static constexpr platform::CGFloat kRowHeight = 54;
  static constexpr platform::CGFloat kSectionGap = 12;
  static constexpr double kCloseDuration = 0.2;
  static constexpr double kDockDuration = 0.15;
  static constexpr platform::CGFloat kRowSlideX = 140;

  // Against the right edge, its top a third of the way down the screen.
  QKFloatBall();

  // Held weakly.
  QKFloatBallDelegate* delegate() const { return delegate_.lock().get(); }
  void setDelegate(const std::shared_ptr<QKFloatBallDelegate>& delegate) { delegate_ = delegate; }

  // Made on first use.
  const std::shared_ptr<platform::UITableView>& floatTableView();
  const std::shared_ptr<platform::UIVisualEffectView>& visualEffectView();
  const std::vector<platform::Dictionary>& floatData() const { return floatData_; }
  double cellHeight() const { return cellHeight_; }
  const std::shared_ptr<QKFloatIconView>& floatIconView() const { return floatIconView_; }
  const std::shared_ptr<platform::UIPanGestureRecognizer>& panGesture() const { return pan_; }

  // Opens the list with the entries of the ids, in id order; with none,
  // asks the delegate to drop the ball.
  void showData(const Entries& entries, const std::vector<std::string>& keys);
  void updateBall(const Entries& entries, const std::vector<std::string>& keys);
  void handleEffectTap();
  void handleBallPanGestureRecognizer(platform::UIPanGestureRecognizer& pan);
  // Where the ball rests: at the side edges, covering no control and no
  // text of the views behind it (a row's tick box or "..." button, a bar's
  // button or title, a tab strip's titles, a page's lines). Its own side and
  // the nearest height first; where every place covers one, it stays. While
  // in a window it looks again every half second, so that it moves aside
  // from what came under it.
  void restClearOfControls();
  platform::CGRect _frameClearOfControls(const platform::CGRect& docked) const;
  bool _coversControlOrText(const platform::CGRect& frame) const;
  // In the window's coordinates: the enabled controls and the visible texts
  // of the window's views behind the ball (what lies in front of it, a
  // sheet or the drop area, it does not cover).
  std::vector<platform::CGRect> _controlsAndTextsBehind() const;
  void didMoveToSuperview() override;
  // Keeps the ball at its edge and at its share of the free travel, and
  // places an open list again.
  void viewWillTransitionToSize(const platform::CGSize& size,
                                const platform::UIViewControllerTransitionCoordinator& coordinator);
  void deleteBallCell(QKFloatBallCell& cell) override;
  // The ball's touches stop here: the window and the screens below never
  // hear a drag or a tap on the ball go on or end.
  void touchesMoved(const platform::UIEvent*) override {}
  void touchesEnded(const platform::UIEvent*) override {}
  void touchesCancelled(const platform::UIEvent*) override {}

  double _totalAnimationDuration() const;
  platform::CGRect _frameForTableViewWithContainerSize(const platform::CGSize& size,
                                                       const platform::CGRect& ballFrame);
  platform::CGRect _frameForBallWithOrignContainerSize(const platform::CGSize& oldSize,
                                                       const platform::CGSize& newSize) const;

  // The list's data source and delegate: one section per row.
  long numberOfSectionsInTableView(platform::UITableView&) override;
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override;
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long section) override;
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long section) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::UITableView&, platform::UITableViewCell& cell,
                                                 const platform::NSIndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath& path) override;

 private:
  std::weak_ptr<QKFloatBallDelegate> delegate_;
  std::shared_ptr<platform::UITableView> floatTableView_;
  std::shared_ptr<platform::UIVisualEffectView> visualEffectView_;
  std::vector<platform::Dictionary> floatData_;
  double cellHeight_ = kRowHeight;
  std::shared_ptr<QKFloatIconView> floatIconView_;
  std::shared_ptr<platform::UIPanGestureRecognizer> pan_;
  std::shared_ptr<platform::NSTimer> restTimer_;
};
