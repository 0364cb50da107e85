#pragma once

#include <memory>
#include <string>

#include "preview/QKThumbImageView.h"
#include "ui/screens/QKBaseCollectionViewController.h"

class QKPDFDocument;
class QKPDFPage;

// A cell of the PDF strip and grid: one page's tile.
class QKThumbImageCollectionViewCell : public QKBaseCollectionViewCell {
  QK_OBJECT(QKThumbImageCollectionViewCell)

 public:
  QKThumbImageCollectionViewCell();
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }

  // What the strip and the grid share as the source of their tiles.
  static void registerIn(platform::UICollectionView& view);
  static long numberOfPages(const std::shared_ptr<QKPDFDocument>& document);
  static std::shared_ptr<platform::UICollectionViewCell> cellForPage(
      platform::UICollectionView& view,
      const platform::NSIndexPath& path,
      const std::shared_ptr<QKPDFDocument>& document);
  // The tiles on show take their pages' selected look, as a reload would
  // show them.
  static void showSelectionOfCellsIn(platform::UICollectionView& view);

  const std::shared_ptr<QKThumbImageView>& thumbView();
  std::shared_ptr<QKPDFPage> PDFPage() const { return PDFPage_.lock(); }
  // Takes a QKPDFPage; anything else changes nothing.
  void updateCellWithObj(const platform::ObjectPtr& object) override;

 protected:
  void placeSubViews() override;

 private:
  std::shared_ptr<QKThumbImageView> thumbView_;
  std::weak_ptr<QKPDFPage> PDFPage_;
};
