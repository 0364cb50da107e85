#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/NSAttributedString.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIButton.h"

// One-line per-state setters of buttons and three arrangements of the image
// and title by edge insets. Each setter forwards to the button's own setter
// for its state: normal 0, highlighted 1, disabled 2, selected 4, selected
// and highlighted 5. Where a missing value "keeps" the state's value the
// call does nothing; where it "clears", the state's own value goes. Main
// thread only.

// Title colours; a missing colour keeps.
void qk_setNormalTitleColor(platform::UIButton& button,
                            const std::optional<platform::UIColor>& color);
void qk_setNormalHighlightTitleColor(platform::UIButton& button,
                                     const std::optional<platform::UIColor>& color);
void qk_setHighlightTitleColor(platform::UIButton& button,
                               const std::optional<platform::UIColor>& color);
void qk_setSelectedTitleColor(platform::UIButton& button,
                              const std::optional<platform::UIColor>& color);
void qk_setSelectedHighlightTitleColor(platform::UIButton& button,
                                       const std::optional<platform::UIColor>& color);
void qk_setDisableTitleColor(platform::UIButton& button,
                             const std::optional<platform::UIColor>& color);

// Images; a missing image keeps.
void qk_setNormalImage(platform::UIButton& button, const std::shared_ptr<platform::UIImage>& image);
void qk_setNormalHighlightImage(platform::UIButton& button,
                                const std::shared_ptr<platform::UIImage>& image);
void qk_setHighlightImage(platform::UIButton& button,
                          const std::shared_ptr<platform::UIImage>& image);
void qk_setSelectedImage(platform::UIButton& button,
                         const std::shared_ptr<platform::UIImage>& image);
void qk_setSelectedHighlightImage(platform::UIButton& button,
                                  const std::shared_ptr<platform::UIImage>& image);
void qk_setDisableImage(platform::UIButton& button,
                        const std::shared_ptr<platform::UIImage>& image);

// Background images of 1 x 1 point of the colour, which the button stretches;
// a missing colour keeps.
void qk_setNormalBackgroundColor(platform::UIButton& button,
                                 const std::optional<platform::UIColor>& color);
void qk_setHighlightBackgroundColor(platform::UIButton& button,
                                    const std::optional<platform::UIColor>& color);
void qk_setSelectedBackgroundColor(platform::UIButton& button,
                                   const std::optional<platform::UIColor>& color);
void qk_setDisableBackgroundColor(platform::UIButton& button,
                                  const std::optional<platform::UIColor>& color);

// Background images; a missing image clears.
void qk_setNormalBackgroundImage(platform::UIButton& button,
                                 const std::shared_ptr<platform::UIImage>& image);
void qk_setHighlightBackgroundImage(platform::UIButton& button,
                                    const std::shared_ptr<platform::UIImage>& image);
void qk_setSelectedBackgroundImage(platform::UIButton& button,
                                   const std::shared_ptr<platform::UIImage>& image);
void qk_setDisableBackgroundImage(platform::UIButton& button,
                                  const std::shared_ptr<platform::UIImage>& image);

// Titles; a missing title clears. qk_setTitle is the normal title.
void qk_setTitle(platform::UIButton& button, const std::optional<std::string>& title);
void qk_setNormalTitle(platform::UIButton& button, const std::optional<std::string>& title);
void qk_setHighlightTitle(platform::UIButton& button, const std::optional<std::string>& title);
void qk_setSelectedTitle(platform::UIButton& button, const std::optional<std::string>& title);
void qk_setDisableTitle(platform::UIButton& button, const std::optional<std::string>& title);

// Attributed titles; a missing title keeps. qk_setAttributedTitle is the
// normal one.
void qk_setAttributedTitle(platform::UIButton& button,
                           const std::shared_ptr<platform::NSAttributedString>& title);
void qk_setNormalAttributedTitle(platform::UIButton& button,
                                 const std::shared_ptr<platform::NSAttributedString>& title);
void qk_setHighlightAttributedTitle(platform::UIButton& button,
                                    const std::shared_ptr<platform::NSAttributedString>& title);
void qk_setSelectedAttributedTitle(platform::UIButton& button,
                                   const std::shared_ptr<platform::NSAttributedString>& title);
void qk_setDisableAttributedTitle(platform::UIButton& button,
                                  const std::shared_ptr<platform::NSAttributedString>& title);

// The title label's font, for every state; a missing font keeps.
void qk_setTitleFont(platform::UIButton& button, const std::shared_ptr<platform::UIFont>& font);

// The image above the title with `space` between them, both centred, by
// edge insets made from the frames of the moment: call it once the button
// has its image, title and size (and has been laid out). The title is
// measured on one line in the title label's font, no higher than the
// label's frame. Space 6 unless given.
void qk_centerImageAndTitle(platform::UIButton& button, float space);
void qk_centerImageAndTitle(platform::UIButton& button);
// The image left of the title with `space` between them, the pair centred.
// Space 6 unless given.
void qk_lineImageAndTitleWithSpace(platform::UIButton& button, platform::CGFloat space);
void qk_lineImageAndTitle(platform::UIButton& button);
// The pair aligned left, the image `leftMargin` in, the title `space / 2`
// after it.
void qk_lineImageAndTitleWithSpace(platform::UIButton& button,
                                   platform::CGFloat space,
                                   platform::CGFloat leftMargin);
