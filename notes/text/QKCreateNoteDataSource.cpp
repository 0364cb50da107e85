/*
 * Builds the two-section form that collects a name and a folder for a new note or text file, then
 * hands both to an editor; no file is made here. The maker picks the class by form type and
 * edition, and that class supplies the header id, editor protocol and extension that the shared
 * base works with. A create tap runs createItemAskingServer, which ends in openEditorWithName at
 * once or after the server's answer. The name lives in the cached name cell, while the folder is
 * read from targetDirFileModel() when it is needed.
 */
#include "notes/text/QKCreateNoteDataSource.h"

#include <chrono>

#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/picker/QKCreateItemSectionHeaderView.h"
#include "files/picker/QKCreateItemViewControllerProtocol.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "notes/note/QKNoteProtocols.h"
#include "notes/text/QKTextProtocols.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKCreateDocumentDataSource, QKCreateItemDataSource);
QK_CLASS(QKCreateNoteDataSource, QKCreateDocumentDataSource);
QK_CLASS(QKCreateNoteDataSourceVersionPublic, QKCreateNoteDataSource);
QK_CLASS(QKCreateNoteDataSourceVersionPrivate, QKCreateNoteDataSource);
QK_CLASS(QKCreateTextDataSource, QKCreateDocumentDataSource);
QK_CLASS(QKCreateTextDataSourceVersionPublic, QKCreateTextDataSource);
QK_CLASS(QKCreateTextDataSourceVersionPrivate, QKCreateTextDataSource);

namespace {
std::string documentFormText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
}  // namespace

// The edition matters only for createItem. For example, kNoteForm with publicEdition false gives
// the private note class, which asks the server about the name, while the public one goes straight
// to the editor.
std::shared_ptr<QKCreateItemDataSource> QKTextAndNoteDataSourceMaker::dataSourceOfType(
    long type,
    bool publicEdition) {
  if (type == QKCreateItemViewControllerProtocol::kTextFileForm) {
    if (publicEdition) return std::make_shared<QKCreateTextDataSourceVersionPublic>();
    return std::make_shared<QKCreateTextDataSourceVersionPrivate>();
  }
  if (type == QKCreateItemViewControllerProtocol::kNoteForm) {
    if (publicEdition) return std::make_shared<QKCreateNoteDataSourceVersionPublic>();
    return std::make_shared<QKCreateNoteDataSourceVersionPrivate>();
  }
  // A type that is neither form gives null, so the caller has to check the result.
  return nullptr;
}

std::optional<std::string> QKCreateNoteDataSource::navigationBarTitle() { return documentFormText("New Notes"); }
std::optional<std::string> QKCreateTextDataSource::navigationBarTitle() { return documentFormText("New Text"); }

// The cell is kept in a member instead of being dequeued, so typed text survives a table reload
// and createItemAskingServer reads the very field the user edited.
const std::shared_ptr<QKCreateItemEditTextTableViewCell>& QKCreateDocumentDataSource::noteNameInputCell() {
  if (!noteNameInputCell_) {
    noteNameInputCell_ = std::make_shared<QKCreateItemEditTextTableViewCell>();
    noteNameInputCell_->setPlaceholder(documentFormText(kNamePlaceholderKey));
    // The pattern gives 14 digits from year down to second, so preset names sort by time. No
    // extension is included.
    noteNameInputCell_->setText(qk_stringWithFormat(std::chrono::system_clock::now(), "yyyyMMddHHmmss"));
  }
  return noteNameInputCell_;
}

void QKCreateDocumentDataSource::setUpTableView(const std::shared_ptr<platform::UITableView>& table) {
  QKCreateItemDataSource::setUpTableView(table);
  // Registered under the same id that tableViewViewForHeaderInSection dequeues with; the two must
  // stay equal.
  if (table) table->registerClassForHeaderFooterViewReuseIdentifier<QKCreateItemSectionHeaderView>(headerReuseIdentifier());
}

// The counts must agree with tableViewCellForRowAtIndexPath: one name row in section 0, one row
// per location cell in section 1.
long QKCreateDocumentDataSource::tableViewNumberOfRowsInSection(platform::UITableView&, long section) {
  if (section == 0) return 1;
  if (section == 1) return static_cast<long>(targetDirCellArray().size());
  return 0;
}

