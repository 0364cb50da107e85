/*
 * Feeds JSON replies for share links through modelWithDictionary, checks the fields and the texts
 * made from them, and often reads dictionary() back in to see that nothing is lost on the way. One
 * record class reads different keys in the private and the public edition, so two fixtures hold an
 * edition scope while their tests run. The policy record tests use no fixture, and the one that
 * reads a link inside a history opens its own scope. Expected texts go through the same
 * localisation lookup as the records, except where a test spells out the English.
 */
#include "links/model/QKDelivery.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "approvals/model/QKApproval.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliverySecurity.h"
#include "links/model/QKDeliverySettings.h"
#include "platform/graphics/NSAttributedString.h"
#include "testing/Edition.h"

namespace {

constexpr const char* kPrivate = "VersionPrivate";
constexpr const char* kPublic = "VersionPublic";

// Looks the key up at run time, so an expected value follows the string table instead of repeating
// its wording.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The pattern is looked up with its placeholder still in it and filled afterwards: the key is "%@
// Times", and "5" goes in last.
std::string text(const char* key, const std::string& argument) {
  return QKUnity::stringWithObjectFormat(text(key), argument);
}

// Channels run from 0 to 255. Dividing by 255.0 avoids integer division, which would turn 123 /
// 255 into 0.
platform::UIColor colorOf(int r, int g, int b) {
  return platform::UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0);
}

// A private link as the server lists it.
Json privateReply() {
  // Each call builds a fresh object, so a test can overwrite a key such as remain_second without
  // touching another test. The mode arrives as pwr while modeText() is expected to give rwp, so
  // the reply also covers the ordering of the letters.
  return {{"id", "7"},
          {"code", "P7"},
          {"creator_remark", "Quarterly report"},
          {"mode", "pwr"},
          {"has_password", true},
          {"password", "abcd"},
          {"expiration", "2031-05-01T23:59:59+0800"},
          {"ctime", "2030-05-01T10:00:00+0800"},
          {"delivery_status", 1},
          {"remain_second", 86400},
          {"limited_download", -1},
          {"counter_download", 3},
          {"is_login_verify", true},
          {"eod", {{"id", 42}, {"eod_password", "x1"}, {"max_read_times", 5}}},
          {"eod_id", 42},
          {"path_type", "ent"}};
}

// A public link as the server lists it.
Json publicReply() {
  // Both code keys and both mirror keys are present with different values, so a test can tell
  // which of each pair wins. The expiration "-1" stands for a link without an end date.
  return {{"id", "h1"},
          {"code", "old"},
          {"devivery_code", "new"},
          {"name", "Share of a.txt"},
          {"mode", "rp"},
          {"expiration", "-1"},
          {"start_time", "2030-05-01T10:00:00+0800"},
          {"mirror_version", false},
          {"mirror_ver", true},
          {"staff_only", 1},
          {"security", true},
          {"security_setting", {{"reading_num", 10}, {"start_time", 100}, {"end_time", 200.5}}},
          {"approval", 4},
          {"time_util", 3},
          {"counter_download", 9},
          {"is_redazevude", false}};
}

// gtest builds a new fixture for each test, so the scope exists before the body runs and is gone
// after it.
class QKDeliveryPrivateTest : public ::testing::Test {
  qktest::EditionScope edition_{kPrivate};
};

class QKDeliveryPublicTest : public ::testing::Test {
  qktest::EditionScope edition_{kPublic};
};

