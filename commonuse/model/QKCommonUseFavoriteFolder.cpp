/*
 * Turns one server dictionary into a favourite folder, filling in a localised name when the server
 * sent none.
 */
#include "commonuse/model/QKCommonUseFavoriteFolder.h"

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"

std::shared_ptr<QKCommonUseFavoriteFolder> QKCommonUseFavoriteFolder::folderWithDictionary(
    const Json& dictionary) {
  if (!dictionary.is_object()) return nullptr;
  auto folder = std::make_shared<QKCommonUseFavoriteFolder>();
  if (qk_containsObjectForKey(dictionary, "favorite_id")) {
    folder->favoriteId = qk_stringValueForKey(dictionary, "favorite_id");
  }
  folder->amount = qk_integerValueForKey(dictionary, "amount");
  // Only the absence of the key counts: a "name" of null gives a folder that is not the default
  // and has no name.
  folder->defaultFolder = !qk_containsObjectForKey(dictionary, "name");
  if (folder->defaultFolder) {
    folder->name = QKUnity::getLocalizedString(std::string(kDefaultFolderNameKey));
  } else if (dictionary["name"].is_string()) {
    folder->name = dictionary["name"].get<std::string>();
  }
  return folder;
}
