/*
 * Keeps one state object per screen and uses it to show, rebuild or remove a placeholder view
 * according to what the screen's data source and delegate answer. The work happens in
 * qk_reloadEmptySet: it decides whether to show, fills the view from the source, lays it out and
 * then tells the delegate. Removal goes through invalidateEmptySet, which the setters also call,
 * so that the delegate in place at that moment hears of it. The view is made lazily and kept
 * across rebuilds until it is invalidated or replaced.
 */
#include "ui/screens/QKEmptySet.h"

#include <utility>

#include "platform/runtime/AssociatedObjects.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIGestureRecognizer.h"

using platform::UIViewController;

namespace {

// The per-screen state, kept as one associated object of the screen.
class QKEmptySetState : public platform::Object {
  QK_OBJECT(QKEmptySetState)

 public:
  // Weak, so a source or delegate that goes away simply reads as null at the next lookup; the
  // screen does not keep either alive.
  std::weak_ptr<QKEmptySetDataSource> dataSource;
  std::weak_ptr<QKEmptySetDelegate> delegate;
  bool hadDataSource = false;
  // Owned here, not just by the superview, so a rebuild can take the view out of its container and
  // put the same one back.
  std::shared_ptr<QKEmptySetView> view;
};

// Only the address serves as the key; the value is not read.
const char kEmptySetStateKey = 0;

// With make false a screen that has no state yields null and stays untouched, so plain queries
// create nothing. With make true the result is not null.
std::shared_ptr<QKEmptySetState> emptySetState(const UIViewController& vc, bool make) {
  auto value = platform::getAssociatedObject(vc, &kEmptySetStateKey);
  auto existing = std::dynamic_pointer_cast<QKEmptySetState>(value.object());
  if (existing || !make) return existing;
  auto made = std::make_shared<QKEmptySetState>();
  platform::setAssociatedObject(vc, &kEmptySetStateKey, platform::Value(platform::ObjectPtr(made)));
  return made;
}

void invalidateEmptySet(UIViewController& vc) {
  auto s = emptySetState(vc, false);
  // Locked once up front, so the same delegate stays alive through both calls even if its owner
  // lets go in between.
  auto delegate = s ? s->delegate.lock() : nullptr;
  if (delegate) delegate->emptySetWillDisappear(vc);
  if (!s || !s->view) return;
  // Moving the pointer out empties the state first: by the time emptySetDidDisappear runs the
  // screen already counts as having no empty view, and the next reload makes a new one.
  auto view = std::move(s->view);
  view->prepareForReuse();
  view->removeFromSuperview();
  if (delegate) delegate->emptySetDidDisappear(vc);
}

}  // namespace

std::shared_ptr<QKEmptySetDataSource> qk_emptySetDataSource(const UIViewController& vc) {
  auto s = emptySetState(vc, false);
  return s ? s->dataSource.lock() : nullptr;
}

void qk_setEmptySetDataSource(UIViewController& vc,
                              const std::shared_ptr<QKEmptySetDataSource>& dataSource) {
  // Swapping one live source for another leaves the shown view in place until the next reload.
  if (!dataSource || !qk_emptySetDataSource(vc)) invalidateEmptySet(vc);
  emptySetState(vc, true)->dataSource = dataSource;
}

std::shared_ptr<QKEmptySetDelegate> qk_emptySetDelegate(const UIViewController& vc) {
  auto s = emptySetState(vc, false);
  return s ? s->delegate.lock() : nullptr;
}

void qk_setEmptySetDelegate(UIViewController& vc,
                            const std::shared_ptr<QKEmptySetDelegate>& delegate) {
  // Comes before the assignment, since after it the old delegate could no longer be told that the
  // view goes.
  if (!delegate) invalidateEmptySet(vc);
  emptySetState(vc, true)->delegate = delegate;
}

bool qk_isEmptySetVisible(const UIViewController& vc) {
  auto s = emptySetState(vc, false);
  // A view that was made but never shown is still hidden, so asking for it through qk_emptySetView
  // does not make it count as visible.
  return s && s->view && !s->view->isHidden();
}

std::shared_ptr<QKEmptySetView> qk_emptySetView(UIViewController& vc) {
  auto s = emptySetState(vc, true);
  if (s->view) return s->view;
  auto view = std::make_shared<QKEmptySetView>();
  view->setBackgroundColor(platform::UIColor::clearColor());
  view->setHidden(true);
  // The screen's state owns the view and the view owns these handlers, so a strong capture of the
  // screen would form a cycle and keep both alive.
  std::weak_ptr<UIViewController> weak = vc.sharedAs<UIViewController>();
  view->setButtonTapedBlock([weak](platform::UIButton& button) {
    auto screen = weak.lock();
    if (!screen) return;
    // Looked up at the time of the tap, so a delegate set after the view was made still gets it.
    if (auto delegate = qk_emptySetDelegate(*screen))
      delegate->emptySetDidTapButton(*screen, button);
  });
  std::weak_ptr<QKEmptySetView> weakView = view;
  auto tap = std::make_shared<platform::UITapGestureRecognizer>();
  tap->addTarget(vc.sharedAs<UIViewController>(), [weak, weakView](platform::UIGestureRecognizer&) {
    auto screen = weak.lock();
    auto tapped = weakView.lock();
    if (!screen || !tapped) return;
    if (auto delegate = qk_emptySetDelegate(*screen))
      delegate->emptySetDidTapView(*screen, *tapped);
  });
  view->setTapGesture(tap);
  view->addGestureRecognizer(tap);
  s->view = view;
  return view;
}

void qk_setEmptySetView(UIViewController& vc, std::shared_ptr<QKEmptySetView> view) {
  emptySetState(vc, true)->view = std::move(view);
}