TEST_F(QKDeliveryPrivateTest, ReadsThePrivateKeys) {
  auto delivery = QKDelivery::modelWithDictionary(privateReply());
  ASSERT_TRUE(delivery);
  EXPECT_EQ(delivery->deliveryId, "7");
  // In this edition the reply's id fills deliveryId, and historyId stays unset; the public edition
  // does the reverse.
  EXPECT_FALSE(delivery->historyId);
  EXPECT_EQ(delivery->code, "P7");
  // The name comes from creator_remark here, not from a key called name.
  EXPECT_EQ(delivery->name, "Quarterly report");
  EXPECT_EQ(delivery->modeText(), "rwp");
  EXPECT_EQ(delivery->status, 1);
  EXPECT_EQ(delivery->downloadTimesLimit, -1);
  EXPECT_EQ(delivery->downloadTimes, 3);
  // The same counter_download fills downloadTimes in this edition and downloadedTimes in the
  // public one, so here the latter keeps its 0.
  EXPECT_EQ(delivery->downloadedTimes, 0u);
  EXPECT_TRUE(delivery->needLoginVerify);
  EXPECT_TRUE(delivery->hasExpirationDate());
  EXPECT_EQ(delivery->expiration, qk_dateWithISOFormatString("2031-05-01T23:59:59+0800"));
  ASSERT_TRUE(delivery->EODSetting);
  EXPECT_EQ(delivery->EODSetting->eodId, 42);
  EXPECT_TRUE(delivery->EODSetting->enable);
  EXPECT_EQ(delivery->useScopeDescription(), text("Only halvex used for login"));
  // A limit of -1 means unlimited, so the text must not show the number.
  EXPECT_EQ(delivery->downloadTimesLimitDescription(), text("No limit"));
  EXPECT_EQ(delivery->passwordDescription(), "abcd");
}

// A unit counts only once more than one whole unit is left, and is then rounded up. 86400 seconds
// is exactly one day, so days is 0 and hours is 24; 86401 gives 2 days, 25 hours and 1441 minutes.
// The text uses the largest unit that is not 0, then plain seconds, then the expired text at 0.
TEST_F(QKDeliveryPrivateTest, RemainingTimeAndItsText) {
  struct Case {
    int64_t seconds;
    uint64_t days, hours, minutes;
    std::string description;
  } cases[] = {
      {86400, 0, 24, 1440, text("Exprired after %@ hours", "24")},
      {86401, 2, 25, 1441, text("Exprired after %@ days", "2")},
      {61, 0, 0, 2, text("Exprired in %@ nimutes", "2")},
      {60, 0, 0, 0, text("Exprired in %@ seconds", "60")},
      {0, 0, 0, 0, text("Expired")},
  };
  for (const Case& c : cases) {
    Json reply = privateReply();
    reply["remain_second"] = c.seconds;
    auto delivery = QKDelivery::modelWithDictionary(reply);
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->daysLeft(), c.days) << c.seconds;
    EXPECT_EQ(delivery->hoursLeft(), c.hours) << c.seconds;
    EXPECT_EQ(delivery->minutesLeft(), c.minutes) << c.seconds;
    EXPECT_EQ(delivery->expirationDescription(), c.description) << c.seconds;
  }
  // remain_second is still 86400 in this reply, yet the text says there is no limit: the "-1"
  // decides before the seconds are looked at. It must also be written back as "-1".
  Json never = privateReply();
  never["expiration"] = "-1";
  auto unlimited = QKDelivery::modelWithDictionary(never);
  EXPECT_FALSE(unlimited->hasExpirationDate());
  EXPECT_EQ(unlimited->daysLeft(), 0u);
  EXPECT_EQ(unlimited->expirationDescription(), text("No limit"));
  EXPECT_EQ(unlimited->dictionary()["expiration"], "-1");
}

// What the link list reads in English, for one and for many.
TEST_F(QKDeliveryPrivateTest, TheEnglishTextsReadRightForAnyCount) {
  // 9 * 86400 - 10 is 777590 seconds, a little under nine days, and rounds up to 9. 18000 seconds
  // is exactly five hours and stays 5. The literals check the string table itself, which text()
  // would only echo.
  struct Case {
    int64_t seconds;
    int downloads;
    const char* expiry;
    const char* times;
  } cases[] = {
      {9 * 86400 - 10, 1, "Expires in 9 d", "1"},
      {86401, 2, "Expires in 2 d", "2"},
      {3600 * 5, 0, "Expires in 5 h", "0"},
      {61, 12, "Expires in 2 min", "12"},
      {1, 1, "Expires in 1 s", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expiry);
    Json reply = privateReply();
    reply["remain_second"] = c.seconds;
    reply["counter_download"] = c.downloads;
    auto delivery = QKDelivery::modelWithDictionary(reply);
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->expirationDescription(), c.expiry);
    EXPECT_EQ(delivery->downloadTimesDescription(), c.times);
  }
}

