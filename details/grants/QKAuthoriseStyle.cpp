#include "details/grants/QKAuthoriseStyle.h"

#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

namespace authorise_style {

namespace {
constexpr long kLetterTag = 123456;
constexpr const char* kNoColor = "#f2f2f2";
}  // namespace

std::string firstCharacter(const std::string& text) {
  const std::u16string units = qk_utf8ToUTF16(text);
  if (units.empty()) return "";
  const bool pair = units.size() > 1 && units[0] >= 0xD800 && units[0] < 0xDC00;
  return qk_utf16ToUTF8(units.substr(0, pair ? 2 : 1));
}

void showProfileBadge(platform::UITableViewCell& cell, QKAuthoriseModel& grant, const std::string& name) {
  std::shared_ptr<platform::UILabel> letter;
  for (const auto& view : cell.imageView()->subviews()) {
    auto label = std::dynamic_pointer_cast<platform::UILabel>(view);
    if (label && label->tag() == kLetterTag) letter = label;
  }
  if (!letter) {
    letter = std::make_shared<platform::UILabel>(platform::CGRect{0, 0, 35, 35});
    letter->setTag(kLetterTag);
    letter->setFont(platform::UIFont::systemFontOfSize(20));
    letter->setTextColor(platform::UIColor::whiteColor());
    letter->setTextAlignment(platform::NSTextAlignment::kCenter);
    cell.imageView()->addSubview(letter);
  }
  if (!grant.profile_color || grant.profile_color->empty()) grant.profile_color = kNoColor;
  const auto color = QKUnity::getColor(*grant.profile_color).value_or(rgb(242, 242, 242));
  cell.imageView()->setImage(QKUnity::createImageColor(color, 35, 35));
  letter->setText(firstCharacter(name));
}

}  // namespace authorise_style
