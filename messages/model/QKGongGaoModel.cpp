/*
 * Keeps most announcement values as the raw JSON received and converts them to text only when a
 * getter is called. The time getters share timeOf and the text getters share textOf, so a number
 * is formatted as an instant by the first and as digits by the second.
 */
#include "messages/model/QKGongGaoModel.h"

#include <chrono>
#include <cmath>

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"

namespace gonggao_model {
namespace {

// A missing key and an explicit null both become a null value, which the getters turn into "". The
// caller must pass an object.
Json storedValue(const Json& dictionary, const char* key) {
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return Json();
  return *found;
}

std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Whole floats lose their fraction, so -1.0 gives "-1" and still matches kNotPinned, while 2.5
    // stays "2.5". The limit keeps the cast within the range of long long.
    if (std::floor(number) == number && std::fabs(number) < 9e18)
      return std::to_string(static_cast<long long>(number));
    return value.dump();
  }
  // Booleans do not give an empty text: true reads "1" and false "0".
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return "";
}

std::string timeOf(const Json& value) {
  if (value.is_number()) {
    const long long milliseconds = value.is_number_integer()
                                       ? value.get<long long>()
                                       : static_cast<long long>(value.get<double>());
    // Whole seconds only: 1999 milliseconds give second 1.
    return qk_readableString(platform::NSDate(std::chrono::seconds(milliseconds / 1000)));
  }
  return value.is_string() ? value.get<std::string>() : std::string();
}

}  // namespace
}  // namespace gonggao_model

std::shared_ptr<QKGongGaoModel> QKGongGaoModel::gongGaoConvertWithDic(const Json& dictionary) {
  using gonggao_model::storedValue;
  auto model = std::make_shared<QKGongGaoModel>();
  if (!dictionary.is_object()) return model;
  model->gongGaoId = storedValue(dictionary, "id");
  model->accountId = storedValue(dictionary, "accountId");
  model->title = storedValue(dictionary, "title");
  model->body = storedValue(dictionary, "body");
  model->ctimeValue = storedValue(dictionary, "ctime");
  model->mtimeValue = storedValue(dictionary, "mtime");
  // The viewed flag and the status are converted at once, so their original JSON form is not kept.
  model->isviewed = qk_boolValueForKey(dictionary, "isviewed");
  model->status = qk_integerValueForKey(dictionary, "status");
  model->top_index = storedValue(dictionary, "top_index");
  return model;
}

std::string QKGongGaoModel::ctime() const { return gonggao_model::timeOf(ctimeValue); }
std::string QKGongGaoModel::mtime() const { return gonggao_model::timeOf(mtimeValue); }
std::string QKGongGaoModel::idText() const { return gonggao_model::textOf(gongGaoId); }
std::string QKGongGaoModel::titleText() const { return gonggao_model::textOf(title); }
std::string QKGongGaoModel::bodyText() const { return gonggao_model::textOf(body); }
// A missing value gives "", which differs from "-1", so isPinned answers true for it.
std::string QKGongGaoModel::topIndexText() const { return gonggao_model::textOf(top_index); }