// Approval states 0 and 1 block editing; 2, 3, 4, -1 and no state at all allow it. Sharing needs
// delivery_status 1 together with state 0, 1, 2 or none.
TEST_F(QKDeliveryPrivateTest, ApprovalStatusDecidesEditingSharingAndTheStatus) {
  // An empty optional leaves the key out of the reply, which is a different input from a null
  // value. Both must read as having no approval status, and so must the text "(null)".
  const std::optional<Json> missing;
  struct Case {
    std::optional<Json> approveStatus;
    int status;
    bool hasApprovalStatus, editable, shareable;
    std::string description;
    // Delivery status 2 changes the text to the invalid one for approval state 0 but keeps that
    // state's colour. Without an approval state it changes the colour too.
    platform::UIColor color;
  } cases[] = {
      {Json(0), 1, true, false, true, text("WaitingCommit"), colorOf(21, 123, 248)},
      {Json(0), 2, true, false, false, text("Invalid"), colorOf(21, 123, 248)},
      {Json("1"), 1, true, false, true, text("To approve"), colorOf(255, 171, 39)},
      {Json(2), 1, true, true, true, text("Inuse"), colorOf(123, 223, 146)},
      {Json(3), 1, true, true, false, text("Rejected"), colorOf(255, 27, 67)},
      {Json(4), 1, true, true, false, text("Expired"), colorOf(255, 134, 54)},
      {Json(-1), 1, true, true, false, text("Invalid"), colorOf(155, 155, 155)},
      {missing, 1, false, true, true, text("Inuse"), colorOf(123, 223, 146)},
      {missing, 2, false, true, false, text("Invalid"), colorOf(255, 134, 54)},
      {Json(nullptr), 1, false, true, true, text("Inuse"), colorOf(123, 223, 146)},
      {Json("(null)"), 1, false, true, true, text("Inuse"), colorOf(123, 223, 146)},
  };
  for (const Case& c : cases) {
    Json reply = privateReply();
    reply["delivery_status"] = c.status;
    // Json(nullptr) passes this check, since the optional does hold a value, and so puts an
    // explicit null into the reply.
    if (c.approveStatus) reply["approve_status"] = *c.approveStatus;
    auto delivery = QKDelivery::modelWithDictionary(reply);
    // The dump tells a number from a text in a failure message: 1 and "1" print differently.
    const std::string label = c.approveStatus ? c.approveStatus->dump() : "missing";
    EXPECT_EQ(delivery->hasApprovalStatus, c.hasApprovalStatus) << label;
    EXPECT_EQ(delivery->isEditable(), c.editable) << label;
    EXPECT_EQ(delivery->isShareEnable(), c.shareable) << label;
    EXPECT_EQ(delivery->statusDescription(), c.description) << label;
    EXPECT_EQ(delivery->statusColor(), c.color) << label;
  }
}

// Builds the record by hand, so only the mode, the password flag and the status shape the text.
TEST_F(QKDeliveryPrivateTest, SettingsDescriptionRuns) {
  auto delivery = std::make_shared<QKDelivery>();
  delivery->mode = "r";
  delivery->hasPassword = true;
  delivery->status = 1;
  auto settings = delivery->settingsDescription();
  // Mode r gives the first part, hasPassword the second, and the missing end date the third. No
  // password value is set, so the flag alone is enough.
  EXPECT_EQ(settings->string(),
            text("Allow Download") + "/" + text("Encrypt") + "/" + text("No limit"));
  EXPECT_EQ(settings->attributesAtIndex(0).foregroundColor, colorOf(146, 156, 169));
  delivery->status = 2;
  settings = delivery->settingsDescription();
  const std::string invalid = text("Invalid");
  EXPECT_TRUE(settings->string().ends_with(invalid));
  // The status text stands at the end in a colour of its own, so the last character is checked;
  // index 0 belongs to the settings part.
  EXPECT_EQ(settings->attributesAtIndex(settings->length() - 1).foregroundColor,
            colorOf(255, 134, 54));
}

