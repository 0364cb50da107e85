/*
 * Checks filling, description and archiving of both model bases through Sample, a template that
 * puts the same fields and map on either base. The fill tests cover conversion, clearing and the
 * case without a map; the archive tests look inside the keyed archive and then restore a model
 * from it. ErrorInfo serves as a concrete model beside the sample. The Archived classes exist
 * because a class must be registered to be made again from an archive, which Sample is not.
 */
#include "transport/QKBaseModelObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/NSKeyedArchiver.h"
#include "transport/ErrorInfo.h"

namespace {

// A model of both bases with a property that has no accessors in its map.
template <class Base>
class Sample : public Base {
 public:
  const char* className() const override { return "Sample"; }
  std::optional<QKModelBase::AttributeMap> attributeMapDictionary() const override {
    if (!mapped) return std::nullopt;
    // The keys differ from the names, so a lookup by the wrong one fails a test. "missing" has no
    // entry in properties() and must be skipped.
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
    // The accessors refer to this instance's fields, so the list is built anew on each call and
    // not shared between models.
    return {qk_textProperty("name", name), qk_boolProperty("flag", flag),
            qk_valueProperty("raw", raw)};
  }
};

TEST(QKBaseModelObjectTest, ConvertsNumbersAndClearsNull) {
  // One value for each case: 12 becomes "12", true becomes "1", null and the absent requestId give
  // nothing.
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

  // Without a map nothing is filled, although the key used here equals a property name.
  Sample<QKBaseModelObject> unmapped;
  unmapped.mapped = false;
  unmapped.setAttributes(Json{{"name", "a"}});
  EXPECT_EQ(unmapped.name, std::nullopt);
}

TEST(QKBaseModelObjectTest, BaseModelAssignsValuesAsSent) {
  Sample<BaseModel> model;
  // The mapped "m" has a value but no property to take it. The null for "r" is stored as a null,
  // where QKBaseModelObject would clear the field.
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

TEST(QKBaseModelObjectTest, DescribesTheMappedProperties) {
  Sample<QKBaseModelObject> model;
  // "f" is absent, which prints as 0 and not as nil because the flag's getter has a value. The 1
  // in the list stays a number, as conversion stops at the top level.
  model.setAttributes(Json{{"n", "a"}, {"r", Json::array({1})}});
  EXPECT_EQ(model.description(), "Sample:{ [name=a]  [flag=0]  [raw=[1]] }");
  model.custom = "c";
  EXPECT_EQ(model.description(), "Sample:{ [name=a]  [flag=0]  [raw=[1]] ,c}");
  model.mapped = false;
  EXPECT_EQ(model.description(), "Sample:{,c}");
  model.custom.reset();
  EXPECT_EQ(model.description(), "Sample:{}");
  model.mapped = true;

  EXPECT_EQ(QKModelBase::getSetterSelWithAttibuteName("requestId"), "setRequestId:");
  EXPECT_EQ(QKModelBase::getSetterSelWithAttibuteName("path_type"), "setPath_type:");
}

// Models that can be read back from an archive: their classes are
// registered.
class ArchivedBaseModel : public Sample<BaseModel> {
  QK_OBJECT(ArchivedBaseModel)
};
class ArchivedModelObject : public Sample<QKBaseModelObject> {
  QK_OBJECT(ArchivedModelObject)
};
// The parent named is the base model, since Sample itself has no registration.
QK_CLASS(ArchivedBaseModel, BaseModel);
QK_CLASS(ArchivedModelObject, QKBaseModelObject);

// The fields of the archive's root object, by key.
Json rootFields(const std::vector<uint8_t>& data) {
  Json plist = platform::NSPropertyListSerialization::propertyListWithData(data).value_or(Json());
  EXPECT_EQ(plist.value("$archiver", ""), "NSKeyedArchiver");
  const Json& objects = plist["$objects"];
  // The root entry is reached through an index: "root" under $top holds a CF$UID, the position in
  // $objects.
  uint64_t root = plist["$top"]["root"]["CF$UID"].get<uint64_t>();
  return objects.at(root);
}

template <class Model>
void expectArchivedAndRestored() {
  auto model = std::make_shared<Model>();
  model->name.reset();
  model->flag = true;
  // The nested null, integer and float exercise the recursion both ways; the null must keep its
  // place in the list.
  model->raw = Json{{"n", 7}, {"list", Json::array({"a", nullptr, 2.5})}};
  auto data = model->getArchivedData();
  // ASSERT_TRUE returns from the function it stands in, so this helper has to return void.
  ASSERT_TRUE(data);
  // A keyed archive of the model: its values under the property names, an
  // absent one not written.
  Json fields = rootFields(*data);
  EXPECT_TRUE(fields.contains("raw"));
  EXPECT_TRUE(fields.contains("flag"));
  EXPECT_FALSE(fields.contains("name"));
  EXPECT_FALSE(fields.contains("missing"));

  platform::Error error;
  auto restored = platform::NSKeyedUnarchiver::unarchiveObjectWithData(*data, &error)
                      .template as<std::shared_ptr<Model>>();
  ASSERT_TRUE(restored) << error.message;
  EXPECT_EQ(restored->name, std::nullopt);
  EXPECT_TRUE(restored->flag);
  // Numbers come back as numbers: decoding converts nothing.
  EXPECT_EQ(restored->raw, model->raw);

  // A model on the stack archives the same way.
  Model local;
  local.name = "a";
  auto again = platform::NSKeyedUnarchiver::unarchiveObjectWithData(local.getArchivedData().value())
                   .template as<std::shared_ptr<Model>>();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->name, "a");
}

TEST(QKBaseModelObjectTest, ArchivesAreKeyedArchivesOfTheModel) {
  expectArchivedAndRestored<ArchivedModelObject>();
  expectArchivedAndRestored<ArchivedBaseModel>();

  // A class that cannot be found by its name is not archived.
  Sample<QKBaseModelObject> unregistered;
  // The model's className() is "Sample", which no QK_CLASS above declares; the archiver reports
  // the failure through this error.
  platform::Error error;
  EXPECT_FALSE(unregistered.getArchivedData(&error));
  EXPECT_EQ(error.domain, platform::NSKeyedArchiver::kErrorDomain);
}

TEST(QKBaseModelObjectTest, AnErrorArchivesAndComesBack) {
  // The arguments are type, code and message, in that order, as the checks below show.
  auto info = ErrorInfo::errorInfoWithType("error", "1001", "Original Server Error");
  auto data = info->getArchivedData();
  ASSERT_TRUE(data);
  auto restored = platform::NSKeyedUnarchiver::unarchiveObjectWithData(*data)
                      .as<std::shared_ptr<ErrorInfo>>();
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->type, "error");
  EXPECT_EQ(restored->code, "1001");
  EXPECT_EQ(restored->message, "Original Server Error");
}

}  // namespace
