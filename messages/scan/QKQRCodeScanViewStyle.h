#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"

// The look of the scan overlay. The same square also limits what the
// camera reads (QKQRCodeScanHelper::cropRectWithPreviewFrame), so the user
// gets exactly what the clear square shows. Main thread only.
class QKQRCodeScanViewStyle : public platform::Object {
  QK_OBJECT(QKQRCodeScanViewStyle)

 public:
  QKQRCodeScanViewStyle();

  bool showCameraRetangle = false;
  bool showTipsLabel = true;
  std::string tipString;
  std::shared_ptr<platform::UIFont> tipFont;
  double tipBackgroudHeight = 34;
  platform::UIColor tipBackgroundColor;
  double ratioForCameraRetangle = 1.0;
  double centerYOffset = 0;
  double horizontalMarginForCameraRetangle = 60;
  platform::UIColor lineColorForCameraRetangle;
  // 0 inside the square, 1 outside it, any other value on its edge.
  long angleStyle = 1;
  // 1 a moving line; 2 and 3 the grid; any other value none.
  long scanViewAnimation = 1;
  platform::UIColor angleColorForCameraRetangle;
  double angleWidthForCameraRetangle = 24;
  double angleHeightForCameraRetangle = 24;
  double angleLineWidthForCameraRetangle = 6;
  std::shared_ptr<platform::UIImage> scanAnimationImage;
  platform::UIColor maskBackgroudColor;

  // The clear square in a view of that size.
  platform::CGRect cameraRetangleInSize(double width, double height) const;
};
