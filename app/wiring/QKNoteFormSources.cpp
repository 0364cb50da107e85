#include "app/wiring/QKNoteFormSources.h"

#include <memory>

#include "files/picker/QKCreateItemDataSource.h"
#include "notes/text/QKCreateNoteDataSource.h"

void QKNoteFormSources::installSources() {
  QKCreateItemDataSource::setTextAndNoteDataSourceMaker(
      std::make_shared<QKTextAndNoteDataSourceMaker>());
}
