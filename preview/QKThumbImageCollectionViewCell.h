#pragma once

#include <memory>
#include <string>

#include "preview/QKThumbImageView.h"
#include "ui/screens/QKBaseCollectionViewController.h"

class QKPDFPage;

// A cell of the PDF strip and grid: one page's tile.
class QKThumbImageCollectionViewCell : public QKBaseCollectionViewCell {
  QK_OBJECT(QKThumbImageCollectionViewCell)

 public:
  QKThumbImageCollectionViewCell();
  static std::string reuseIdentifier() { return std::string(kClassName) + "ReuseIdentifier"; }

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
