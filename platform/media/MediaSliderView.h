#pragma once

#include <memory>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIView.h"

namespace platform {

// What a slider reports, each with its value from 0 to 1.
class MediaSliderViewDelegate {
 public:
  virtual ~MediaSliderViewDelegate() = default;
  virtual void sliderTouchBegan(float value) = 0;
  virtual void sliderValueChanged(float value) = 0;
  virtual void sliderTouchEnded(float value) = 0;
  virtual void sliderTapped(float value) = 0;
};

// A seek bar: the played part, the buffered part behind it, the rest, and a
// thumb. A drag reports began, changed and ended (and which way it goes); a
// tap reports where it fell.
class MediaSliderView : public UIView {
  QK_OBJECT(MediaSliderView)

 public:
  MediaSliderView();

  float value() const { return value_; }
  void setValue(float value);
  float bufferValue() const { return bufferValue_; }
  void setBufferValue(float value);
  bool isdragging() const { return dragging_; }
  void setIsdragging(bool dragging) { dragging_ = dragging; }
  bool isForward() const { return forward_; }

  void setMaximumTrackTintColor(UIColor color) { maximumTrack_ = color; }
  void setMinimumTrackTintColor(UIColor color) { minimumTrack_ = color; }
  void setBufferTrackTintColor(UIColor color) { bufferTrack_ = color; }
  void setThumbImage(std::shared_ptr<UIImage> image) { thumb_ = std::move(image); }
  const std::shared_ptr<UIImage>& thumbImage() const { return thumb_; }
  void setSliderHeight(CGFloat height) { sliderHeight_ = height; }
  CGFloat sliderHeight() const { return sliderHeight_; }

  // Held weakly.
  void setDelegate(std::weak_ptr<MediaSliderViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // The value under a point of the view.
  float valueAtPoint(const CGPoint& point) const;
  // A finger's drag and tap, as the recognisers report them.
  void dragBegan(const CGPoint& point);
  void dragMoved(const CGPoint& point);
  void dragEnded(const CGPoint& point);
  void tapped(const CGPoint& point);

  void drawRect(const CGRect& rect) const override;

 protected:
  std::string describeSelf() const override;

 private:
  void installGestures();

  float value_ = 0;
  float bufferValue_ = 0;
  bool dragging_ = false;
  bool forward_ = true;
  bool gesturesInstalled_ = false;
  UIColor maximumTrack_ = UIColor::colorWithWhite(0.5, 0.8);
  UIColor minimumTrack_ = UIColor::whiteColor();
  UIColor bufferTrack_ = UIColor::colorWithWhite(1, 0.5);
  std::shared_ptr<UIImage> thumb_;
  CGFloat sliderHeight_ = 2;
  std::weak_ptr<MediaSliderViewDelegate> delegate_;
};

}  // namespace platform
