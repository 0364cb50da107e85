#pragma once

#include <memory>

#include "messages/scan/QKQRCodeScanViewStyle.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIView.h"

// The base of the scan animations: does nothing by itself (the grid choice
// shows none).
class QKQRCodeScanAnimationView : public platform::UIImageView {
  QK_OBJECT(QKQRCodeScanAnimationView)

 public:
  bool isScanning() const { return scanning_; }
  void setScanning(bool scanning) { scanning_ = scanning; }
  const platform::CGRect& scanRect() const { return scanRect_; }
  void setScanRect(const platform::CGRect& rect) { scanRect_ = rect; }
  virtual void startScanAnimation() {}
  virtual void stopScanAnimation() {}

 private:
  bool scanning_ = false;
  platform::CGRect scanRect_;
};

// A line that fades in while it runs down the square, pass after pass.
class QKQRCodeScanLineAnimationView : public QKQRCodeScanAnimationView {
  QK_OBJECT(QKQRCodeScanLineAnimationView)

 public:
  static constexpr double kPassSeconds = 1.4;
  static constexpr double kPauseSeconds = 0.3;

  ~QKQRCodeScanLineAnimationView() override;
  void startScanAnimation() override;
  void stopScanAnimation() override;
  // Passes begun since the line was made.
  long passCount() const { return passes_; }

 private:
  void runPass();

  long passes_ = 0;
  long generation_ = 0;  // a stop ends the pending pass of the run before it
};

class QKQRCodeScanGridAnimationView : public QKQRCodeScanAnimationView {
  QK_OBJECT(QKQRCodeScanGridAnimationView)
};

class QKQRCodeScanViewDelegate {
 public:
  virtual ~QKQRCodeScanViewDelegate() = default;
};

// What lies over the camera picture: everything outside the clear square
// dimmed, corner marks, a hint under the square and the scan line.
class QKQRCodeScanView : public platform::UIView {
  QK_OBJECT(QKQRCodeScanView)

 public:
  static std::shared_ptr<QKQRCodeScanView> initWithFrame(const platform::CGRect& frame,
                                                         std::shared_ptr<QKQRCodeScanViewStyle> style);

  const std::shared_ptr<QKQRCodeScanViewStyle>& style() const { return style_; }
  // None when the style asks for no animation.
  const std::shared_ptr<QKQRCodeScanAnimationView>& animationView();
  const std::shared_ptr<platform::UILabel>& tipsLabel() const { return tipsLabel_; }
  void setDelegate(const std::shared_ptr<QKQRCodeScanViewDelegate>& delegate) { delegate_ = delegate; }

  void startScanAnimation();
  void stopScanAnimation();

  // What drawRect paints, for a view of this size.
  struct Geometry {
    platform::CGRect square;
    std::vector<platform::CGRect> maskBands;  // above, left, right, below
    platform::CGRect tips;
    // The lines the corner marks lie on: top, bottom, left and right.
    double top = 0, bottom = 0, left = 0, right = 0;
    // The legs of the marks, two per corner (horizontal, then vertical),
    // corners top-left, top-right, bottom-left, bottom-right: from, to.
    std::vector<std::pair<platform::CGPoint, platform::CGPoint>> legs;
  };
  Geometry geometryInSize(double width, double height) const;

  void layoutSubviews() override;
  void drawRect(const platform::CGRect& rect) const override;

 private:
  std::shared_ptr<QKQRCodeScanViewStyle> style_;
  std::shared_ptr<QKQRCodeScanAnimationView> animationView_;
  bool animationViewMade_ = false;
  std::shared_ptr<platform::UILabel> tipsLabel_;
  std::weak_ptr<QKQRCodeScanViewDelegate> delegate_;
};
