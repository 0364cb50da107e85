/*
 * Checks which kinds rowKindsFor offers, first over a table of configurations, files and statuses
 * and then with three null arguments. No screen is built, since the function is static and gets
 * what it needs as arguments.
 */
#include "links/select/QKDeliverySelectViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/server/QKServerConfig.h"
#include "files/model/QKFileListModel.h"
#include "links/model/QKDeliverySettings.h"

namespace delivery_select_test {

TEST(QKDeliverySelectRowsTest, ConfigurationSpaceFolderTypeAndLinksChooseTheRows) {
  struct Case {
    const char* name;
    bool secure;
    bool smart;
    const char* space;
    bool folder;
    const char* fileName;
    bool hasLinks;
    // Compared as a whole vector, so order and count matter too: {3, 0} would fail where {0, 3} is
    // expected.
    std::vector<long> kinds;
  } cases[] = {
      {"nothing else possible", false, false, "ent", false, "a.docx", false, {0}},
      {"every kind", true, true, "ent", false, "a.docx", true, {0, 1, 2, 3}},
      {"personal space: no safe link", true, true, "self", false, "a.docx", false, {0, 2}},
      {"a folder: neither safe nor smart", true, true, "ent", true, "docs", true, {0, 3}},
      {"a type smart share rejects", true, true, "ent", false, "a.exe", false, {0, 1}},
      {"configuration off", false, false, "ent", false, "a.docx", true, {0, 3}},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure, as the cases share one check.
    SCOPED_TRACE(c.name);
    auto config = std::make_shared<QKServerConfig>();
    config->secureDeliveryEnabled = c.secure;
    config->redazEvudeDeliveryEnabled = c.smart;
    auto file = std::make_shared<QKFileListModel>();
    file->pathType = std::string(c.space);
    file->isDir = c.folder;
    // The extension counts: with both switches on, a.docx in a company space gets kind 2 and a.exe
    // does not.
    file->fileName = std::string(c.fileName);
    auto status = std::make_shared<QKDeliveryStatus>();
    status->hasDelivery = c.hasLinks;
    EXPECT_EQ(QKDeliverySelectViewController::rowKindsFor(config, file, status), c.kinds);
  }
  // Without a configuration or a status only the normal link is offered.
  EXPECT_EQ(QKDeliverySelectViewController::rowKindsFor(nullptr, nullptr, nullptr), std::vector<long>{0});
}

}  // namespace delivery_select_test
