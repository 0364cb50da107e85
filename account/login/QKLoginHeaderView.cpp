/*
 * Builds both modes of the header once, as two sibling containers, and then only switches which
 * one is hidden. Scrolling comes in through setOffsetY, which turns the offset into a factor k
 * from 1 (open) to 0 (collapsed), applies it as alpha, scale and font size, and stores the offset
 * in containerTop_. The layout pass reads containerTop_ to push the content down. The frame height
 * set by setNormalType decides how much scrolling a full collapse takes.
 */
#include "account/login/QKLoginHeaderView.h"

#include <algorithm>

#include "app/config/QKAppStyle.h"
#include "app/config/QKCustom.h"
#include "app/config/QKLocalizedImage.h"
#include "app/framework/QKMEdition.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIStatusBar.h"

QK_CLASS(QKLoginHeaderView, platform::UIView);

namespace {

constexpr double kPersonHeight = 236;
constexpr double kCompanyHeight = 168;
constexpr double kTitleImageGap = 13;
constexpr double kSubtitleGap = 5;

// Sets the two diagonal terms only, so the result scales evenly and does not move or turn the
// view.
platform::CGAffineTransform scale(double k) {
  platform::CGAffineTransform t;
  t.a = k;
  t.d = k;
  return t;
}

}  // namespace

QKLoginHeaderView::QKLoginHeaderView(const platform::CGRect& frame) : platform::UIView(frame) {}

// Use this rather than the constructor alone: until _prepare has run the child views are null, and
// the setters and layoutSubviews dereference them.
std::shared_ptr<QKLoginHeaderView> QKLoginHeaderView::headerWithFrame(const platform::CGRect& frame) {
  auto header = std::make_shared<QKLoginHeaderView>(frame);
  header->_prepare();
  return header;
}

std::shared_ptr<platform::UIImageView> QKLoginHeaderView::personTitleImageViewVersionPublic() {
  auto view = std::make_shared<platform::UIImageView>(
      qk_imageWithLocalizedName(std::string("qk_launch_screen_title")));
  // Without a config the picker answers false and the title stays visible.
  qk_setHiddenPicker(*view, [](const std::shared_ptr<QKCustomConfig>& config) {
    return config && config->isSloganAtLoginPageHidden();
  });
  return view;
}

std::shared_ptr<platform::UIImageView> QKLoginHeaderView::personTitleImageViewVersionPrivate() {
  auto view = std::make_shared<platform::UIImageView>(
      qk_imageWithLocalizedName(std::string("qk_launch_screen_title")));
  view->setHidden(true);
  return view;
}

void QKLoginHeaderView::_prepare() {
  containerView_ = std::make_shared<platform::UIView>();
  personContainer_ = std::make_shared<platform::UIView>();
  personCenterView_ = std::make_shared<platform::UIView>();
  personLogoImageView_ = std::make_shared<platform::UIImageView>();
  personLogoImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  personLogoImageView_->setClipsToBounds(true);
  // The picker sets the image on the view only. logoImage() keeps returning what setLogoImage was
  // last given, and null before that.
  qk_setImagePicker(*personLogoImageView_, [](const std::shared_ptr<QKCustomConfig>& config) {
    if (config && config->isLoginPageLogoLocalizable())
      return qk_imageWithLocalizedName(std::string("qk_launch_screen_logo"));
    return platform::UIImage::imageNamed("qk_launch_screen_logo");
  });
  // Each edition other than VersionPublic gets the hidden variant.
  personTitleImageView_ = qkm_edition() == QKMEdition::VersionPublic
                              ? personTitleImageViewVersionPublic()
                              : personTitleImageViewVersionPrivate();
  companyContainer_ = std::make_shared<platform::UIView>();
  companyTitleLabel_ = QKAppStyle::loginTitleStyleLabel();
  companyTitleLabel_->setText(QKUnity::getLocalizedString("enterprise login"));
  companySubTitleLabel_ = QKAppStyle::loginSubTitleStyleLabel();
  companySubTitleLabel_->setTextAlignment(platform::NSTextAlignment::kCenter);
  companySubTitleLabel_->setText(QKUnity::getLocalizedString("contact admin"));
  companySubTitleLabel_->setNumberOfLines(2);

  addSubview(containerView_);
  containerView_->addSubview(personContainer_);
  personContainer_->addSubview(personCenterView_);
  personCenterView_->addSubview(personLogoImageView_);
  personCenterView_->addSubview(personTitleImageView_);
  containerView_->addSubview(companyContainer_);
  companyContainer_->addSubview(companyTitleLabel_);
  companyContainer_->addSubview(companySubTitleLabel_);
  // Must come last: it touches both containers, and it gives the header its height whatever height
  // the caller's frame had.
  setNormalType(true);
}

double QKLoginHeaderView::statusBarHeight() {
  if (platform::isStatusBarHidden()) {
    // A hidden bar gives no useful frame to measure, so a fixed height keeps the same room free at
    // the top.
    return isIphoneXSeries(platform::UIDevice::currentDevice()) ? 44 : 20;
  }
  return platform::statusBarFrame().size.height;
}