// The reply already holds five reads and the password x1, but the texts stay at their defaults
// until the link is made secure.
TEST_F(QKDeliveryPrivateTest, EODTextsOnlyWhileTheLinkIsSecure) {
  auto delivery = QKDelivery::modelWithDictionary(privateReply());
  EXPECT_EQ(delivery->EODReadTimesDescription(), text("No limit"));
  EXPECT_EQ(delivery->EODPasswordDescription(), text("NO"));
  delivery->setSecure(true);
  EXPECT_EQ(delivery->EODReadTimesDescription(), text("%@ Times", "5"));
  EXPECT_EQ(delivery->EODPasswordDescription(), "x1");
  // The reply gives no reading time, so the pattern is filled with 0.
  EXPECT_EQ(delivery->EODReadingTimeDescription(), text("%@ Hours", "0"));
  delivery->setSecure(false);
  // Turning security off keeps the EOD setting object and clears its enable flag, so the password
  // text falls back although x1 was read.
  EXPECT_FALSE(delivery->EODSetting->enable);
  EXPECT_EQ(delivery->EODPasswordDescription(), text("NO"));
}

TEST_F(QKDeliveryPrivateTest, ModeLetters) {
  auto delivery = std::make_shared<QKDelivery>();
  // An unset mode gives no text at all, not an empty one.
  EXPECT_FALSE(delivery->modeText());
  delivery->mode = "r";
  delivery->addOneMode(QKDelivery::kUploadMode);
  EXPECT_EQ(delivery->mode, "rw");
  // Adding a letter that is already there must leave the string alone, or the mode would grow to
  // rww.
  delivery->addOneMode(QKDelivery::kUploadMode);
  EXPECT_EQ(delivery->mode, "rw");
  delivery->removeOneMode(QKDelivery::kDownloadMode);
  EXPECT_EQ(delivery->mode, "w");
  // 3 matches no mode letter: adding it changes nothing, and asking for it gives false.
  delivery->addOneMode(3);
  EXPECT_EQ(delivery->mode, "w");
  EXPECT_FALSE(delivery->containsMode(3));
  EXPECT_TRUE(delivery->containsMode(QKDelivery::kUploadMode));
  // The p occurs twice here, and removing the mode must take out both, leaving rw.
  delivery->mode = "prwp";
  delivery->removeOneMode(QKDelivery::kPreviewMode);
  EXPECT_EQ(delivery->mode, "rw");
  // Adding to an unset mode has to start a new string.
  delivery->mode.reset();
  delivery->addOneMode(QKDelivery::kPreviewMode);
  EXPECT_EQ(delivery->mode, "p");
}

TEST_F(QKDeliveryPrivateTest, OutputAndCopyRoundTrip) {
  Json reply = privateReply();
  // 0 is a real approval state, so it must survive the round trip and not be dropped as if it were
  // missing.
  reply["approve_status"] = 0;
  auto delivery = QKDelivery::modelWithDictionary(reply);
  const Json out = delivery->dictionary();
  EXPECT_EQ(out["code"], "P7");
  EXPECT_EQ(out["creator_remark"], "Quarterly report");
  EXPECT_EQ(out["id"], "7");
  EXPECT_EQ(out["approve_status"], 0);
  // The id was read as the number 42 and leaves as text.
  EXPECT_EQ(out["eod"]["id"], "42");
  // Reading the output and writing it again must give an equal dictionary, which covers every key
  // in it at once. The dates are then compared as values too.
  auto again = QKDelivery::modelWithDictionary(out);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->dictionary(), out);
  EXPECT_TRUE(again->hasApprovalStatus);
  EXPECT_EQ(again->expiration, delivery->expiration);
  EXPECT_EQ(again->createTime, delivery->createTime);

  auto copied = delivery->copy();
  EXPECT_EQ(copied->dictionary(), out);
  EXPECT_EQ(copied->EODSetting, delivery->EODSetting);  // shared, as the mapper's copy does
  // The name belongs to the copy alone, so the original keeps its own; a change made through the
  // shared EODSetting would show up in both.
  copied->name = "changed";
  EXPECT_EQ(delivery->name, "Quarterly report");
}

