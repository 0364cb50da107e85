/*
 * Checks a fresh picker configuration option by option, then changes the options in one chain and
 * reads them back. The plain setters for the page padding and the upload target are tried last.
 */
#include "transfer/screens/picker/QKImagePickerConfig.h"

#include <gtest/gtest.h>

#include "platform/foundation/AppDirectories.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"

namespace {

TEST(QKImagePickerConfigTest, TheDefaultsAndOneChainOfSetters) {
  auto config = QKImagePickerConfig::defaultConfig();
  EXPECT_EQ(config->maxImageCount(), 999u);
  EXPECT_FALSE(config->allowsEdit());
  EXPECT_FALSE(config->showEmptyAlbum());
  // Compared with bare numbers instead of the class constants, so renumbering a constant fails
  // here.
  EXPECT_EQ(config->libType(), 1);
  EXPECT_EQ(config->sourceType(), 0);
  EXPECT_EQ(config->scaleAspectFitSize(), (platform::CGSize{1280, 1280}));
  EXPECT_EQ(config->scale(), 0);
  EXPECT_EQ(config->videoMaximumDuration(), 60);
  EXPECT_EQ(config->defaultCachePath(),
            (platform::AppDirectories::home() / "Documents/image").string());
  EXPECT_EQ(config->previewPagePadding(), 10.0);
  EXPECT_FALSE(config->currentFileModel());
  EXPECT_FALSE(config->uploadDataSource());

  // Each value differs from its default, so a setter that stored nothing would be noticed. The
  // 59.9 also tells truncation from rounding: rounding would give 60, which is the default.
  auto same = config->setMaxImageCount()(9)
                  ->setAllowsEdit()(true)
                  ->setShowEmptyAlbum()(true)
                  ->setLibType()(0)
                  ->setSourceType()(4)
                  ->setScaleAspectFitSize()({640, 480})
                  ->setScale()(2)
                  ->setVideoMaximumDuration()(59.9)
                  ->setDefaultCachePath()("/tmp/shots")
                  ->setPreviewPagePadding()(4);
  EXPECT_EQ(same, config) << "every link answers the same configuration";
  EXPECT_EQ(config->maxImageCount(), 9u);
  EXPECT_TRUE(config->allowsEdit());
  EXPECT_TRUE(config->showEmptyAlbum());
  EXPECT_EQ(config->libType(), 0);
  EXPECT_EQ(config->sourceType(), 4);
  EXPECT_EQ(config->scaleAspectFitSize(), (platform::CGSize{640, 480}));
  EXPECT_EQ(config->scale(), 2);
  EXPECT_EQ(config->videoMaximumDuration(), 59) << "truncated toward zero";
  EXPECT_EQ(config->defaultCachePath(), "/tmp/shots");
  EXPECT_EQ(config->previewPagePadding(), 4);
  // The direct setter takes the value in a single call, where the chained form above needs a
  // second pair of parentheses.
  config->setPreviewPagePadding(12);
  EXPECT_EQ(config->previewPagePadding(), 12);
  auto target = std::make_shared<QKFileModelUploadDataSource>();
  config->setUploadDataSource(target);
  EXPECT_EQ(config->uploadDataSource(), target);
}

}  // namespace