double QKLoginHeaderView::minHeihgt() const {
  return statusBarHeight() + 64;
}

// Changing the height also changes the collapse distance. With a 20-point status bar the minimum
// is 84, so person mode collapses over 236 - 84 = 152 points and company mode over 168 - 84 = 84.
void QKLoginHeaderView::setNormalType(bool normalType) {
  normalType_ = normalType;
  personContainer_->setHidden(!normalType);
  companyContainer_->setHidden(normalType);
  auto f = frame();
  f.size.height = normalType ? kPersonHeight : kCompanyHeight;
  setFrame(f);
  setNeedsLayout();
}

void QKLoginHeaderView::setLogoImage(std::shared_ptr<platform::UIImage> image) {
  // Copied before the move on the next line, which leaves the parameter empty.
  logoImage_ = image;
  personLogoImageView_->setImage(std::move(image));
  setNeedsLayout();
}

void QKLoginHeaderView::setTitleImage(std::shared_ptr<platform::UIImage> image) {
  personTitleImageView_->setImage(std::move(image));
  setNeedsLayout();
}

void QKLoginHeaderView::setOffsetY(double y) {
  const double height = frame().size.height;
  const double m = minHeihgt();
  if (height - y < m) return;  // past the collapse: keep the last state
  // The test for a positive distance avoids dividing by zero when the header is no taller than its
  // minimum; it then counts as collapsed. For height 236, minimum 84 and y = 76, p is 76 / 152 =
  // 0.5, so k is 0.5, the title image is at half size and the logo at 0.75.
  const double p = std::clamp(height - m > 0 ? y / (height - m) : 1.0, 0.0, 1.0);
  const double k = 1 - p;
  containerTop_ = y;
  personTitleImageView_->setAlpha(k);
  personTitleImageView_->setTransform(scale(k));
  personLogoImageView_->setTransform(scale((k + 1) / 2));
  // Runs from 26 at k = 1 to 17 at k = 0. The exact comparison below works because k is exactly 0
  // at full collapse, which is the only point where the regular font is used.
  const double size = 17 + 9 * k;
  auto font = size == 17 ? platform::UIFont::systemFontOfSize(17)
                         : platform::UIFont::boldSystemFontOfSize(size);
  auto title = companyTitleLabel_;
  platform::UIView::animateWithDuration(0.1, [title, font] { title->setFont(font); });
  // The subtitle stays opaque until k drops below 2/3 and then fades; at k = 0.5 its alpha is
  // 0.75.
  companySubTitleLabel_->setAlpha(std::min(1.5 * k, 1.0));
  companySubTitleLabel_->setTransform(scale(k));
  setNeedsLayout();
}

// Frames stand in for the constraints: they depend on the unscaled sizes
// only, the transforms scale each view about its centre.
void QKLoginHeaderView::layoutSubviews() {
  platform::UIView::layoutSubviews();
  const auto b = bounds();
  // The top moves down by the scrolled distance while the bottom edge stays at the header's. At
  // height 236 and y = 152 the container is 84 high, which leaves 64 below a 20-point status bar.
  containerView_->setFrame({0, containerTop_, b.size.width, std::max(0.0, b.size.height - containerTop_)});
  const double bar = statusBarHeight();
  const auto c = containerView_->bounds();
  const platform::CGRect mode{0, bar, c.size.width, std::max(0.0, c.size.height - bar)};
  personContainer_->setFrame(mode);
  companyContainer_->setFrame(mode);

  const auto logo = personLogoImageView_->sizeThatFits({0, 0});
  const auto titleImage = personTitleImageView_->sizeThatFits({0, 0});
  const double centerWidth = std::max(logo.width, titleImage.width);
  // The title image counts towards the height even while it is hidden, so hiding it does not shift
  // the logo.
  const double centerHeight = logo.height + kTitleImageGap + titleImage.height;
  personCenterView_->setFrame({(mode.size.width - centerWidth) / 2,
                               (mode.size.height - centerHeight) / 2, centerWidth, centerHeight});
  personLogoImageView_->setFrame({(centerWidth - logo.width) / 2, 0, logo.width, logo.height});
  personTitleImageView_->setFrame({(centerWidth - titleImage.width) / 2,
                                   logo.height + kTitleImageGap, titleImage.width,
                                   titleImage.height});

  // The title alone is centred; the subtitle hangs below it and does not push it up.
  const auto title = companyTitleLabel_->sizeThatFits({mode.size.width, 0});
  companyTitleLabel_->setFrame({(mode.size.width - title.width) / 2,
                                (mode.size.height - title.height) / 2, title.width, title.height});
  const double subtitleWidth = std::max(0.0, mode.size.width - 10);
  const auto subtitle = companySubTitleLabel_->sizeThatFits({subtitleWidth, 0});
  companySubTitleLabel_->setFrame({5, companyTitleLabel_->frame().maxY() + kSubtitleGap,
                                   subtitleWidth, subtitle.height});
}
