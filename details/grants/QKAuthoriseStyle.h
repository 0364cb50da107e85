#pragma once

#include <string>

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/UITableViewCell.h"
#include "server/api/QKAuthoriseModel.h"

// What the grant screens share of their look: localised texts, colours
// given in 0 to 255, and the round profile badge of a grantee.
namespace authorise_style {

inline std::string grantText(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

inline platform::UIColor rgb(int red, int green, int blue, double alpha = 1) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

// The separator lines of the rows.
inline platform::UIColor lineColor() {
  return rgb(198, 205, 215, 0.4);
}

// The first character of a text (a surrogate pair whole); "" for none.
std::string firstCharacter(const std::string& text);

// Makes the cell's image view show the badge: a 35-point disc of the
// grantee's profile colour ("#f2f2f2", written into the record, when it has
// none) with the first character of the name in white. The letter label is
// made once per cell.
void showProfileBadge(platform::UITableViewCell& cell, QKAuthoriseModel& grant, const std::string& name);

}  // namespace authorise_style
