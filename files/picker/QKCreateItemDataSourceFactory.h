#pragma once

#include <memory>
#include <mutex>

#include "files/picker/QKCreateItemDataSource.h"

// Makes the create-item form's data source of a form type for an edition:
// 0 text file, 1 note, 2 folder; none for any other type. The text-file and
// note forms belong to the notes, which sit above this folder: the app
// installs their maker on the one factory, which the form's class
// operations ask. Without a maker those types have no data source.
class QKCreateItemDataSourceFactory {
 public:
  // The notes' maker: the edition's data source of form type 0 or 1
  // (public edition or not), none for another.
  class ItemDataSourceMaker {
   public:
    virtual ~ItemDataSourceMaker() = default;
    virtual std::shared_ptr<QKCreateItemDataSource> dataSourceOfType(long type,
                                                                     bool publicEdition) = 0;
  };

  // The one the app's root made with its hooks and installed, else one
  // made on first use with none (a test that makes no object of its own).
  static QKCreateItemDataSourceFactory& sharedFactory();
  // Answers the one it replaced (nullptr: none was made yet).
  static std::shared_ptr<QKCreateItemDataSourceFactory> installShared(std::shared_ptr<QKCreateItemDataSourceFactory> made);

  std::shared_ptr<QKCreateItemDataSource>
  dataSourceOfType(std::shared_ptr<const QKUserContext> context, long type, bool publicEdition);

  // Answers the maker it replaces (nullptr: none).
  std::shared_ptr<ItemDataSourceMaker> setTextAndNoteDataSourceMaker(
      std::shared_ptr<ItemDataSourceMaker> maker);
  std::shared_ptr<ItemDataSourceMaker> textAndNoteDataSourceMaker();

 private:
  std::mutex makerMutex_;
  std::shared_ptr<ItemDataSourceMaker> textAndNoteMaker_;
};
