/*
 * Holds the QK_CLASS lines of both option classes and loads the selector's default arrow image at
 * construction.
 */
#include "ui/screens/QKDropdownButtonConfig.h"

#include "platform/runtime/ClassBuilder.h"
#include "ui/screens/QKPopoverMenuControllerConfig.h"

QK_CLASS(QKDropdownButtonConfig, platform::Object);
QK_CLASS(QKPopoverMenuControllerConfig, platform::Object);

QKDropdownButtonConfig::QKDropdownButtonConfig()
    : arrorImage(platform::UIImage::imageNamed("file_dirion_down")) {}
