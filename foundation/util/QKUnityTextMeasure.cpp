/*
 * Chooses the height of a file name label from how far the wrapped text outgrows a single line.
 */
#include <limits>

#include "foundation/util/QKUnity.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"

platform::CGFloat QKUnity::fileNameFontHeight(const std::string& text,
                                              platform::CGFloat fontSize,
                                              platform::CGFloat labelWidth,
                                              platform::CGFloat lineHeight) {
  platform::NSAttributes attributes;
  attributes.font = platform::UIFont::systemFontOfSize(fontSize);
  // The height is left practically unlimited, so only wrapping at labelWidth decides it.
  const platform::CGRect rect =
      platform::boundingRectWithSize(text, {labelWidth, std::numeric_limits<float>::max()},
                                     platform::NSStringDrawingUsesLineFragmentOrigin, attributes);
  const platform::CGFloat extra = rect.height() - lineHeight;
  // The larger excess is tested first. With a lineHeight of 20, a text 65 high gives 60, one 45
  // high gives 40, and one 40 high, exactly one line over, gives 18.
  if (extra >= 41) return 3 * lineHeight;
  if (extra > lineHeight) return 2 * lineHeight;
  return lineHeight - 2;
}
