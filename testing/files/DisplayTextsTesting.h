#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/ScopedOverride.h"

// What the tests of the display texts of files and share links share.
namespace qktest {

// The texts of the fixture's table: none equals its key, so that a text
// that skipped the lookup shows.
inline const std::map<std::string, std::string> kDisplayTexts = {
    {"Invalid", "已失效"},
    {"Inuse", "使用中"},
    {"To approve", "待审批"},
    {"Rejected", "已驳回"},
    {"Approved", "已通过"},
    {"Allow uploading", "允许上传"},
    {"Allow downloading", "允许下载"},
    {"Allow previewing", "允许预览"},
    {"Encrypt", "加密"},
    {"Not encrypt", "不加密"},
    {"Only halvex used for login", "仅登录用户可用"},
    {"Used for all", "所有人可用"},
    {"No limit", "不限"},
    {"No", "无"},
    {"Totally %@ files", "共%@个文件"},
    {"Totally %@ file", "%@ 个文件（一）"},
    {"Size", "大小"},
    {"password", "密码"},
    {"A large number of documents, heart Preview", "大量文档，用心预览"},
    {"virus", "病毒"},
};

// The text of a key of the table.
inline std::string displayText(const std::string& key) {
  return kDisplayTexts.at(key);
}

inline std::string displayTextsTable() {
  std::string table;
  for (const auto& [key, value] : kDisplayTexts) table += "\"" + key + "\" = \"" + value + "\";\n";
  return table;
}

inline platform::UIColor rgb(int red, int green, int blue) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0);
}

inline std::shared_ptr<QKFileListModel> fileRecord(std::string name) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = name;
  model->filePath = "/docs/" + name;
  return model;
}

// English texts from the table above, China's time zone, and the
// private edition.
class DisplayTextsTest : public testing::Test {
 protected:
  void SetUp() override {
    bundle_.write("en.lproj/Localizable.strings", displayTextsTable());
    platform::UIImage::clearNamedImageCache();
  }
  void TearDown() override { platform::UIImage::clearNamedImageCache(); }

  qktest::FixtureBundle bundle_;

 private:
  qktest::EditionScope edition_{"VersionPrivate"};
  qktest::ScopedOverride<std::shared_ptr<platform::NSTimeZone>> zone_{
      &platform::NSTimeZone::systemTimeZone, &platform::NSTimeZone::setSystemTimeZone,
      platform::NSTimeZone::timeZoneWithName("Asia/Shanghai")};
  qktest::ScopedOverride<std::string> locale_{
      [] { return platform::NSLocale::currentLocale()->localeIdentifier(); },
      &platform::NSLocale::setCurrentLocaleIdentifier, "en_US"};
  qktest::ScopedOverride<std::vector<std::string>> languages_{
      &platform::NSLocale::preferredLanguages, &platform::NSLocale::setPreferredLanguages, {"en"}};
};

}  // namespace qktest