TEST_F(QKDeliveryPublicTest, ReadsThePublicKeys) {
  auto delivery = QKDelivery::modelWithDictionary(publicReply());
  ASSERT_TRUE(delivery);
  // When both keys are present, devivery_code wins over code.
  EXPECT_EQ(delivery->code, "new");
  EXPECT_EQ(delivery->historyId, "h1");
  EXPECT_FALSE(delivery->deliveryId);
  // mirror_ver is true and mirror_version false, so the former decides.
  EXPECT_TRUE(delivery->hasMirrorVersion());
  // The reply sends the number 1, which must read as true.
  EXPECT_TRUE(delivery->isStaffOnly());
  EXPECT_TRUE(delivery->isSecure());
  // "-1" has to give both a false flag and an unset date; a date parsed from it would make the
  // link look limited.
  EXPECT_FALSE(delivery->hasExpirationDate());
  EXPECT_FALSE(delivery->expiration);
  EXPECT_EQ(delivery->modeText(), "rp");
  EXPECT_EQ(delivery->approvalState, 4u);
  EXPECT_EQ(delivery->downloadedTimes, 9u);
  EXPECT_TRUE(delivery->isEditable());
  // time_util is a number of days here, so 3 gives the text for three days.
  EXPECT_EQ(delivery->descriptionOfExpired(), text("Exprired after %@ days", "3"));
  ASSERT_TRUE(delivery->securitySetting);
  EXPECT_EQ(delivery->securitySetting->readTimes, 10);
  // The security times are plain seconds since 1970, not ISO texts, and the half second is kept.
  EXPECT_DOUBLE_EQ(platform::timeIntervalSince1970(*delivery->securitySetting->expiration), 200.5);
  // The letters r and p give the first two parts; the reply holds no password, which gives the
  // last.
  EXPECT_EQ(delivery->descriptionOfPrivilige(),
            text("Allow downloading") + " / " + text("Allow previewing") + " / " +
                text("Not encrypt"));
}

