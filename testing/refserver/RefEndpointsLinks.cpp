/*
 * Answers the link requests of a test server out of its state: it creates, edits, lists and
 * deletes share links, serves the page a recipient opens, and resolves short references to files.
 * addLinksEndpoints puts the rows into the endpoint table, and the handlers named there read the
 * request through param and has. A link is stored much as its form sent it, while withState works
 * out expiry, counters and edition-specific keys on a copy for the reply. Changes go through
 * updateState callbacks, whose result tells the handler what happened. refSeedDemoLinks needs the
 * file tree in place first.
 */
#include "testing/refserver/RefEndpointsLinks.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>

#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"
#include "testing/refserver/RefWebPages.h"

namespace qktest {
namespace reflinks {
namespace {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;

// The links live in "links" of the state, code -> record; "link_seq"
// numbers them and "mails" keeps the link mails sent. A record holds the
// pairs of the form that made or last changed it, beside "code", "id",
// "path", "generation" ("path", "neid" or "private") and "url".

RefReply ok(json body = json::object()) {
  RefReply reply;
  reply.body = std::move(body);
  return reply;
}

// What a row cannot say (how the keys of one request go together) the
// handler checks: 400 "invalid value" naming the key.
RefReply invalid(const std::string& name) {
  return RefReply::error(400, "invalid value", name);
}

RefReply notFound(const std::string& what) {
  return RefReply::error(404, "delivery not found", what);
}

// An absent key and a key sent empty both read as "", so callers need no separate case for either.
std::string param(const RefCall& call, const char* key) {
  return call.request.parameter(key).value_or("");
}

// A decimal count; what is not a digit ends it.
size_t number(const RefCall& call, const char* key) {
  const std::string text = param(call, key);
  size_t value = 0;
  // Stops at the first character that is no digit: "12ab" gives 12, and an empty or absent
  // parameter gives 0. The bound is tested before multiplying, so "12345678" ends at 1234567,
  // which already exceeds 1000000, and the value cannot overflow.
  for (char c : text) {
    if (c < '0' || c > '9' || value > 1000000) return value;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  return value;
}

// Tells presence alone, so a key sent with an empty value counts. createByPath and getByPath use
// it to tell apart the request forms that share one handler.
bool has(const RefCall& call, const char* key) {
  return call.request.parameter(key).has_value();
}

// The current day in UTC, such as "2024-01-31". With the year first and fixed widths, two such
// texts compare in the order of their dates, which withState relies on.
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
  return text;
}

// The pairs of the request, "S" left out.
json formOf(const RefCall& call) {
  json form = json::object();
  // Values go into the record as the request holds them, so a count or a flag stays text such as
  // "10" or "true". That is why replies read them back through integerOf and isTrue.
  for (const auto& [key, value] : call.request.parameters()) {
    if (key != "S") form[key] = value;
  }
  return form;
}

// The end of the expiry (a day, or an ISO time) as seconds since 1970;
// none for "never" or a text that reads as neither.
std::optional<std::time_t> expiryOf(const std::string& expiration) {
  // The length test also covers the later reads: a text of fewer than 10 characters cannot hold a
  // day, and an empty expiry means the same as "-1".
  if (expiration.empty() || expiration == "-1" || expiration.size() < 10) return std::nullopt;
  std::tm parts{};
  if (!strptime(expiration.substr(0, 10).c_str(), "%Y-%m-%d", &parts)) return std::nullopt;
  // A bare day lasts to its last second: "2024-01-31" ends at 23:59:59 on that day, so a link is
  // still valid throughout the day it names.
  parts.tm_hour = 23;
  parts.tm_min = 59;
  parts.tm_sec = 59;
  // The time is parsed into a struct of its own, so a text with a readable day but an unreadable
  // time keeps the end of the day set above.
  if (expiration.size() >= 19 && expiration[10] == 'T') {
    std::tm time{};
    if (strptime(expiration.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &time)) parts = time;
  }
  // timegm takes the parts as UTC, in step with gmtime_r in today and isoTimeOf; mktime would
  // shift the end by the machine's time zone.
  return timegm(&parts);
}

// Writes a UTC time such as "2024-01-31T23:59:59+0000". expiryOf can read this form back, so an
// expiry that was answered may be sent in again.
std::string isoTimeOf(std::time_t time) {
  std::tm parts{};
  gmtime_r(&time, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+0000", &parts);
  return text;
}

// Accepts a flag as JSON or as form text: true, "true", 1 and "1". Anything else, an empty text
// included, is false.
bool isTrue(const json& value) {
  return value == true || value == "true" || value == "1" || value == 1;
}

// Takes a JSON integer or a text that starts with one: 3 and "3" both give 3. stoll throws on ""
// and on a number out of range, and the catch turns that into the fallback, as for a value of
// another type.
long long integerOf(const json& value, long long fallback) {
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_string()) {
    try {
      return std::stoll(value.get<std::string>());
    } catch (...) {
      return fallback;
    }
  }
  return fallback;
}

// What a link's reply shows besides its form: whether it has a password,
// whether it is still valid and how long it has left, under the keys of
// the server's edition.
json withState(const RefCall& call, json record) {
  // The record is a parameter by value, so what follows changes the reply and not the stored link.
  // Remaining time is therefore worked out afresh for each reply and must not be written back to
  // "links".
  const std::string expiration = record.value("expiration", "");
  const std::optional<std::time_t> end = expiryOf(expiration);
  // Without an end the remaining time is -1, and so it can be once an end has passed; code below
  // has to ask end as well before it takes the value for an expiry.
  const long long left = end ? static_cast<long long>(*end - std::time(nullptr)) : -1;
  record["has_password"] = !record.value("password", "").empty();
  // Goes by the day alone: a link that ends on 2024-01-31 turns expired when today() reads
  // "2024-02-01". The first ten characters are the day in both accepted forms, and no expiry is
  // never expired.
  record["expired"] =
      !expiration.empty() && expiration != "-1" && expiration.substr(0, 10) < today();
  if (expiration.empty()) record["expiration"] = "-1";
  // A day the form gave is answered as the time it ends.
  if (end && expiration.size() == 10) record["expiration"] = isoTimeOf(*end);
  // The address of the server as it runs (a seeded link is made before it
  // has its port).
  if (record.contains("code")) record["url"] = call.server.url("/l/" + record.value("code", ""));
  if (call.server.edition() == RefEdition::Private) {
    // Here the second counts, not the day. A link that ended at 08:00 today has delivery_status 2
    // while "expired" is still false; remain_second is then 0, and -1 is kept for a link without
    // an end.
    const bool invalid = end && left <= 0;
    record["delivery_status"] = invalid ? 2 : 1;
    record["remain_second"] = end ? std::max(left, 0LL) : -1;
    // The form sends these as text and the download count is stored as a number, so both are
    // brought to integers: "10" becomes 10, and an absent limit becomes -1.
    record["limited_download"] = integerOf(record.value("limited_download", json("-1")), -1);
    record["counter_download"] = integerOf(record.value("counter_download", json(0)), 0);
    for (const char* key : {"is_login_verify", "is_snapshot", "is_checked_watermark"}) {
      record[key] = isTrue(record.value(key, json(false)));
    }
    if (record.contains("eod") && record["eod"].is_string()) {
      // The last argument turns exceptions off, so a text that is no JSON yields a discarded
      // value. It is no object, and the reply then keeps the text as it was sent.
      json eod = json::parse(record["eod"].get<std::string>(), nullptr, false);
      if (eod.is_object()) record["eod"] = eod;
    }
    // A link that needs approval waits for it.
    if (!record.contains("approve_status") && isTrue(record.value("is_approval", json(false)))) {
      record["approve_status"] = 1;
    }
  } else {
    record["devivery_code"] = record.value("code", "");
    record["delivery_expired"] = record["expired"];
    if (!record.contains("approval")) {
      record["approval"] = isTrue(record.value("request_approval", json(false))) ? 1 : 0;
    }
    // Splits the remaining seconds into whole days, hours and minutes. With 93784 seconds left the
    // reply says 1, 2 and 3, and the last 4 seconds are dropped. A link that has ended or has no
    // end gives three zeros.
    const long long seconds = std::max(left, 0LL);
    record["time_util"] = seconds / 86400;
    record["remainHour"] = (seconds % 86400) / 3600;
    record["remainMinute"] = (seconds % 3600) / 60;
    for (const char* key : {"security", "staff_only", "mirror_ver", "is_redazevude"}) {
      record[key] = isTrue(record.value(key, json(false)));
    }
    record["rest_dl"] = integerOf(record.value("dl_limit", json(-1)), -1);
    if (record.contains("security_setting") && record["security_setting"].is_string()) {
      json security = json::parse(record["security_setting"].get<std::string>(), nullptr, false);
      if (security.is_object()) record["security_setting"] = security;
    }
  }
  return record;
}

// Stores a new link of the form and answers it.
json addLink(RefCall& call, json record, const std::string& generation) {
  // The callback raises the counter and returns the new value, so the number used below is the one
  // this update produced. A state without a number starts at 1, which makes the first link "L1"
  // with the id "1".
  const json seq = call.server.updateState("link_seq", [](json& value) {
    value = value.is_number() ? value.get<int>() + 1 : 1;
    return value;
  });
  const std::string number = std::to_string(seq.get<int>());
  // These keys are set after the form was copied in, so they replace pairs of the same name. The
  // private form sends an "id" even for a new link, and it must not survive here.
  record["code"] = "L" + number;
  record["id"] = number;
  record["generation"] = generation;
  record["url"] = call.server.url("/l/L" + number);
  // The state may hold no links yet; it becomes an object first, because indexing an array or a
  // text by a code would throw.
  call.server.updateState("links", [&](json& links) {
    if (!links.is_object()) links = json::object();
    links[record["code"].get<std::string>()] = record;
    return json();
  });
  return withState(call, record);
}

json links(const RefCall& call) {
  // Gives an empty object when nothing was stored, so callers can iterate or call contains without
  // a check of their own. It is a copy: changes to it do not reach the state.
  json all = call.server.state("links");
  return all.is_object() ? all : json::object();
}

// The links of a file: by neid when given, else by path.
json linksOf(const RefCall& call, const std::string& neid, const std::string& path) {
  json found = json::array();
  const json all = links(call);
  // The neid decides alone when there is one, and the path is then ignored. With both empty, links
  // stored without a path match, as those made by createByNeid are. The result follows the text
  // order of the codes, in which "L10" comes before "L2".
  for (const auto& [code, record] : all.items()) {
    const bool match = neid.empty() ? record.value("path", "") == path
                                    : record.value("neid", "") == neid;
    if (match) found.push_back(withState(call, record));
  }
  return found;
}

// First generation and private edition: "/delivery/create/datahalvex" +
// path. The private form is told by its watermark flag.
RefReply createByPath(RefCall& call) {
  const std::string path = normalised(call.filePath);
  json record = formOf(call);
  record["path"] = path;
  // A first-generation link ends here with its password stored as it came; decryption and saving
  // over an existing link belong to the private form.
  if (!has(call, "is_checked_watermark")) return ok(addLink(call, record, "path"));
  // The private form's password travels encrypted under the server's key;
  // the link keeps the code itself, as the link page asks for it.
  const std::string sent = param(call, "password");
  if (!sent.empty()) {
    const std::optional<std::string> clear = call.server.decryptPassword(sent);
    // Refused before anything is stored, so a password that cannot be decrypted leaves neither a
    // new link nor a changed one.
    if (!clear) return invalid("password");
    record["password"] = *clear;
  }
  const std::string code = param(call, "delivery_id");
  if (code.empty()) return ok(addLink(call, record, "private"));
  // Saving an existing link: its code and id must agree.
  json saved = call.server.updateState("links", [&](json& all) -> json {
    // contains has to come before all[code], because indexing a json that is not const inserts the
    // key. A null result stands for an unknown code or an id that does not belong to it, and the
    // links are then unchanged.
    if (!all.is_object() || !all.contains(code) || all[code].value("id", "") != param(call, "id")) {
      return json();
    }
    // The form replaces the record as a whole, so what identifies the link is carried over first.
    // The generation stays what it was at creation, and the address a recipient already has keeps
    // working.
    for (const char* key : {"code", "id", "generation", "url"}) record[key] = all[code][key];
    all[code] = record;
    return record;
  });
  if (saved.is_null()) return notFound(code);
  return ok(withState(call, saved));
}

RefReply deleteByPath(RefCall& call) {
  const std::string path = normalised(call.filePath);
  json removed = call.server.updateState("links", [&](json& all) {
    json gone = json::array();
    if (!all.is_object()) return gone;
    // One file may have several links, and they go together. erase returns the iterator after the
    // removed element, so the loop advances by itself only where nothing was erased. The removed
    // records are answered as stored, without withState.
    for (auto it = all.begin(); it != all.end();) {
      if (it.value().value("path", "") == path) {
        gone.push_back(it.value());
        it = all.erase(it);
      } else {
        ++it;
      }
    }
    return gone;
  });
  return ok(removed);
}

// "/delivery/get/datahalvex" + path: the first generation's lookup, the
// private list ("root" given) and the existence check (a neid only).
RefReply getByPath(RefCall& call) {
  const std::string path = normalised(call.filePath);
  // A prefix of the private list goes with a share from someone else only.
  if (has(call, "root") && has(call, "prefix_neid") && has(call, "path_type") &&
      param(call, "path_type") != "share_in") {
    return invalid("prefix_neid");
  }
  // One lookup serves the listed request forms: a neid sent along wins over the path, and the path
  // counts when the neid is absent or empty.
  json found = linksOf(call, param(call, "neid"), path);
  // The existence check (a neid without "root"): an error when the file has
  // no link, so that the client opens the create screen.
  if (!has(call, "root") && has(call, "neid") && found.empty()) {
    // With "root" the same empty result is a normal answer, an empty list; the difference lies in
    // has, not in what was found.
    return RefReply::error(404, "delivery not found", param(call, "neid"));
  }
  return ok(found);
}

RefReply batchDelete(RefCall& call) {
  const std::string joined = param(call, "codes[]");
  json result = call.server.updateState("links", [&](json& all) {
    json deleted = json::array();
    json failed = json::array();
    size_t start = 0;
    // Splits at the commas, and <= lets a piece after the last comma count too. For "L1,L9" with
    // L1 alone stored, success holds "L1" and failed holds "L9". A code named twice is deleted the
    // first time and failed the second, and an empty text gives one failed empty code.
    while (start <= joined.size()) {
      const size_t comma = joined.find(',', start);
      const std::string code =
          joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (all.is_object() && all.contains(code)) {
        all.erase(code);
        deleted.push_back(code);
      } else {
        failed.push_back(code);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    return json{{"success", deleted}, {"failed", failed}};
  });
  return ok(result);
}

RefReply sendMail(RefCall& call) {
  json mail = formOf(call);
  // Mails are appended in the order they were sent, and a repeated mail is kept as another entry.
  // Nothing but the state changes.
  call.server.updateState("mails", [&](json& mails) {
    if (!mails.is_array()) mails = json::array();
    mails.push_back(mail);
    return json();
  });
  return ok();
}

RefReply createByNeid(RefCall& call) {
  // The record gets the form's neid but no path, unlike links made by createByPath; linkPage
  // therefore has to find its file by the neid.
  return ok(addLink(call, formOf(call), "neid"));
}

RefReply updateByCode(RefCall& call) {
  const std::string code = param(call, "delivery_code");
  json record = formOf(call);
  // The code is how the request names the link and not part of its settings; the record holds it
  // under "code", which is copied below.
  record.erase("delivery_code");
  json saved = call.server.updateState("links", [&](json& all) -> json {
    if (!all.is_object() || !all.contains(code)) return json();
    // Besides the identity, the file the link points to is kept, since the update form names
    // neither neid nor path. The contains test is needed because a link made by neid has no path,
    // and indexing would store a null for it.
    for (const char* key : {"code", "id", "generation", "url", "neid", "path"}) {
      if (all[code].contains(key)) record[key] = all[code][key];
    }
    all[code] = record;
    return record;
  });
  if (saved.is_null()) return notFound(code);
  return ok(withState(call, saved));
}

std::optional<json> linkByCode(const RefCall& call, const std::string& code) {
  json all = links(call);
  // Answers a copy of the record as stored, so a caller that needs the worked-out state passes it
  // through withState.
  if (!all.contains(code)) return std::nullopt;
  return all[code];
}

// The page a recipient opens at the link's address: its name, the prompt
// for its extraction code when it has one, then what it shares and the
// download. "?password=" carries the code, "&download=1" asks for the file.
RefReply linkPage(RefCall& call) {
  // The title is escaped here, but the body goes in as markup. Callers must pass names and request
  // values through refHTMLEscaped before they build a body from them.
  auto page = [](int status, const std::string& title, const std::string& body) {
    RefReply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.rawBody = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + refHTMLEscaped(title) +
                    "</title></head><body><h1>" + refHTMLEscaped(title) + "</h1>" + body + "</body></html>";
    return reply;
  };
  // The code is the rest of the path without its slash: "/l/L3" arrives as "/L3" and gives "L3".
  // No rest gives an empty code and so the 404 page.
  const std::string code = call.filePath.empty() ? "" : call.filePath.substr(1);
  auto link = linkByCode(call, code);
  if (!link) return page(404, "No such link", "<p>The link does not exist or was cancelled.</p>");
  // Both forms are needed below: shown carries the expiry state for this edition, link the
  // settings as they are stored.
  const json shown = withState(call, *link);
  std::string path = link->value("path", "");
  const json files = call.server.state("files");
  // The file moved or renamed since is found by its neid.
  for (const auto& [at, file] : files.items()) {
    if (!link->value("neid", "").empty() && file.value("neid", "") == link->value("neid", "")) path = at;
  }
  // "name" steps in when there is no "creator_remark" at all; a remark that is present but empty
  // leads on to the last part of the path, such as "readme.txt" for "/readme.txt".
  std::string title = link->value("creator_remark", link->value("name", ""));
  if (title.empty()) title = path.substr(path.rfind('/') + 1);
  // Both tests are needed: "expired" goes by the day in either edition, while delivery_status 2
  // marks a private link whose time ran out earlier today. Outside the private edition the key is
  // absent and its default of 1 passes.
  if (shown.value("expired", false) || shown.value("delivery_status", 1) == 2) {
    return page(410, title, "<p>The link has expired.</p>");
  }
  if (!files.contains(path) || files[path].value("is_deleted", false)) {
    return page(404, title, "<p>The shared file is no longer there.</p>");
  }
  const std::string password = link->value("password", "");
  const std::string given = param(call, "password");
  // This stands before the folder listing and the download, so neither is reached without the
  // right code. A first visit gets the prompt with 200; a code that was sent and does not match
  // gets 403 and the extra line.
  if (!password.empty() && given != password) {
    const std::string wrong = given.empty() ? "" : "<p id=\"wrong-code\">The extraction code is wrong.</p>";
    return page(given.empty() ? 200 : 403, title,
                wrong + "<form method=\"get\"><label for=\"password\">Extraction code</label> "
                        "<input id=\"password\" name=\"password\" autocomplete=\"off\"> "
                        "<button type=\"submit\">Open</button></form>");
  }
  const json& file = files[path];
  const std::string name = path.substr(path.rfind('/') + 1);
  if (file.value("is_dir", false)) {
    std::string items;
    const std::string space = file.value("path_type", "");
    for (const auto& [childKey, entry] : files.items()) {
      const std::string child = refKeyPath(childKey);
      // The tree is flat, so the folder's items are found by testing each key. Keys are turned
      // into paths before they are compared, and the entry has to be in the folder's own space,
      // which its "path_type" names.
      if (isChild(refKeyPath(path), child) && refInSpace(entry, space) && !entry.value("is_deleted", false)) {
        items += "<li>" + refHTMLEscaped(child.substr(child.rfind('/') + 1)) + "</li>";
      }
    }
    return page(200, title, "<p>" + refHTMLEscaped(name) + "</p><ul>" + items + "</ul>");
  }
  if (param(call, "download") == "1") {
    const std::string mode = link->value("mode", "");
    // A mode without "r" refuses the file: "rp" passes and "p" does not. A link with an empty or
    // absent mode is not restricted.
    if (!mode.empty() && mode.find('r') == std::string::npos) {
      return page(403, title, "<p>The link does not allow downloads.</p>");
    }
    auto content = refFileContent(call.server, path);
    if (!content) return page(404, title, "<p>The shared file is no longer there.</p>");
    // The link's figures count what its page handed out.
    call.server.updateState("links", [&](json& all) {
      if (all.is_object() && all.contains(code)) {
        // Changes the stored record, not the copy read above, and comes after the content was
        // found, so a download that ends in an error page is not counted. A link without a count
        // starts at 0 and becomes 1.
        all[code]["counter_download"] = integerOf(all[code].value("counter_download", json(0)), 0) + 1;
      }
      return json();
    });
    RefReply reply;
    reply.contentType = "application/octet-stream";
    reply.rawBody = std::move(*content);
    reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
    return reply;
  }
  // The code goes on as a field, never as text of an address.
  std::string fields = "<input type=\"hidden\" name=\"download\" value=\"1\">";
  if (!password.empty()) {
    fields += "<input type=\"hidden\" name=\"password\" value=\"" + refHTMLEscaped(given) + "\">";
  }
  return page(200, title,
              "<p>" + refHTMLEscaped(name) + " (" + std::to_string(file.value("bytes", 0LL)) +
                  " bytes)</p><form method=\"get\">" + fields +
                  "<button id=\"download\" type=\"submit\">Download</button></form>");
}

RefReply securityInfo(RefCall& call) {
  auto link = linkByCode(call, param(call, "delivery_code"));
  if (!link) return notFound(param(call, "delivery_code"));
  // An absent or unreadable setting is not an error: parse runs without exceptions, its result is
  // then no object, and the reply falls back to -1 for both limits.
  json security = json::parse(link->value("security_setting", ""), nullptr, false);
  if (!security.is_object()) security = {{"read_times", -1}, {"reading_time", -1}};
  return ok(security);
}

RefReply status(RefCall& call) {
  const json found = linksOf(call, param(call, "neid"), "");
  json approvers = call.server.state("delivery_approvers");
  if (!approvers.is_array()) approvers = json::array();
  // has_delivery asks for the neid itself too, because linksOf with an empty neid and an empty
  // path would match links stored without a path.
  return ok({{"neid", param(call, "neid")},
             {"has_delivery", !param(call, "neid").empty() && !found.empty()},
             {"must_approval", !approvers.empty()},
             // The server sends the list as JSON text.
             {"approvers", approvers.dump()}});
}

RefReply history(RefCall& call) {
  const json all = linksOf(call, param(call, "neid"), "");
  const size_t offset = number(call, "offset");
  const size_t limit = number(call, "limit");
  json page = json::array();
  // With five links, offset 2 and limit 2 the page holds the links at 2 and 3. An offset past the
  // end or a limit of 0 gives an empty list.
  for (size_t i = offset; i < all.size() && page.size() < limit; ++i) page.push_back(all[i]);
  return ok(page);
}

RefReply ruleDetail(RefCall& call) {
  // A company without a rule.
  if (call.server.state("delivery_rule_absent") == true) return ok(json::object());
  // The "security" flag picks the stricter defaults: a password is needed, onlyRead is set,
  // maxValid is 7 instead of 30 and maxReadingNum is 10 instead of -1.
  const bool security = param(call, "security") == "1";
  json rule = {{"forbiddenUpload", false},  {"forbiddenDownload", false},
               {"forbiddenPreview", false}, {"staffOnly", false},
               {"maxDownloadTimes", -1},    {"needPassword", security},
               {"maxValid", security ? 7 : 30}, {"maxReadingNum", security ? 10 : -1},
               {"maxReadingTime", -1},      {"forbiddenPrinting", false},
               {"onlyRead", security},      {"autoDelete", false},
               {"needWaterMark", false},    {"waterMarkText", ""}};
  const json custom = call.server.state("delivery_rule");
  // update replaces top-level keys, so a test scripts just the ones it cares about and the
  // defaults stand for the rest. The rule then goes out as JSON text inside "detail", and a client
  // has to parse it a second time.
  if (custom.is_object()) rule.update(custom);
  return ok({{"content", {{"detail", rule.dump()}}}});
}

RefReply smartTotal(RefCall& call) {
  auto link = linkByCode(call, param(call, "bindId"));
  if (!link) return notFound(param(call, "bindId"));
  // The count comes from the figure linkPage raises with each download; the visit figures are read
  // from the record and are zero unless something put them there.
  return ok({{"bindId", param(call, "bindId")},
             {"downloadNum", integerOf(link->value("counter_download", json(0)), 0)},
             {"visitNum", link->value("visit_num", 0)},
             {"visitPeopleNum", link->value("visit_people_num", 0)},
             {"visitTime", link->value("visit_time", "0")}});
}

// The policy of a file: every right, no limits, no approval, unless a test
// scripts it in "delivery_precondition" (the reply's keys, merged over
// these; an "error" object there fails the request with it).
RefReply precondition(RefCall& call) {
  const std::string isCreate = param(call, "is_create");
  const bool exists = !linksOf(call, param(call, "neid"), "").empty();
  json reply = {{"neid", param(call, "neid")},
                {"is_create", isCreate == "true"},
                {"has_delivery", exists},
                {"need_approval", false},
                {"mode", "rwp"},
                {"is_login_verify", false},
                {"is_snapshot", false},
                {"is_protected", false},
                {"is_approval", false},
                {"is_checked_watermark", false},
                {"max_expiration", -1},
                {"max_download_count", -1},
                {"eod_id", -1}};
  const json scripted = call.server.state("delivery_precondition");
  if (scripted.is_object()) {
    // An "error" object is looked at before the merge, so it ends the request and the other
    // scripted keys have no effect. Its own keys may be left out: the status is then 400.
    if (scripted.contains("error") && scripted["error"].is_object()) {
      return RefReply::error(scripted["error"].value("status", 400),
                             scripted["error"].value("code", "precondition failed"),
                             scripted["error"].value("message", ""));
    }
    reply.update(scripted);
  }
  return ok(reply);
}

RefReply info(RefCall& call) {
  const std::string id = param(call, "id");
  // The id travels twice, as the end of the path and as a parameter, and both must agree: "/901"
  // goes with id=901.
  if (call.filePath != "/" + id) return invalid("id");
  const json all = links(call);
  // Records are keyed by code, so an id has to be searched for. The demo links show the
  // difference: code "D1" has the id "901".
  for (const auto& [code, record] : all.items()) {
    if (record.value("id", "") == id) return ok(withState(call, record));
  }
  return notFound(id);
}

RefReply fileRefCreate(RefCall& call) {
  // File references have a counter and a state object of their own, so creating one does not shift
  // the codes of the links that follow: the first reference is "F1" and the next link may still be
  // "L1".
  const json seq = call.server.updateState("file_ref_seq", [](json& value) {
    value = value.is_number() ? value.get<int>() + 1 : 1;
    return value;
  });
  const std::string code = "F" + std::to_string(seq.get<int>());
  const json ref = {{"neid", param(call, "neid")}, {"nsid", param(call, "nsid")}};
  call.server.updateState("file_refs", [&](json& refs) {
    if (!refs.is_object()) refs = json::object();
    refs[code] = ref;
    return json();
  });
  return ok({{"url", call.server.url("/f/" + code)}, {"code", code}});
}

RefReply fileRefResolve(RefCall& call) {
  const std::string code = call.filePath.empty() ? "" : call.filePath.substr(1);
  const json refs = call.server.state("file_refs");
  if (!refs.is_object() || !refs.contains(code)) return RefReply::error(404, "file not found", code);
  json file = refs[code];
  // The file's own metadata when it is still there.
  json files = call.server.state("files");
  if (!files.is_object()) files = json::object();
  // A reference keeps the neid and not a path, so it still resolves after the file was moved.
  // Deleted entries are passed over; when none is left, the reply holds just the stored neid and
  // nsid with the code.
  for (const auto& [path, stored] : files.items()) {
    if (stored.value("neid", "") == file.value("neid", "") && !stored.value("is_deleted", false)) {
      file = entryJSON(path, stored);
      break;
    }
  }
  // Set last, because entryJSON may have replaced the whole object above.
  file["code"] = code;
  return ok(file);
}

RefEndpoint row(std::string name, std::string method, std::string path,
                std::vector<RefParameter> parameters, RefReplyHandler reply,
                bool takesFilePath = false, int version = 2) {
  // Fills in what the rows here share: a session and the csrf flag are required and the version is
  // 2 unless given. A row that differs is changed after this call, as the link page is.
  return RefEndpoint{.name = std::move(name),
                     .method = std::move(method),
                     .version = version,
                     .path = std::move(path),
                     .takesFilePath = takesFilePath,
                     .needsSession = true,
                     .edition = std::nullopt,
                     .parameters = std::move(parameters),
                     .reply = std::move(reply),
                     .parametersInQuery = false,
                     .csrf = true};
}

// A link's rights: upload, download, preview.
const RefValue kRights = V::letters("wrp");

// Creating and updating share one parameter list and differ in the first key: "neid" names the
// file of a new link, "delivery_code" the link to change. A change here affects both rows.
std::vector<RefParameter> secondGenerationParameters(const char* firstKey) {
  return {{firstKey, P::Required},
          {"mode", P::Present, kRights},
          {"password", P::Optional},
          // The expiry, or "-1" for none.
          {"expiration", P::Optional, V::either({V::isoTime(), V::oneOf({"-1"})})},
          {"description", P::Optional},
          {"name", P::Optional},
          {"start_time", P::Optional, V::isoTime()},
          {"security_setting", P::Optional, V::jsonObject()},
          {"applicant_reas", P::Optional},
          {"dl_limit", P::Required, V::integer(-1)},
          {"mirror_ver", P::Required, V::flag()},
          {"staff_only", P::Required, V::flag()},
          {"security", P::Required, V::flag()},
          {"request_approval", P::Required, V::boolean()},
          {"is_redazevude", P::Required, V::flag()},
          {"receiver_setting", P::Present, V::count()}};
}

}  // namespace
}  // namespace reflinks

void refSeedDemoLinks(RefServer& server) {
  using namespace reflinks;
  const json files = server.state("files");
  // Without the linked file in the tree nothing is added, so the files have to be seeded before
  // this is called.
  if (!files.is_object() || !files.contains(kRefDemoLinkedFile)) return;
  const std::string neid = files[kRefDemoLinkedFile].value("neid", "");
  // The first demo link ends seven days after the seeding, so it is still valid whenever the
  // server is started.
  const std::time_t week = std::time(nullptr) + 7 * 86400;
  std::tm parts{};
  gmtime_r(&week, &parts);
  char expiry[32];
  std::strftime(expiry, sizeof expiry, "%Y-%m-%dT%H:%M:%S+0000", &parts);
  const json demo[] = {
      {{"creator_remark", "Roadmap for the partners"},
       {"name", "Roadmap for the partners"},
       {"mode", "rp"},
       {"password", "k4tz"},
       {"expiration", expiry},
       {"limited_download", "10"},
       {"counter_download", 3},
       {"is_login_verify", "false"}},
      {{"creator_remark", "Roadmap for everyone"},
       {"name", "Roadmap for everyone"},
       {"mode", "p"},
       {"password", ""},
       {"expiration", "-1"},
       {"limited_download", "-1"},
       {"is_login_verify", "true"}},
  };
  // The demo links bypass addLink and leave "link_seq" alone, so the first link a test creates is
  // still "L1". Their codes are "D1" and "D2" and their ids 901 and 902; seeding again overwrites
  // these two instead of adding more.
  int number = 0;
  for (json record : demo) {
    const std::string code = "D" + std::to_string(++number);
    record["code"] = code;
    record["id"] = std::to_string(900 + number);
    record["neid"] = neid;
    record["path"] = kRefDemoLinkedFile;
    record["generation"] = "private";
    record["url"] = server.url("/l/" + code);
    server.updateState("links", [&](json& links) {
      if (!links.is_object()) links = json::object();
      links[code] = record;
      return json();
    });
  }
}

// Several rows share a name and a path and differ in their parameters, one row for each form a
// client may send. Their common handler tells the forms apart again by the keys present, so a new
// form needs a row here and a look at the handler's conditions.
void addLinksEndpoints(std::vector<RefEndpoint>& table) {
  using namespace reflinks;
  // The page at a link's address, outside the API: whoever has the address
  // opens it, with no session.
  RefEndpoint page = row("link.page", "GET", "/l",
                         {{"password", P::Optional, V::text()}, {"download", P::Optional, V::oneOf({"1"})}},
                         linkPage, true, 0);
  // row sets both flags, and both have to be cleared: a recipient's browser comes with nothing but
  // the address.
  page.needsSession = false;
  page.csrf = false;
  table.push_back(std::move(page));
  // The paths of the first generation serve the private edition too, each
  // in a form of its own.
  table.push_back(row("delivery.create", "POST", "/delivery/create/datahalvex",
                      {{"mode", P::Required, kRights},
                       {"password", P::Present},
                       {"description", P::Present},
                       {"path_type", P::Required},
                       {"from", P::Present},
                       {"prefix_neid", P::Present},
                       {"expiration", P::Optional}},
                      createByPath, true));
  // The required "is_checked_watermark" marks this row, and createByPath tests for the same key;
  // renaming it in one place alone would send private links down the first-generation branch.
  table.push_back(row("delivery.create", "POST", "/delivery/create/datahalvex",
                      {{"mode", P::Present, kRights},
                       {"is_checked_watermark", P::Required, V::boolean()},
                       {"password", P::Present},
                       {"expiration", P::Optional, V::date()},
                       {"description", P::Present},
                       {"path_type", P::Present},
                       {"prefix_neid", P::Present},
                       {"from", P::Present},
                       {"neid", P::Present},
                       {"nsid", P::Present},
                       {"is_login_verify", P::Required, V::boolean()},
                       {"is_snapshot", P::Required, V::boolean()},
                       {"limited_download", P::Required, V::integer(-1)},
                       {"is_approval", P::Required, V::boolean()},
                       {"eod", P::Optional, V::jsonObject()},
                       {"creator_remark", P::Present},
                       {"delivery_id", P::Present},
                       {"id", P::Present},
                       {"approve_desc", P::Optional}},
                      createByPath, true));
  table.push_back(
      row("delivery.delete", "POST", "/delivery/delete/datahalvex",
          {{"path_type", P::Present}, {"from", P::Present}, {"prefix_neid", P::Present}},
          deleteByPath, true));
  // The first generation's lookup; the private list by neid or by path;
  // the private existence check.
  const RefValue root = V::oneOf({"datahalvex"});
  // These four rows lead to getByPath. The first has no "root" and looks up by path, the next two
  // carry "root" and list by neid or by path, and the last has a neid without "root", which makes
  // an empty result a 404.
  table.push_back(
      row("delivery.get", "GET", "/delivery/get/datahalvex",
          {{"path_type", P::Required}, {"from", P::Present}, {"prefix_neid", P::Present}},
          getByPath, true));
  table.push_back(row("delivery.get", "GET", "/delivery/get/datahalvex",
                      {{"root", P::Required, root},
                       {"neid", P::Required},
                       {"nsid", P::Optional},
                       {"prefix_neid", P::Optional}},
                      getByPath, true));
  table.push_back(row("delivery.get", "GET", "/delivery/get/datahalvex",
                      {{"root", P::Required, root},
                       {"path_type", P::Present},
                       {"from", P::Present},
                       {"nsid", P::Optional},
                       {"prefix_neid", P::Optional}},
                      getByPath, true));
  table.push_back(row("delivery.get", "GET", "/delivery/get/datahalvex",
                      {{"neid", P::Required}, {"nsid", P::Present}}, getByPath, true));
  table.push_back(row("delivery.batch_delete", "POST", "/delivery/batch_delete",
                      {{"codes[]", P::Required, V::joined(V::text())}}, batchDelete));
  const std::vector<RefParameter> mail = {{"link", P::Required},
                                          {"email", P::Required},
                                          {"message", P::Present},
                                          {"name", P::Present},
                                          {"isfolder", P::Required, V::boolean()}};
  table.push_back(row("mail.sendlink", "POST", "/mail/sendlink", mail, sendMail));
  // The unversioned form: host, "/", the empty version segment, the path.
  table.push_back(row("mail.sendlink.unversioned", "POST", "//mail/sendlink", mail, sendMail,
                      false, 0));
  table.push_back(row("delivery.create_ex", "POST", "/delivery/create_ex",
                      secondGenerationParameters("neid"), createByNeid));
  table.push_back(row("delivery.update", "POST", "/delivery/update",
                      secondGenerationParameters("delivery_code"), updateByCode));
  table.push_back(row("delivery.security_info", "GET", "/delivery/security_info",
                      {{"delivery_code", P::Present}}, securityInfo));
  table.push_back(row("delivery.status", "GET", "/delivery/status", {{"neid", P::Present}}, status));
  table.push_back(row("delivery.history", "GET", "/delivery/history",
                      {{"neid", P::Required}, {"offset", P::Required}, {"limit", P::Required}},
                      history));
  table.push_back(row("deliverymanagementsetting.rule.detail", "GET",
                      "/deliverymanagementsetting/rule/detail",
                      {{"security", P::Required, V::flag()}, {"neid", P::Present}}, ruleDetail));
  table.push_back(
      row("smart.list.total", "POST", "/smart/list/total", {{"bindId", P::Present}}, smartTotal));
  table.push_back(
      row("delivery.get_create_precondition", "POST", "/delivery/get_create_precondition",
          {{"neid", P::Present}, {"is_create", P::Required, V::boolean()}}, precondition));
  // Takes a file path because the id is also the last part of the address, which info compares
  // with the parameter.
  table.push_back(row("delivery.info", "GET", "/delivery/info",
                      {{"id", P::Required}, {"account_id", P::Present}, {"uid", P::Present}}, info,
                      true));
  table.push_back(row("file_ref.create.short_url", "POST", "/file_ref/create/short_url",
                      {{"neid", P::Present}, {"nsid", P::Present}}, fileRefCreate));
  // Has no parameters: the code made by fileRefCreate is the rest of the path.
  table.push_back(row("file.reference", "GET", "/file/reference", {}, fileRefResolve, true));
}

}  // namespace qktest
