#include "app/wiring/QKNoteFormSources.h"

#include "files/picker/QKCreateItemDataSource.h"
#include "notes/text/QKCreateNoteDataSource.h"

void QKNoteFormSources::installSources() {
  QKCreateItemDataSource::setTextAndNoteDataSourceMaker(&qk_textOrNoteDataSource);
}