std::shared_ptr<platform::UITableViewCell> QKCreateDocumentDataSource::tableViewCellForRowAtIndexPath(
    platform::UITableView& table, const platform::NSIndexPath& path) {
  std::shared_ptr<platform::UITableViewCell> cell;
  if (path.section == 0) cell = noteNameInputCell();
  if (path.section == 1) cell = locationCellAt(path.row);
  // A table view does not accept a missing cell, and addSeparatorLines is given a dereferenced
  // one, so a blank cell stands in.
  if (!cell) cell = std::make_shared<platform::UITableViewCell>();
  addSeparatorLines(table, *cell, path);
  return cell;
}

std::shared_ptr<platform::UIView> QKCreateDocumentDataSource::tableViewViewForHeaderInSection(
    platform::UITableView& table, long section) {
  auto header = std::dynamic_pointer_cast<QKCreateItemSectionHeaderView>(
      table.dequeueReusableHeaderFooterViewWithIdentifier(headerReuseIdentifier()));
  // Nothing may be queued yet, or the cast may fail. The new header carries the same id so that it
  // can be reused later.
  if (!header) header = std::make_shared<QKCreateItemSectionHeaderView>(headerReuseIdentifier());
  // The title is set on reused headers too, since one may still show the other section's text.
  if (section == 0) header->titleLabel()->setText(documentFormText("files name") + ":");
  if (section == 1) header->titleLabel()->setText(documentFormText("location") + ":");
  return header;
}

void QKCreateDocumentDataSource::tableViewDidSelectRowAtIndexPath(platform::UITableView& table,
                                                                  const platform::NSIndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  if (path.section == 1) locationRowTapped(path.row);
}

// The name is read once, so the string that was validated is the one asked about and opened, even
// if the field changes while the server answers.
void QKCreateDocumentDataSource::createItemAskingServer(bool askServer) {
  const std::string name = noteNameInputCell()->text();
  auto files = QKMediator::sharedInstance().service<QKFileServiceProtocol>();
  // Without the file service, or with a refused name, the form stays open.
  if (!files || !files->validateFileName(name, true, false, nullptr)) return;
  if (!askServer) return openEditorWithName(name);
  auto self = sharedAs<QKCreateDocumentDataSource>();
  QKNetWork::shardstance()->requestFileIsExistedWithFileName(
      name + "." + fileExtension(), targetDirFileModel(),
      [self, name](bool done, const std::shared_ptr<ErrorInfo>& error, bool exists) {
        auto form = self->createItemViewController();
        auto view = form ? form->view() : nullptr;
        // An existing file is tested first, whatever the other two values say, and leaves the form
        // open for another name.
        if (exists) return QKHUDHelper::showToastWithMessage(documentFormText(kExistsKey), view);
        // Only "not found" frees the name: any other failure keeps the form.
        if (!done && error) {
          const auto message = error->message ? error->message : std::nullopt;
          return QKHUDHelper::showToastWithMessage(message.value_or(documentFormText("Network error")), view);
        }
        self->openEditorWithName(name);
      });
}

// The editor is looked up and pushed only after the dismissal has finished, so the two screen
// transitions do not overlap. The strong self keeps editorProtocol() and the folder reachable once
// the form has gone.
void QKCreateDocumentDataSource::openEditorWithName(const std::string& name) {
  auto form = createItemViewController();
  if (!form) return;
  auto self = sharedAs<QKCreateDocumentDataSource>();
  form->dismissViewControllerAnimated(true, [self, name] {
    auto editor = QKMediator::sharedInstance().serviceWithProtocolString(self->editorProtocol());
    // The editor gets its own folder record, or null when no folder is set.
    auto folder = self->targetDirFileModel() ? self->targetDirFileModel()->qk_copy() : nullptr;
    // The cast decides which setters apply. The name passed on is bare, because the text editor
    // appends ".txt" itself. An editor of neither protocol, or none at all, is not pushed, though
    // the form is already closed.
    if (auto note = std::dynamic_pointer_cast<QKCreateNoteViewControllerProtocol>(editor)) {
      note->setFileName(name);
      note->setParentFileModel(folder);
    } else if (auto text = std::dynamic_pointer_cast<QKCreateTextViewControllerProtocol>(editor)) {
      text->setFileName(name);
      text->setParentFileModel(folder);
    } else {
      return;
    }
    QKMNavigator::sharedInstance().pushServiceWithAnimated(editor, true);
  });
}
