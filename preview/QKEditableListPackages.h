#pragma once

#include <memory>

#include "files/model/QKFileListModel.h"

// What the editable lists' data sources do with archives, beside the
// preview service they open them through.

// An item at the top level of the shared-in space: path type "share_in"
// and a path of one slash and one name.
bool packageAtRootPathOfShareOutNode(const QKFileListModel& file);

// Opens the archive through the preview service, with its parent folder
// (none at the top of the shared-in space); a failure's message is shown
// as a toast. Nothing happens without a file or a registered service.
void openPackage(const std::shared_ptr<QKFileListModel>& file);