// Each key works alone, and the second of a pair overrides the first whenever it is present, even
// when its value is false. A missing code stays unset and does not become an empty text.
TEST_F(QKDeliveryPublicTest, CodeAndMirrorKeysInEitherOrder) {
  struct Case {
    Json reply;
    std::optional<std::string> code;
    bool mirror;
  } cases[] = {
      {{{"code", "c"}}, "c", false},
      {{{"devivery_code", "d"}}, "d", false},
      {{{"code", "c"}, {"devivery_code", "d"}}, "d", false},
      {{{"mirror_version", true}}, std::nullopt, true},
      {{{"mirror_version", true}, {"mirror_ver", false}}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    auto delivery = QKDelivery::modelWithDictionary(c.reply);
    EXPECT_EQ(delivery->code, c.code) << c.reply.dump();
    EXPECT_EQ(delivery->mirrorVersion, c.mirror) << c.reply.dump();
  }
}

TEST_F(QKDeliveryPublicTest, ExpiredAndApprovalPending) {
  Json reply = publicReply();
  reply["approval"] = 1;
  // The expired flag goes before the remaining time: time_util is still 3 in this reply, but the
  // text must be the invalid one.
  reply["delivery_expired"] = true;
  auto delivery = QKDelivery::modelWithDictionary(reply);
  // Approval state 1 blocks editing, while the state 4 of the plain reply allows it.
  EXPECT_FALSE(delivery->isEditable());
  EXPECT_EQ(delivery->descriptionOfExpired(), text("Invalid"));
  Json hours = publicReply();
  // With no days left the text falls back to remainHour. Once that is 0 as well, the text is empty
  // and does not say expired.
  hours["time_util"] = 0;
  hours["remainHour"] = 5;
  EXPECT_EQ(QKDelivery::modelWithDictionary(hours)->descriptionOfExpired(),
            text("Exprired after %@ hours", "5"));
  hours["remainHour"] = 0;
  EXPECT_EQ(QKDelivery::modelWithDictionary(hours)->descriptionOfExpired(), "");
}

TEST_F(QKDeliveryPublicTest, OutputAndCopyRoundTrip) {
  auto delivery = QKDelivery::modelWithDictionary(publicReply());
  const Json out = delivery->dictionary();
  // Whichever key the code came from, it is written under devivery_code.
  EXPECT_EQ(out["devivery_code"], "new");
  EXPECT_EQ(out["expiration"], "-1");
  EXPECT_EQ(out["id"], "h1");
  // The expected text is formatted from the stored date, so the test does not depend on the time
  // zone offset the formatter writes.
  EXPECT_EQ(out["start_time"], qk_stringWithISOFormat(*delivery->startTime));
  EXPECT_EQ(out["security_setting"]["end_time"], 200.5);
  auto again = QKDelivery::modelWithDictionary(out);
  EXPECT_EQ(again->dictionary(), out);
  EXPECT_EQ(delivery->copy()->dictionary(), out);
  // As in the private edition, a copy shares its nested setting with the original.
  EXPECT_EQ(delivery->copy()->securitySetting, delivery->securitySetting);

  // The flag and the date are set together; the output then carries the formatted date in place of
  // "-1".
  delivery->hasExpiration = true;
  delivery->expiration = qk_dateWithISOFormatString("2031-01-01T00:00:00+0800");
  EXPECT_EQ(delivery->dictionary()["expiration"], qk_stringWithISOFormat(*delivery->expiration));
}

TEST_F(QKDeliveryPublicTest, AnythingButADictionaryIsNoRecord) {
  // An array, a text, a null and a number must each give a null pointer, not a record full of
  // defaults, so callers can tell a bad reply from an empty one.
  for (const Json& value : {Json::array(), Json("x"), Json(nullptr), Json(3)}) {
    EXPECT_FALSE(QKDelivery::modelWithDictionary(value)) << value.dump();
    EXPECT_FALSE(QKDeliveryStatus::modelWithDictionary(value)) << value.dump();
    EXPECT_FALSE(QKDeliveryEOD::modelWithDictionary(value)) << value.dump();
  }
  // A value of the wrong type leaves its field empty.
  auto odd = QKDelivery::modelWithDictionary({{"name", Json::array()}, {"approval", "x"}});
  EXPECT_FALSE(odd->name);
  // The text x holds no number, so the state reads as 0, the same value as in a fresh record.
  EXPECT_EQ(odd->approvalState, 0u);
}

// Policy records -------------------------------------------------------------------------

TEST(QKDeliveryPolicyRecordsTest, RuleLimitsAndWatermark) {
  auto rule = QKDeliveryRule::modelWithDictionary(
      {{"waterMarkText", ""}, {"needWaterMark", true}, {"maxDownloadTimes", 5}});
  // Limits missing from the reply stay at -1, so they cannot be mistaken for a limit of 0.
  EXPECT_EQ(rule->maxValidDays, -1);
  EXPECT_EQ(rule->maxReadTimes, -1);
  EXPECT_EQ(rule->maxReadingTime, -1);
  EXPECT_EQ(rule->maxDownloadTimes, 5);
  // The watermark text decides, not the flag: needWaterMark is true but the text is empty. The
  // next record has a text and no flag, and does need a watermark.
  EXPECT_FALSE(rule->isNeedWaterMark());
  auto marked = QKDeliveryRule::modelWithDictionary({{"waterMarkText", "inside"}});
  EXPECT_TRUE(marked->isNeedWaterMark());
  EXPECT_EQ(QKDeliveryRule::modelWithDictionary(marked->dictionary())->dictionary(),
            marked->dictionary());
}

// An eod_id of 0 or more makes EOD compulsory. A missing key must therefore not read as 0, or the
// empty reply would demand it.
TEST(QKDeliveryPolicyRecordsTest, PreconditionMustUseEOD) {
  struct Case {
    Json reply;
    bool mustUseEOD;
  } cases[] = {
      {{{"eod_id", 0}}, true},
      {{{"eod_id", 12}}, true},
      {{{"eod_id", -1}}, false},
      {Json::object(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QKDeliveryPrecondition::modelWithDictionary(c.reply)->mustUseEOD, c.mustUseEOD)
        << c.reply.dump();
  }
  auto precondition = QKDeliveryPrecondition::modelWithDictionary(
      {{"mode", "rwp"},
       {"max_expiration", 7},
       {"ctime", "2030-05-01T10:00:00+0800"},
       {"approvers", Json::array({{{"userid", "u1"}, {"name", "Ann"}}})}});
  EXPECT_EQ(precondition->maxExpirationDays, 7);
  ASSERT_TRUE(precondition->approvers);
  // Asserted rather than expected, because front() on an empty list is undefined behaviour.
  ASSERT_EQ(precondition->approvers->size(), 1u);
  EXPECT_EQ(precondition->approvers->front()->name, "Ann");
  // The list's element class is the one the mapper names for it.
  EXPECT_EQ(QKDeliveryPrecondition::modelContainerPropertyGenericClass().at("approvers"),
            std::string(precondition->approvers->front()->className()));
  EXPECT_EQ(precondition->dictionary()["ctime"],
            qk_stringWithISOFormat(*qk_dateWithISOFormatString("2030-05-01T10:00:00+0800")));
  EXPECT_EQ(precondition->copy()->dictionary(), precondition->dictionary());
}

TEST(QKDeliveryPolicyRecordsTest, EODDatesInMillisecondsOrISOAndItsId) {
  auto eod = QKDeliveryEOD::modelWithDictionary(
      {{"read_start_time", 1893456000000LL},
       {"read_end_time", "2030-01-07T23:59:59+0800"},
       {"watermark_content", "(null)"}});
  ASSERT_TRUE(eod->readStartDate);
  // 1893456000000 milliseconds divided by 1000 gives 1893456000 seconds.
  EXPECT_DOUBLE_EQ(platform::timeIntervalSince1970(*eod->readStartDate), 1893456000.0);
  EXPECT_EQ(eod->readEndDate, qk_dateWithISOFormatString("2030-01-07T23:59:59+0800"));
  // The reply has no enable key, and the record still reads as enabled and writes enable as true.
  EXPECT_TRUE(eod->isEnable());
  // The text "(null)" counts as no watermark.
  EXPECT_FALSE(eod->isWaterMarkEnable());
  Json out = eod->dictionary();
  // The start came in as milliseconds but goes out as ISO text like the end, so the last check
  // also proves that the second form reads back.
  EXPECT_EQ(out["read_start_time"], qk_stringWithISOFormat(*eod->readStartDate));
  EXPECT_EQ(out["read_end_time"], qk_stringWithISOFormat(*eod->readEndDate));
  // Without an id the key is left out altogether; once one is set, it is written as text.
  EXPECT_FALSE(out.contains("id"));
  EXPECT_EQ(out["enable"], true);
  eod->eodId = 42;
  EXPECT_EQ(eod->dictionary()["id"], "42");
  EXPECT_EQ(QKDeliveryEOD::modelWithDictionary(eod->dictionary())->dictionary(), eod->dictionary());
}

TEST(QKDeliveryPolicyRecordsTest, StatusApproversFromTextOrArray) {
  const Json approver = {{"name", "Ann"}, {"userid", "u1"}, {"slug", "ann"},
                         {"profile_color", "#FF0000"}};
  struct Case {
    const char* label;
    Json approvers;
    // No value means that there is no list, which differs from a list of size 0: an empty text
    // gives the former, the text of an empty array the latter.
    std::optional<size_t> count;
  } cases[] = {
      {"JSON text", Json(Json::array({approver}).dump()), 1},
      {"JSON array", Json::array({approver, approver}), 2},
      {"empty text", Json(""), std::nullopt},
      {"text of an empty array", Json("[]"), 0},
      {"text that is no JSON", Json("[{"), std::nullopt},
  };
  for (const Case& c : cases) {
    auto status = QKDeliveryStatus::modelWithDictionary(
        {{"neid", "9"}, {"has_delivery", true}, {"approvers", c.approvers}});
    EXPECT_TRUE(status->hasDelivery) << c.label;
    // Turns the pointer and size into an optional count, so a missing list is compared without
    // being dereferenced.
    EXPECT_EQ(status->approvers ? std::optional<size_t>(status->approvers->size()) : std::nullopt,
              c.count)
        << c.label;
  }
  auto status = QKDeliveryStatus::modelWithDictionary({{"approvers", Json::array({approver})}});
  const auto& first = status->approvers->front();
  EXPECT_EQ(first->profileColor, colorOf(255, 0, 0));
  const Json out = status->dictionary();
  // The list came in as an array and goes out as JSON text, the other form the reader accepts, so
  // the output can be read again.
  ASSERT_TRUE(out["approvers"].is_string());
  EXPECT_EQ(QKDeliveryStatus::modelWithDictionary(out)->dictionary(), out);
}

TEST(QKDeliveryPolicyRecordsTest, DownloadFileToFileModel) {
  auto file = QKDeliveryDownloadFile::modelWithDictionary(
      {{"path", "/a/b.txt"}, {"bytes", 1024}, {"hash", "h"}, {"download_url", "https://d"},
       {"metadataUrl", "https://m"}});
  auto model = file->toFileModel();
  EXPECT_EQ(model->pathType, "delivery");
  // The whole path becomes the file name too; it is not cut down to b.txt.
  EXPECT_EQ(model->fileName, "/a/b.txt");
  EXPECT_EQ(model->filePath, "/a/b.txt");
  // The size changes from a number to its decimal text.
  EXPECT_EQ(model->fileSize, "1024");
  EXPECT_EQ(model->filehash, "h");
  EXPECT_EQ(model->deliveryDownloadUrl.get(), "https://d");
  EXPECT_EQ(model->deliveryMetaURL.get(), "https://m");
  EXPECT_FALSE(model->isDir);
  EXPECT_EQ(QKDeliveryDownloadFile::modelWithDictionary(file->dictionary())->dictionary(),
            file->dictionary());
}

TEST(QKDeliveryPolicyRecordsTest, HistoryHoldsTheFlatLink) {
  // This test has no fixture, so it opens the scope itself, and must do so before the reply is
  // read for the public keys to apply.
  qktest::EditionScope edition(kPublic);
  auto history = QKDeliveryHistory::modelWithDictionary(publicReply());
  EXPECT_EQ(history->historyId, "h1");
  ASSERT_TRUE(history->delivery);
  EXPECT_EQ(history->delivery->code, "new");
  const Json out = history->dictionary();
  // The input is flat, but the output nests the link under delivery and keeps expiration and
  // start_time beside it.
  EXPECT_EQ(out["expiration"], "-1");
  EXPECT_EQ(out["delivery"]["devivery_code"], "new");
  EXPECT_TRUE(out.contains("start_time"));
  // The copied history points at the same link object.
  EXPECT_EQ(history->copy()->delivery, history->delivery);
}

}  // namespace
