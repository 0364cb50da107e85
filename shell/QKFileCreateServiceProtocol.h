#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"

class QKFileListModel;

// The actions of the home screen's create menu, by the name
// "QKFileCreateServiceProtocol": one shared service per edition.
class QKFileCreateServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKFileCreateServiceProtocol)

 public:
  // The menu's create types.
  enum : long {
    kAlbumPicture = 0,
    kAlbumVideo = 1,
    kCameraPhoto = 2,
    kUploadFiles = 3,
    kNewFolder = 4,
    kNewNote = 5,
    kNewText = 6,
    kFolderFromTemplete = 7,
  };
  // Runs the type's action for the folder (or none); other types do nothing.
  virtual void createFileItemWithType(long type, const std::shared_ptr<QKFileListModel>& target) = 0;
};