void qk_reloadEmptySet(UIViewController& vc) {
  auto source = qk_emptySetDataSource(vc);
  // Without a live source nothing is decided: a view already shown stays as it is.
  if (!source) return;
  auto delegate = qk_emptySetDelegate(vc);
  bool display = delegate ? delegate->emptySetShouldDisplay(vc).value_or(true) : true;
  // The defaults differ: an unanswered display counts as yes, an unanswered empty as no. A source
  // that answers nothing therefore never gets a view.
  bool empty = source->isEmptyForEmptySet(vc).value_or(false);
  if (!(display && empty)) {
    // The check keeps the delegate from hearing of a disappearance when nothing was on screen.
    if (qk_isEmptySetVisible(vc)) invalidateEmptySet(vc);
    return;
  }
  // Sent on each reload that ends in showing, including a rebuild of a view already visible.
  if (delegate) delegate->emptySetWillAppear(vc);
  auto view = qk_emptySetView(vc);
  view->setContentInsets(source->contentInsetsForEmptySet(vc).value_or(platform::UIEdgeInsets{}));
  view->setFadeInOnDisplay(delegate ? delegate->emptySetShouldFadeIn(vc).value_or(true) : true);

  // Adding the view again puts it above the container's other subviews, and moves it if the source
  // now names another container.
  if (view->superview()) view->removeFromSuperview();
  auto container = source->attechedContainerViewForEmptySet(vc);
  if (!container) container = vc.view();
  container->addSubview(view);

  // Has to come before the elements are set, so that nothing from the previous round, such as a
  // button image, survives into this one.
  view->prepareForReuse();
  // A custom view excludes the standard elements, and the source is not even asked for them. The
  // offset and background further down apply to both kinds.
  if (auto custom = source->customViewForEmptySet(vc)) {
    view->setCustomView(std::move(custom));
  } else {
    auto title = source->titleForEmptySet(vc);
    auto detail = source->descriptionForEmptySet(vc);
    auto buttonImage = source->buttonImageForEmptySet(vc, platform::UIControlStateNormal);
    auto buttonTitle = source->buttonTitleForEmptySet(vc, platform::UIControlStateNormal);
    auto image = source->imageForEmptySet(vc);
    view->setVerticalSpace(source->spaceHeightForEmptySet(vc).value_or(0));
    if (image) view->imageView()->setImage(image);
    if (title) view->titleLabel()->setAttributedText(title);
    if (title || view->canShowTitle()) {
      auto font = source->titleLabelFontForEmptySet(vc);
      view->titleLabel()->setFont(font ? font : platform::UIFont::systemFontOfSize(16));
      view->titleLabel()->setTextColor(
          source->titleLabelTextColorForEmptySet(vc).value_or(platform::UIColor::blackColor()));
    }
    if (detail) view->detailLabel()->setAttributedText(detail);
    if (detail || view->canShowDetail()) {
      auto font = source->descriptionLabelFontForEmptySet(vc);
      view->detailLabel()->setFont(font ? font : platform::UIFont::systemFontOfSize(16));
      view->detailLabel()->setTextColor(source->descriptionLabelTextColorForEmptySet(vc).value_or(
          platform::UIColor::colorWithWhite(0.5)));
    }
    // An image wins over a title. The title is then not put on the button, and neither are the
    // background images.
    if (buttonImage) {
      view->button()->setImage(buttonImage, platform::UIControlStateNormal);
      view->button()->setImage(
          source->buttonImageForEmptySet(vc, platform::UIControlStateHighlighted),
          platform::UIControlStateHighlighted);
    } else if (buttonTitle) {
      auto& button = view->button();
      button->titleLabel()->setNumberOfLines(
          static_cast<int>(source->numberOfLinesForButtonTitleLabel(vc).value_or(1)));
      button->setAttributedTitle(buttonTitle, platform::UIControlStateNormal);
      button->setAttributedTitle(
          source->buttonTitleForEmptySet(vc, platform::UIControlStateHighlighted),
          platform::UIControlStateHighlighted);
      button->setBackgroundImage(
          source->buttonBackgroundImageForEmptySet(vc, platform::UIControlStateNormal),
          platform::UIControlStateNormal);
      button->setBackgroundImage(
          source->buttonBackgroundImageForEmptySet(vc, platform::UIControlStateHighlighted),
          platform::UIControlStateHighlighted);
    }
  }
  view->setVerticalOffset(source->verticalOffsetForEmptySet(vc).value_or(0));
  view->contentView()->setBackgroundColor(
      source->backgroundColorForEmptySet(vc).value_or(platform::UIColor::clearColor()));
  view->setHidden(false);
  view->setClipsToBounds(true);
  view->setUserInteractionEnabled(delegate ? delegate->emptySetShouldAllowTouch(vc).value_or(true)
                                           : true);
  // Runs once the elements, spacing and offset are known. The forced layout after it gives the
  // views their final frames before the delegate is told.
  view->setupConstraints();
  view->setNeedsLayout();
  view->layoutIfNeeded();

  bool animate = delegate ? delegate->emptySetShouldAnimateImageView(vc).value_or(false) : false;
  if (view->hasImageView()) {
    auto& layer = view->imageView()->layer();
    // The source is asked for an animation only when the delegate wants one. If it then returns
    // null, an animation already running is left alone; only a refusal by the delegate removes it.
    auto animation = animate ? source->imageAnimationForEmptySet(vc) : nullptr;
    if (animation) {
      layer.addAnimation(animation, kQKEmptySetImageAnimationKey);
    } else if (!animate) {
      layer.removeAnimationForKey(kQKEmptySetImageAnimationKey);
    }
  }
  if (delegate) delegate->emptySetDidAppear(vc);
}
