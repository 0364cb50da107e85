/*
 * Turns a form type and an edition flag into a data source. Folder forms are built here with the
 * user context, while text-file and note forms are passed to the installed maker, which gets the
 * type and edition but not the context. The mutex guards only the maker pointer, not the making.
 */
#include "files/picker/QKCreateItemDataSourceFactory.h"

#include <utility>

#include "files/picker/QKCreateFolderDataSource.h"
#include "files/picker/QKCreateItemViewControllerProtocol.h"
#include "platform/foundation/InstalledInstance.h"

QKCreateItemDataSourceFactory& QKCreateItemDataSourceFactory::sharedFactory() { return platform::installedInstanceOf<QKCreateItemDataSourceFactory>().get(); }

std::shared_ptr<QKCreateItemDataSourceFactory> QKCreateItemDataSourceFactory::installShared(std::shared_ptr<QKCreateItemDataSourceFactory> made) {
  return platform::installedInstanceOf<QKCreateItemDataSourceFactory>().install(std::move(made));
}

std::shared_ptr<QKCreateItemDataSource> QKCreateItemDataSourceFactory::dataSourceOfType(
    std::shared_ptr<const QKUserContext> context,
    long type,
    bool publicEdition) {
  switch (type) {
    case QKCreateItemViewControllerProtocol::kTextFileForm:
    case QKCreateItemViewControllerProtocol::kNoteForm: {
      // This copy keeps the maker alive if another thread replaces it meanwhile. The lock is
      // already released, so a maker may call back into the factory without a deadlock.
      std::shared_ptr<ItemDataSourceMaker> maker = textAndNoteDataSourceMaker();
      return maker ? maker->dataSourceOfType(type, publicEdition) : nullptr;
    }
    case QKCreateItemViewControllerProtocol::kFolderForm:
      if (publicEdition)
        return std::make_shared<QKCreateFolderDataSourceVersionPublic>(std::move(context));
      return std::make_shared<QKCreateFolderDataSourceVersionPrivate>(std::move(context));
    default:
      return nullptr;
  }
}

std::shared_ptr<QKCreateItemDataSourceFactory::ItemDataSourceMaker>
QKCreateItemDataSourceFactory::setTextAndNoteDataSourceMaker(
    std::shared_ptr<ItemDataSourceMaker> maker) {
  std::lock_guard lock(makerMutex_);
  // The old maker leaves with the return value, so if this was its last owner it is destroyed in
  // the caller, outside the lock.
  return std::exchange(textAndNoteMaker_, std::move(maker));
}

std::shared_ptr<QKCreateItemDataSourceFactory::ItemDataSourceMaker>
QKCreateItemDataSourceFactory::textAndNoteDataSourceMaker() {
  std::lock_guard lock(makerMutex_);
  return textAndNoteMaker_;
}
