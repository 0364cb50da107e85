/*
 * Runs the mapper over MMFile, its registered subclass MMFolder and its unregistered subclass
 * MMLoose. The three share the same two mapped properties, so where results differ between them
 * the class is the reason, not the data.
 */
#include "platform/runtime/ModelMapper.h"

#include <gtest/gtest.h>

#include "platform/runtime/ClassBuilder.h"

namespace {

class MMFile : public platform::Object, public platform::ModelMapping {
  QK_OBJECT(MMFile)
 public:
  Json modelProperties() const override { return {{"name", name}, {"size", size}}; }
  // Fields the JSON leaves out are not touched, so a file made from a name alone keeps its size of
  // 0.
  void setModelProperties(const Json& properties) override {
    if (properties.contains("name")) name = properties["name"].get<std::string>();
    if (properties.contains("size")) size = properties["size"].get<int64_t>();
  }

  std::string name;
  int64_t size = 0;
};
QK_CLASS(MMFile, platform::Object);

// Adds nothing but a class name of its own, which shows whether copying and comparing go by the
// exact class.
class MMFolder : public MMFile {
  QK_OBJECT(MMFolder)
};
QK_CLASS(MMFolder, MMFile);

// Not registered: the mapper cannot make another one.
class MMLoose : public MMFile {
  QK_OBJECT(MMLoose)
};

TEST(ModelMapperTest, CopiesAreNewObjectsOfTheExactClassWithTheProperties) {
  MMFolder folder;
  folder.name = "docs";
  folder.size = 3;
  auto copy = std::dynamic_pointer_cast<MMFolder>(platform::ModelMapper::modelCopy(folder));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->className(), "MMFolder");
  EXPECT_EQ(copy->name, "docs");
  EXPECT_EQ(copy->size, 3);
  EXPECT_NE(copy.get(), &folder);

  // MMLoose inherits the mapping, so the missing registration alone makes this copy fail.
  EXPECT_EQ(platform::ModelMapper::modelCopy(MMLoose()), nullptr);
}

TEST(ModelMapperTest, EqualityAndHashFollowTheMappedPropertiesAndTheClass) {
  MMFile a;
  MMFile b;
  MMFolder folder;
  a.name = b.name = folder.name = "x";
  EXPECT_TRUE(platform::ModelMapper::modelIsEqual(a, &b));
  EXPECT_EQ(platform::ModelMapper::modelHash(a), platform::ModelMapper::modelHash(b));
  // The folder has the same name and size as the file; only its class differs.
  EXPECT_FALSE(platform::ModelMapper::modelIsEqual(a, &folder));
  EXPECT_FALSE(platform::ModelMapper::modelIsEqual(a, nullptr));
  b.size = 1;
  EXPECT_FALSE(platform::ModelMapper::modelIsEqual(a, &b));

  // Objects that are no models: only themselves.
  platform::Object plain;
  platform::Object other;
  EXPECT_TRUE(platform::ModelMapper::modelIsEqual(plain, &plain));
  EXPECT_FALSE(platform::ModelMapper::modelIsEqual(plain, &other));
}

TEST(ModelMapperTest, ModelsAreMadeFromJsonObjectsOnly) {
  auto made = std::dynamic_pointer_cast<MMFile>(platform::ModelMapper::modelWithJson(
      platform::Runtime::classNamed("MMFolder"), Json{{"name", "n"}, {"size", 9}}));
  ASSERT_NE(made, nullptr);
  // The cast to MMFile would also succeed for a plain file, so the class name is checked too.
  EXPECT_STREQ(made->className(), "MMFolder");
  EXPECT_EQ(made->size, 9);
  EXPECT_EQ(
      platform::ModelMapper::modelWithJson(platform::Runtime::classNamed("MMFile"), Json::array()),
      nullptr);
  // The JSON is acceptable here, so the refusal comes from the class.
  EXPECT_EQ(platform::ModelMapper::modelWithJson(platform::Runtime::rootClass(), Json::object()),
            nullptr);  // no model
  EXPECT_EQ(platform::ModelMapper::modelWithJson<MMFile>(Json{{"name", "t"}})->name, "t");
}

TEST(ModelMapperTest, DescriptionsShowThePropertiesEvenWithBadText) {
  MMFile file;
  file.name = "\xff";  // not UTF-8: must not throw
  auto text = platform::ModelMapper::modelDescription(file);
  EXPECT_NE(text.find("<MMFile: "), std::string::npos);
  EXPECT_NE(text.find("\"size\""), std::string::npos);
  // The hash itself is not compared: the test fails if this call throws, as a strict dump of that
  // byte would.
  platform::ModelMapper::modelHash(file);
}

}  // namespace
