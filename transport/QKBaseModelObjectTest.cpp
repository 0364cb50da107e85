#include "transport/QKBaseModelObject.h"

#include <gtest/gtest.h>

#include "transport/ErrorInfo.h"

namespace {

// A model of both bases with a property that has no accessors in its map.
template <class Base>
class Sample : public Base {
 public:
  const char* className() const override { return "Sample"; }
  std::optional<QKModelBase::AttributeMap> attributeMapDictionary() const override {
    if (!mapped) return std::nullopt;
    return QKModelBase::AttributeMap{{"name", "n"}, {"missing", "m"}, {"flag", "f"}, {"raw", "r"}};
  }
  std::optional<std::string> customDescription() const override { return custom; }

  bool mapped = true;
  std::optional<std::string> custom;
  std::optional<std::string> name;
  bool flag = false;
  std::optional<Json> raw;

 protected:
  std::vector<QKModelProperty> properties() override {
    return {qk_textProperty("name", name), qk_boolProperty("flag", flag),
            qk_valueProperty("raw", raw)};
  }
};

TEST(QKBaseModelObjectTest, ConvertsNumbersAndClearsNull) {
  auto error = qk_initWithDataDic<ErrorInfo>(
      Json{{"code", 12}, {"type", true}, {"state", nullptr}, {"message", "m"}});
  EXPECT_EQ(error->code, "12");
  EXPECT_EQ(error->type, "1");
  EXPECT_EQ(error->state, std::nullopt);
  EXPECT_EQ(error->requestId, std::nullopt);
  // Filling again clears what the new dictionary lacks.
  error->setAttributes(Json{{"code", "x"}});
  EXPECT_EQ(error->code, "x");
  EXPECT_EQ(error->message, std::nullopt);
  // A list or nothing sets nothing.
  error->setAttributes(Json::array({Json{{"code", "y"}}}));
  error->setAttributes(Json());
  EXPECT_EQ(error->code, "x");

  Sample<QKBaseModelObject> unmapped;
  unmapped.mapped = false;
  unmapped.setAttributes(Json{{"name", "a"}});
  EXPECT_EQ(unmapped.name, std::nullopt);
}

TEST(QKBaseModelObjectTest, BaseModelAssignsValuesAsSent) {
  Sample<BaseModel> model;
  model.setAttributes(Json{{"n", "a"}, {"m", "skipped"}, {"f", "yes"}, {"r", nullptr}});
  EXPECT_EQ(model.name, "a");
  EXPECT_TRUE(model.flag);
  EXPECT_EQ(model.raw, Json(nullptr));
  model.setAttributes(Json{{"r", 5}});
  EXPECT_EQ(model.raw, Json(5));
  EXPECT_EQ(model.name, std::nullopt);
  EXPECT_FALSE(model.flag);

  // Without a map the dictionary's own keys name the properties.
  Sample<BaseModel> unmapped;
  unmapped.mapped = false;
  unmapped.setAttributes(Json{{"name", "b"}, {"other", 1}});
  EXPECT_EQ(unmapped.name, "b");

  EXPECT_EQ(BaseModel::cleanString("a\r\nb"), "ab");
  EXPECT_EQ(BaseModel::cleanString(std::nullopt), "");
}

TEST(QKBaseModelObjectTest, DescribesAndArchivesTheMappedProperties) {
  Sample<QKBaseModelObject> model;
  model.setAttributes(Json{{"n", "a"}, {"r", Json::array({1})}});
  EXPECT_EQ(model.description(), "Sample:{ [name=a]  [flag=0]  [raw=[1]] }");
  model.custom = "c";
  EXPECT_EQ(model.description(), "Sample:{ [name=a]  [flag=0]  [raw=[1]] ,c}");
  model.mapped = false;
  EXPECT_EQ(model.description(), "Sample:{,c}");
  model.custom.reset();
  EXPECT_EQ(model.description(), "Sample:{}");
  model.mapped = true;

  model.raw = Json(7);
  model.name.reset();
  auto data = model.getArchivedData();
  ASSERT_TRUE(data);
  Sample<QKBaseModelObject> restored;
  restored.name = "stale";
  restored.initWithCoder(model.encodeWithCoder());
  EXPECT_EQ(restored.name, std::nullopt);
  // Numbers come back as numbers: decoding converts nothing.
  EXPECT_EQ(restored.raw, Json(7));
  EXPECT_FALSE(model.encodeWithCoder().contains("name"));

  EXPECT_EQ(QKModelBase::getSetterSelWithAttibuteName("requestId"), "setRequestId:");
  EXPECT_EQ(QKModelBase::getSetterSelWithAttibuteName("path_type"), "setPath_type:");
}

}  // namespace
