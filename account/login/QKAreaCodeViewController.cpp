/*
 * Fills and serves a table of 27 sections: 0 holds the common regions, 1 to 26 the letters A to Z.
 * prepare calls prepareData, which reads the bundle lists, replaces the file's names by ICU's,
 * files each region under a letter and sorts the groups. Rows, counts and taps then go through
 * modelsOf, the one place that turns a section into its list. A tap reports to a weakly held
 * delegate and pops the screen.
 */
#include "account/login/QKAreaCodeViewController.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"

QK_CLASS(QKAreaCodeModel, platform::Object);
QK_CLASS(QKAreaCodeViewController, QKLoginBaseTableViewController);

QKAreaCodeModel::QKAreaCodeModel(const Json& areaCodeDic)
    : name(qk_stringValueForKey(areaCodeDic, "name")),
      dialCode(qk_stringValueForKey(areaCodeDic, "dial_code")),
      code(qk_stringValueForKey(areaCodeDic, "code")) {}

namespace {

std::string icuLocaleId() {
  std::string id = platform::NSLocale::currentLocale()->localeIdentifier();
  // Turns an identifier such as "zh-Hans-CN" into ICU's own form, "zh_Hans_CN".
  std::replace(id.begin(), id.end(), '-', '_');
  return id;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// The array of a bundle JSON file; none when missing or not an array.
std::optional<Json> bundleArray(const std::string& name) {
  auto bundle = platform::NSBundle::mainBundle();
  auto path = bundle ? bundle->pathForResource(name, "json") : std::nullopt;
  if (!path) return std::nullopt;
  std::ifstream file(*path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // line maps to none. A file that cannot be read leaves the text empty and ends the same way.
  Json parsed = Json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
  return parsed;
}

const std::vector<std::shared_ptr<QKAreaCodeModel>>& noModels() {
  // Static, because modelsOf returns a reference and needs a list that outlives the call when a
  // section has no models.
  static const std::vector<std::shared_ptr<QKAreaCodeModel>> none;
  return none;
}

}  // namespace

std::string QKAreaCodeViewController::latinize(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  // The steps run in order: to Latin letters, split letters from their marks, drop the marks,
  // recompose. "Åland" becomes A plus a ring, loses the ring and ends as "Aland". If ICU cannot
  // build the rule the text comes back unchanged, and prepareData then leaves out names that do
  // not start with A to Z.
  std::unique_ptr<icu::Transliterator> toLatin(
      icu::Transliterator::createInstance("Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
  if (U_FAILURE(status) || !toLatin) return text;
  icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
  toLatin->transliterate(value);
  return utf8(value);
}

std::string QKAreaCodeViewController::regionName(const std::string& code) {
  icu::UnicodeString name;
  // A locale with an empty language and only a region is enough to ask for the region's name; the
  // second locale sets the language of the answer.
  icu::Locale("", code.c_str()).getDisplayCountry(icu::Locale(icuLocaleId().c_str()), name);
  std::string text = utf8(name);
  // An unknown code is named by itself: such a row shows no name.
  if (text == code) return "";
  // Replaced here, before prepareData latinizes the name, so the row is filed under Z and not
  // under T.
  return text == "台湾" ? "中国台湾" : text;
}

void QKAreaCodeViewController::prepare() {
  QKLoginBaseTableViewController::prepare();
  prepareData();
  // tableView() turns separators off when it creates the table, so the line style has to be set on
  // the finished table.
  tableView()->setSeparatorStyle(platform::UITableViewCellSeparatorStyle::SingleLine);
}

void QKAreaCodeViewController::prepareData() {
  // Both lists are emptied first, so a second run does not append the same regions again.
  dicCode_.clear();
  commonCode_.clear();
  if (auto all = bundleArray("areaCode")) {
    std::map<std::string, std::shared_ptr<QKAreaCodeModel>> byCode;
    for (const auto& entry : *all) {
      auto model = std::make_shared<QKAreaCodeModel>(entry);
      // If a code occurs twice in the file, the later entry wins.
      byCode[model->code] = model;
    }
    // Walks ICU's null-terminated list of two-letter codes. A region without an entry in the file
    // is skipped, and an entry whose code ICU does not list is never reached.
    for (const char* const* region = icu::Locale::getISOCountries(); *region; ++region) {
      auto found = byCode.find(*region);
      if (found == byCode.end()) continue;
      auto& model = *found->second;
      model.name = regionName(model.code);
      model.latin = latinize(model.name);
      // regionName gives an empty name for an unknown code, and front() must not be called on an
      // empty string.
      if (model.latin.empty()) continue;
      // The cast matters because toupper is undefined for negative values, which bytes of
      // non-ASCII UTF-8 can be. Such a byte then fails the A to Z test and the region is left out.
      const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(model.latin.front())));
      if (first < 'A' || first > 'Z') continue;
      dicCode_[std::string(1, first)].push_back(found->second);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(icuLocaleId().c_str()), status));
    // Without a collator the groups stay unsorted, in the order of ICU's code list.
    if (U_SUCCESS(status) && collator) {
      collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
      for (auto& [letter, models] : dicCode_) {
        std::stable_sort(models.begin(), models.end(), [&collator](const auto& a, const auto& b) {
          UErrorCode error = U_ZERO_ERROR;
          return collator->compareUTF8(a->name, b->name, error) == UCOL_LESS;
        });
      }
    }
  }
  if (auto common = bundleArray("commonAreaCode")) {
    for (const auto& entry : *common) {
      auto model = std::make_shared<QKAreaCodeModel>(entry);
      // These models are separate objects from the grouped ones and keep the file's order; they
      // are not filed by letter, so they need no Latin form.
      model->name = regionName(model->code);
      commonCode_.push_back(model);
    }
  }
  tableView()->reloadData();
}

const std::vector<std::shared_ptr<QKAreaCodeModel>>& QKAreaCodeViewController::modelsOf(long section) const {
  if (section == 0) return commonCode_;
  if (section < 1 || section > 26) return noModels();
  // 'A' is 65, so section 1 gives "A" and section 26 gives "Z". A letter without regions has no
  // key in the map and yields the empty list.
  auto found = dicCode_.find(std::string(1, static_cast<char>(64 + section)));
  return found == dicCode_.end() ? noModels() : found->second;
}

std::shared_ptr<platform::UITableViewCell> QKAreaCodeViewController::cellForRowAtIndexPath(
    const platform::NSIndexPath& path) {
  auto cell = tableView()->dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Value1, kCellIdentifier);
  const auto& models = modelsOf(path.section);
  // A path outside the list returns the cell as it is, without reading past the models.
  if (path.row < 0 || static_cast<size_t>(path.row) >= models.size()) return cell;
  cell->textLabel()->setText(models[static_cast<size_t>(path.row)]->name);
  cell->detailTextLabel()->setText(models[static_cast<size_t>(path.row)]->dialCode);
  return cell;
}

