#pragma once

#include <memory>
#include <optional>
#include <string>

#include "files/picker/QKCreateItemDataSource.h"
#include "files/picker/QKCreateItemDataSourceFactory.h"
#include "files/picker/QKCreateItemEditTextTableViewCell.h"

// The form of a new document (a note or a text file): a name row preset to
// the moment it was first shown, above the location rows. The create
// button checks the name, closes the form and opens the document's editor
// with the bare name and a copy of the folder; the private edition asks
// the server first whether the file exists. Main thread.
class QKCreateDocumentDataSource : public QKCreateItemDataSource {
  QK_OBJECT(QKCreateDocumentDataSource)

 public:
  static constexpr const char* kExistsKey = "Target file exists";
  static constexpr const char* kNamePlaceholderKey = "Please enter the file name";

  virtual std::string currentVersion() const { return "Default"; }
  // Made on first use, with the date and time of that moment.
  const std::shared_ptr<QKCreateItemEditTextTableViewCell>& noteNameInputCell();

  void setUpTableView(const std::shared_ptr<platform::UITableView>& table) override;
  long numberOfSectionsInTableView(platform::UITableView&) override { return 2; }
  long tableViewNumberOfRowsInSection(platform::UITableView&, long section) override;
  std::shared_ptr<platform::UITableViewCell> tableViewCellForRowAtIndexPath(platform::UITableView& table,
                                                                            const platform::NSIndexPath& path) override;
  std::shared_ptr<platform::UIView> tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                    long section) override;
  platform::CGFloat tableViewHeightForRowAtIndexPath(platform::UITableView&, const platform::NSIndexPath&) override {
    return 50;
  }
  platform::CGFloat tableViewHeightForHeaderInSection(platform::UITableView&, long) override { return 38; }
  platform::CGFloat tableViewHeightForFooterInSection(platform::UITableView&, long) override { return 0.1; }
  void tableViewDidSelectRowAtIndexPath(platform::UITableView& table, const platform::NSIndexPath& path) override;

 protected:
  // The kind's own texts.
  virtual const char* headerReuseIdentifier() const = 0;
  virtual const char* editorProtocol() const = 0;
  virtual const char* fileExtension() const = 0;
  // The checked name, then (private edition) the existence question.
  void createItemAskingServer(bool askServer);
  void openEditorWithName(const std::string& name);

 private:
  std::shared_ptr<QKCreateItemEditTextTableViewCell> noteNameInputCell_;
};

class QKCreateNoteDataSource : public QKCreateDocumentDataSource {
  QK_OBJECT(QKCreateNoteDataSource)

 public:
  std::optional<std::string> navigationBarTitle() override;

 protected:
  const char* headerReuseIdentifier() const override { return "QKCreateNoteDataSourceSectionHeaderReuseId"; }
  const char* editorProtocol() const override { return "QKCreateNoteViewControllerProtocol"; }
  const char* fileExtension() const override { return "vanhalnote"; }
};

class QKCreateNoteDataSourceVersionPublic : public QKCreateNoteDataSource {
  QK_OBJECT(QKCreateNoteDataSourceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void createItem() override { createItemAskingServer(false); }
};

class QKCreateNoteDataSourceVersionPrivate : public QKCreateNoteDataSource {
  QK_OBJECT(QKCreateNoteDataSourceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void createItem() override { createItemAskingServer(true); }
};

class QKCreateTextDataSource : public QKCreateDocumentDataSource {
  QK_OBJECT(QKCreateTextDataSource)

 public:
  std::optional<std::string> navigationBarTitle() override;

 protected:
  const char* headerReuseIdentifier() const override { return "QKCreateTextDataSourceSectionHeaderReuseId"; }
  const char* editorProtocol() const override { return "QKCreateTextViewControllerProtocol"; }
  const char* fileExtension() const override { return "txt"; }
};

class QKCreateTextDataSourceVersionPublic : public QKCreateTextDataSource {
  QK_OBJECT(QKCreateTextDataSourceVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  void createItem() override { createItemAskingServer(false); }
};

class QKCreateTextDataSourceVersionPrivate : public QKCreateTextDataSource {
  QK_OBJECT(QKCreateTextDataSourceVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  void createItem() override { createItemAskingServer(true); }
};

// The maker the form asks for form types 0 (text) and 1 (note).
class QKTextAndNoteDataSourceMaker final
    : public QKCreateItemDataSourceFactory::ItemDataSourceMaker {
 public:
  std::shared_ptr<QKCreateItemDataSource> dataSourceOfType(long type, bool publicEdition) override;
};
