#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "transport/HttpResponse.h"

// The names the server gives the company and personal spaces, the space
// selected at first, and the watermark switches. One per process; written
// from the main queue.
class QKStyleModel : public platform::Object {
  QK_OBJECT(QKStyleModel)

 public:
  // The one style model, made thread-safely on first use.
  static std::shared_ptr<QKStyleModel> shareStyleModel();

  std::optional<std::string> custom_company_space_zh_name;
  std::optional<std::string> custom_my_space_zh_name;
  std::optional<std::string> custom_default_selected_node;

  // Each setter announces the change to observers under the property's name.
  const std::optional<std::string>& custom_company_space_en_name() const {
    return custom_company_space_en_name_;
  }
  void setCustom_company_space_en_name(std::optional<std::string> value);
  const std::optional<std::string>& custom_my_space_en_name() const {
    return custom_my_space_en_name_;
  }
  void setCustom_my_space_en_name(std::optional<std::string> value);
  const std::optional<std::string>& watermark_enable() const { return watermark_enable_; }
  void setWatermark_enable(std::optional<std::string> value);
  const std::optional<std::string>& is_open_watermark() const { return is_open_watermark_; }
  void setIs_open_watermark(std::optional<std::string> value);

  // Takes the naming items the request layer hands over (name to value);
  // other names and the other properties are left as they are.
  void takeStyleItems(const Json& items);
  // The maker the request layer hands the naming items to
  // (QKNewSeverApi::kStyleModelRecord): the shared model takes them; it
  // makes no reply of its own.
  static std::shared_ptr<HttpResponse> styleRecordWithResponse(const HttpResponse& carrier);

 private:
  std::optional<std::string> custom_company_space_en_name_;
  std::optional<std::string> custom_my_space_en_name_;
  std::optional<std::string> watermark_enable_;
  std::optional<std::string> is_open_watermark_;
};