std::shared_ptr<platform::UIView> QKAreaCodeViewController::tableViewViewForHeaderInSection(platform::UITableView& table,
                                                                                           long section) {
  auto label = std::make_shared<platform::UILabel>(platform::CGRect{0, 0, table.bounds().size.width, 30});
  label->setTextAlignment(platform::NSTextAlignment::kLeft);
  label->setTextColor(platform::UIColor::blackColor());
  label->setFont(platform::UIFont::boldSystemFontOfSize(14));
  label->setBackgroundColor(qk_colorWithRGB(0xE8EBEF));
  const std::string title =
      section == 0 ? QKUnity::getLocalizedString("Common") : std::string(1, static_cast<char>(64 + section));
  // The label starts at x 0, so a full-width space serves as the left margin.
  label->setText("\u3000" + title);
  return label;
}

std::vector<std::string> QKAreaCodeViewController::sectionIndexTitlesForTableView() const {
  std::vector<std::string> titles;
  // The map is ordered by key, so the titles come out from A to Z.
  for (const auto& [letter, models] : dicCode_) {
    if (!models.empty()) titles.push_back(letter);
  }
  return titles;
}

long QKAreaCodeViewController::tableViewSectionForSectionIndexTitle(const std::string& title, long) const {
  // The index strip leaves out empty letters, so a title's position is not its section. The letter
  // itself decides: "C" is 67, which gives section 3.
  return title.empty() ? 0 : static_cast<unsigned char>(title.front()) - 64;
}

void QKAreaCodeViewController::tableViewDidSelectRowAtIndexPath(platform::UITableView&,
                                                                const platform::NSIndexPath& path) {
  const auto& models = modelsOf(path.section);
  if (path.row >= 0 && static_cast<size_t>(path.row) < models.size()) {
    // If the delegate is gone the code is dropped, but the screen still goes back.
    if (auto delegate = areaCodeDelegate_.lock()) {
      delegate->changAreaCodeButtonTitle(models[static_cast<size_t>(path.row)]->dialCode);
    }
  }
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
