/*
 * Fills in the overlay's default look and works out where its clear square lies in a view of a
 * given size.
 */
#include "messages/scan/QKQRCodeScanViewStyle.h"

#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKQRCodeScanViewStyle, platform::Object);

namespace {
platform::UIColor qrScanBlue() { return platform::UIColor::colorWithRed(81 / 255.0, 193 / 255.0, 252 / 255.0); }
}  // namespace

QKQRCodeScanViewStyle::QKQRCodeScanViewStyle()
    : tipString(QKUnity::getLocalizedString("Put QR Code within frame to scan")),
      tipFont(platform::UIFont::systemFontOfSize(14)),
      tipBackgroundColor(platform::UIColor::colorWithWhite(0, 0.4)),
      lineColorForCameraRetangle(qrScanBlue()),
      angleColorForCameraRetangle(qrScanBlue()),
      scanAnimationImage(platform::UIImage::imageNamed("qk_qrscan_line")),
      maskBackgroudColor(platform::UIColor::colorWithWhite(0, 0.5)) {}

// The side margins fix the width, the ratio (width over height) then gives the height, and a
// positive offset moves the square up. With the defaults a 375 by 667 view gives x 60, y 206 and
// 255 by 255.
platform::CGRect QKQRCodeScanViewStyle::cameraRetangleInSize(double width, double height) const {
  const double m = horizontalMarginForCameraRetangle;
  const double w = width - 2 * m;
  const double h = w / ratioForCameraRetangle;
  const double t = (height - h) / 2 - centerYOffset;
  return platform::CGRect(m, t, w, h);
}
