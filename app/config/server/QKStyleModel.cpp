/*
 * Holds the process-wide style values and fills the three naming fields from a JSON object of
 * names to values. The request layer's carrier enters through styleRecordWithResponse, which
 * passes its object to takeStyleItems on the shared model. The English names and watermark
 * switches change only through setters that notify observers, whereas the naming fields are
 * assigned directly, without a notification.
 */
#include "app/config/server/QKStyleModel.h"

#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/KeyValueObserving.h"
#include "server/requests/QKNewSeverApi.h"

std::shared_ptr<QKStyleModel> QKStyleModel::shareStyleModel() {
  static const std::shared_ptr<QKStyleModel> instance = std::make_shared<QKStyleModel>();
  return instance;
}

void QKStyleModel::setCustom_company_space_en_name(std::optional<std::string> value) {
  platform::setObservedValue(*this, "custom_company_space_en_name", custom_company_space_en_name_,
                             std::move(value));
}

void QKStyleModel::setCustom_my_space_en_name(std::optional<std::string> value) {
  platform::setObservedValue(*this, "custom_my_space_en_name", custom_my_space_en_name_,
                             std::move(value));
}

void QKStyleModel::setWatermark_enable(std::optional<std::string> value) {
  platform::setObservedValue(*this, "watermark_enable", watermark_enable_, std::move(value));
}

void QKStyleModel::setIs_open_watermark(std::optional<std::string> value) {
  platform::setObservedValue(*this, "is_open_watermark", is_open_watermark_, std::move(value));
}

void QKStyleModel::takeStyleItems(const Json& items) {
  // Anything but an object leaves the model untouched.
  if (!items.is_object()) return;
  struct Field {
    const char* name;
    std::optional<std::string> QKStyleModel::*field;
  };
  // Only names listed here are read; a further naming item needs a row in this table.
  const Field fields[] = {
      {QKNewSeverApi::kCompanySpaceNameItem, &QKStyleModel::custom_company_space_zh_name},
      {QKNewSeverApi::kMySpaceNameItem, &QKStyleModel::custom_my_space_zh_name},
      {QKNewSeverApi::kDefaultSelectedNodeItem, &QKStyleModel::custom_default_selected_node},
  };
  for (const Field& f : fields) {
    auto found = items.find(f.name);
    // A missing name keeps its old value, in contrast to a null one.
    if (found == items.end()) continue;
    // A null value clears the name, as assigning the server's null does.
    this->*f.field = found->is_null()
                         ? std::nullopt
                         : std::optional<std::string>(qk_safeStringWithAnyValue(*found));
  }
}

std::shared_ptr<HttpResponse> QKStyleModel::styleRecordWithResponse(const HttpResponse& carrier) {
  // The carrier's object is itself the map of names to values, and a carrier without one changes
  // nothing.
  if (carrier.responseObject) shareStyleModel()->takeStyleItems(*carrier.responseObject);
  return nullptr;
}
