/*
 * Checks which items the style model accepts, that the request layer's record reaches the shared
 * instance, and that the observed setters announce their keys. Two tests use models of their own;
 * the one on the shared model has to put back what it changes.
 */
#include "app/config/server/QKStyleModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/KeyValueObserving.h"
#include "server/requests/QKNewSeverApi.h"

namespace {

// Keeps only the key paths, in order of arrival and with repeats, so a test can compare the whole
// sequence of announcements.
class KeyRecorder : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string& keyPath,
                              platform::Object&,
                              const platform::KeyValueChange&,
                              void*) override {
    keys.push_back(keyPath);
  }
  std::vector<std::string> keys;
};

TEST(QKStyleModelTest, TakesOnlyTheNamingItemsItWasHanded) {
  QKStyleModel model;
  model.custom_my_space_zh_name = "kept";
  model.setWatermark_enable("1");
  // Two items belong to the naming table and two do not. The number 2 is stored as the text "2",
  // while the watermark and the English name must stay as they were.
  model.takeStyleItems({{"custom_company_space_zh_name", "Firm"},
                        {"custom_default_selected_node", 2},
                        {"watermark_enable", "0"},
                        {"custom_company_space_en_name", "Firm EN"}});
  EXPECT_EQ(model.custom_company_space_zh_name, "Firm");
  EXPECT_EQ(model.custom_default_selected_node, "2");
  EXPECT_EQ(model.custom_my_space_zh_name, "kept");
  EXPECT_EQ(model.watermark_enable(), "1");
  EXPECT_EQ(model.custom_company_space_en_name(), std::nullopt);

  // An explicit null clears the name that survived the previous call, where it was merely absent.
  model.takeStyleItems({{"custom_my_space_zh_name", nullptr}});
  EXPECT_EQ(model.custom_my_space_zh_name, std::nullopt);
  // An array is ignored even though it contains a known name.
  model.takeStyleItems(Json::array({"custom_company_space_zh_name"}));
  EXPECT_EQ(model.custom_company_space_zh_name, "Firm");
}

TEST(QKStyleModelTest, TheRequestLayersStyleRecordReachesTheSharedModel) {
  auto shared = QKStyleModel::shareStyleModel();
  ASSERT_EQ(shared, QKStyleModel::shareStyleModel());
  // The shared model lives as long as the process, so the old name is saved here and restored at
  // the end to keep later tests unaffected.
  const auto saved = shared->custom_company_space_zh_name;
  HttpResponse carrier;
  carrier.responseObject = Json{{QKNewSeverApi::kCompanySpaceNameItem, "Shared firm"}};
  EXPECT_FALSE(QKStyleModel::styleRecordWithResponse(carrier));
  EXPECT_EQ(shared->custom_company_space_zh_name, "Shared firm");
  shared->custom_company_space_zh_name = saved;
}

TEST(QKStyleModelTest, TheAttachedValuesAnnounceChangesUnderTheirNames) {
  auto model = std::make_shared<QKStyleModel>();
  auto recorder = std::make_shared<KeyRecorder>();
  for (const char* key : {"custom_company_space_en_name", "custom_my_space_en_name",
                          "watermark_enable", "is_open_watermark"}) {
    // One recorder is registered under all four keys, which lets a single list show the order
    // across properties.
    platform::addObserver(*model, recorder, key, platform::KeyValueObservingOptions::New);
  }
  model->setCustom_company_space_en_name("Firm");
  model->setCustom_my_space_en_name("Mine");
  model->setWatermark_enable("1");
  model->setIs_open_watermark("0");
  // Setting an equal value still announces, so "is_open_watermark" is expected twice and four keys
  // give five entries.
  model->setIs_open_watermark("0");
  EXPECT_EQ(recorder->keys, (std::vector<std::string>{"custom_company_space_en_name",
                                                      "custom_my_space_en_name", "watermark_enable",
                                                      "is_open_watermark", "is_open_watermark"}));
  EXPECT_EQ(model->custom_my_space_en_name(), "Mine");
}

}  // namespace
