#include "ui/widgets/QKCalendarCollectionViewFlowLayout.h"

#include <cmath>

#include "platform/runtime/ClassBuilder.h"

QKCalendarCollectionViewFlowLayout::QKCalendarCollectionViewFlowLayout() {
  minimumInteritemSpacing = 0;
  minimumLineSpacing = 0;
  sectionInset = {};
}

std::vector<platform::CGRect> QKCalendarCollectionViewFlowLayout::alignedFrames(
    std::vector<platform::CGRect> frames,
    platform::CGFloat contentWidth) {
  for (size_t i = 1; i < frames.size(); ++i) {
    platform::CGFloat x = std::trunc(frames[i - 1].maxX());
    if (x + frames[i].width() < contentWidth) frames[i].origin.x = x;
  }
  return frames;
}

std::vector<double> QKCalendarCollectionViewFlowLayout::columnWidths(double width) {
  std::vector<double> widths;
  double remaining = width;
  for (int k = 7; k >= 1; --k) {
    float twice = static_cast<float>(remaining / k * 2);
    double w = std::round(twice) / 2.0;  // ties away from zero
    widths.push_back(w);
    remaining -= w;
  }
  return widths;
}
