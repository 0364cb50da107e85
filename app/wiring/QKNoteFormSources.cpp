/*
 * Gives the create-item factory one shared maker, through which text and note data sources are
 * made.
 */
#include "app/wiring/QKNoteFormSources.h"

#include <memory>

#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "notes/text/QKCreateNoteDataSource.h"

void QKNoteFormSources::installSources(QKCreateItemDataSourceFactory& factory) {
  factory.setTextAndNoteDataSourceMaker(std::make_shared<QKTextAndNoteDataSourceMaker>());
}
