/*
 * Builds the endpoint rows for announcements, messages, approvals and the exchange space, and
 * appends them to the server's table. Each row pairs parameter rules with a handler that reads the
 * request through param and number, reads state through stateOr or server.state, and changes it in
 * updateState. Where a change can be refused, the updateState callback returns a marker such as
 * "missing" or "foreign", or null, which the handler turns into an error reply afterwards. State
 * lives under named JSON keys, so handlers meet only there: a task one endpoint stores is what
 * another later lists, commits or deletes.
 */
#include "testing/refserver/RefEndpointsApprovals.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <set>

#include "testing/refserver/RefEndpointRows.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"

namespace qktest {

// A namespace of its own: the endpoint files may be built as one unit.
namespace refapprovals {

namespace {

using P = RefPresence;
using V = RefValue;
using nlohmann::json;
using refrows::ok;
using refrows::param;
using refrows::stateOr;

// Used when the target exists but is not the caller's, and when a request names another user or
// account. Handlers look for the target first, so an unknown id gets 404 from notFound and a
// foreign one gets this 403.
RefReply denied(const std::string& message) {
  return RefReply::error(403, "permission denied", message);
}

RefReply notFound(const std::string& what) { return RefReply::error(404, "not found", what); }

// The id after the endpoint's path: "/12" is "12".
std::string pathId(RefCall& call) { return call.filePath.empty() ? "" : call.filePath.substr(1); }

// Takes the next number of the named counter, read and advanced inside one updateState call so
// that the step isn't split. Each counter name counts on its own: "notice_next", "approval_next"
// and "exchange_next" each start at "1". The result is text, because ids are compared with request
// parameters, which are text too.
std::string nextId(RefCall& call, const char* counter) {
  const json next = call.server.updateState(counter, [](json& value) {
    // A counter that is unset or holds something other than a number starts at 1; one holding 7
    // becomes 8. The new value is both stored and returned, so the caller gets the number it just
    // claimed.
    value = value.is_number() ? value.get<long>() + 1 : 1;
    return value;
  });
  return std::to_string(next.get<long>());
}

// Items [offset, offset + limit) of the list.
json slice(const json& list, size_t offset, size_t limit) {
  json out = json::array();
  // Bounding by out.size() rather than by offset + limit means no sum can overflow. An offset past
  // the end, a limit of 0 or a list that isn't an array gives an empty array, never null, so
  // replies keep their shape.
  for (size_t i = offset; list.is_array() && i < list.size() && out.size() < limit; ++i) {
    out.push_back(list[i]);
  }
  return out;
}

// The parameter read as a decimal number. Text without leading digits, the empty one included,
// gives 0, which is why the paging handlers raise the page number to at least 1 before they
// subtract from it.
size_t number(RefCall& call, const char* key) {
  return std::strtoul(param(call, key).c_str(), nullptr, 10);
}

// The items of a comma-separated list, with empty ones dropped: "a,,b" and "a,b," both give "a"
// and "b", and "" gives no items at all. Order and repeated items are kept.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  // The bound is <= because start may equal the size after a trailing comma. That last round finds
  // an empty item, skips it and moves start past the end, which stops the loop.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

// Shorthand for the session rows of this table. Pass takesFilePath as true when the handler calls
// pathId, since the id then follows the endpoint's path, as in "/notice/delete/12".
RefEndpoint row(std::string name, std::string method, std::string path,
                std::vector<RefParameter> parameters, RefReplyHandler reply,
                bool takesFilePath = false) {
  RefEndpoint endpoint = refrows::sessionRow(std::move(name), std::move(method), std::move(path),
                                             true, std::move(parameters), std::move(reply));
  // Set on the finished row because sessionRow isn't given this flag.
  endpoint.takesFilePath = takesFilePath;
  return endpoint;
}

// Announcements ----------------------------------------------------------
// "notices": [{id, title, body, author, mtime, top_index, viewed_by}].

// Changes the announcement of the path's id, which only its author may.
RefReply changeNotice(RefCall& call, const std::function<void(json&)>& change) {
  // The handler reads call.session without a null check, so a row that uses it must need a
  // session.
  const std::string id = pathId(call);
  const std::string user = call.session->user;
  // Search, author check and change happen in one updateState call. The result is either a marker
  // string or a copy of the changed announcement; the announcement is an object, so comparing it
  // with "missing" or "foreign" below can't match by accident.
  const json outcome = call.server.updateState("notices", [&](json& notices) -> json {
    if (!notices.is_array()) return "missing";
    for (auto& notice : notices) {
      if (notice["id"] != id) continue;
      // Must stay ahead of change(notice), or a user who gets the 403 would already have altered
      // the announcement.
      if (notice["author"] != user) return "foreign";
      change(notice);
      return notice;
    }
    return "missing";
  });
  if (outcome == "missing") return notFound("notice " + id);
  if (outcome == "foreign") return denied("Only its author changes an announcement.");
  return ok(outcome);
}

void addNoticeEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(row("notice.create", "POST", "/notice/create",
                      {{"title", P::Required}, {"body", P::Required}}, [](RefCall& call) {
                        // The id is drawn here, before the updateState on "notices", so the two
                        // state updates follow one another and don't nest.
                        json notice = {{"id", nextId(call, "notice_next")},
                                       {"title", param(call, "title")},
                                       {"body", param(call, "body")},
                                       {"author", call.session->user},
                                       {"top_index", "0"},
                                       {"viewed_by", json::array()}};
                        // The modification time starts as the id's number, not as a clock time, so
                        // results are repeatable: announcement "3" gets 3 and sorts after "2" by
                        // mtime.
                        notice["mtime"] = std::atol(notice["id"].get<std::string>().c_str());
                        call.server.updateState("notices", [&](json& notices) {
                          // Pushing to a null value turns it into an array, so the first
                          // announcement needs no list set up beforehand.
                          notices.push_back(notice);
                          return json();
                        });
                        return ok(notice);
                      }));
  table.push_back(row(
      "notice.delete", "POST", "/notice/delete", {},
      [](RefCall& call) {
        const std::string id = pathId(call);
        // changeNotice does the lookup and the author check, and its mark goes into the reply: the
        // client gets the announcement back with "deleted" set although the list no longer holds
        // it after the erase below.
        RefReply reply = changeNotice(call, [](json& notice) { notice["deleted"] = true; });
        // Stops before the erase when the announcement is missing or someone else's. Without this
        // return, any user could remove it.
        if (reply.status != 200) return reply;
        call.server.updateState("notices", [&](json& notices) {
          // remove_if moves the kept announcements to the front and erase cuts off the rest, so
          // the order of the remaining ones is unchanged.
          notices.erase(std::remove_if(notices.begin(), notices.end(),
                                       [&](const json& n) { return n["id"] == id; }),
                        notices.end());
          return json();
        });
        return reply;
      },
      true));
  table.push_back(row(
      "notice.update", "POST", "/notice/update", {},
      [](RefCall& call) {
        // Adding 1000 stands in for a later time: announcement "3" goes from 3 to 1003, and so
        // sorts after untouched ones with ids up to 1002. Only mtime changes; the row takes no
        // title or body.
        return changeNotice(
            call, [](json& notice) { notice["mtime"] = notice.value("mtime", 0L) + 1000; });
      },
      true));
  table.push_back(row(
      "notice.top", "POST", "/notice/top", {{"top_index", P::Required, V::count()}},
      [](RefCall& call) {
        const std::string index = param(call, "top_index");
        // The index is stored as the text that was sent, matching the "0" a new announcement
        // starts with. The lambda captures by reference, which is fine because changeNotice runs
        // it before it returns.
        return changeNotice(call, [&](json& notice) { notice["top_index"] = index; });
      },
      true));
  // Anyone may mark an announcement seen, for themselves.
  table.push_back(row(
      "notice.viewed", "POST", "/notice/viewed", {},
      [](RefCall& call) {
        const std::string id = pathId(call);
        const std::string user = call.session->user;
        const json found = call.server.updateState("notices", [&](json& notices) -> json {
          for (auto& notice : notices) {
            if (notice["id"] != id) continue;
            // The user is appended on each call, so the list may hold a name twice. The "isviewed"
            // answer of notice.pull only asks whether the name occurs, so repeats don't change it.
            notice["viewed_by"].push_back(user);
            return notice;
          }
          // Null marks "not found". It is also the result when no announcements exist, since
          // looping over a null value runs zero times.
          return nullptr;
        });
        if (found.is_null()) return notFound("notice " + id);
        return ok(found);
      },
      true));
  table.push_back(
      row("notice.pull", "GET", "/notice/pull",
          {{"limit", P::Required},
           {"offset", P::Required},
           {"orderby", P::Required},
           {"sort", P::Required}},
          [](RefCall& call) {
            // A local copy: the sorting and the per-user fields below shape the reply and leave
            // the stored list in its own order.
            json notices = stateOr(call, "notices", json::array());
            const std::string key = param(call, "orderby");
            const bool descending = param(call, "sort") == "desc";
            // An announcement without the key compares as null, which JSON ordering puts before
            // numbers and strings, so it comes first ascending and last descending. The stable
            // sort keeps stored order among equals, and an unknown key therefore leaves the list
            // as stored.
            std::stable_sort(notices.begin(), notices.end(), [&](const json& a, const json& b) {
              // Descending swaps the operands and keeps the strict "<". Negating the ascending
              // test instead would report equal items as ordered both ways, which the sort doesn't
              // allow.
              return descending ? b.value(key, json()) < a.value(key, json())
                                : a.value(key, json()) < b.value(key, json());
            });
            // Each as the user sees it: whether they opened it, and its pin
            // ("-1" when not pinned).
            const std::string user = call.session->user;
            // Cut after sorting, so that pages join up without gaps: offset 20 with limit 10 gives
            // the sorted items 20 to 29, counted from 0.
            json page = slice(notices, number(call, "offset"), number(call, "limit"));
            for (auto& notice : page) {
              const json viewed = notice.value("viewed_by", json::array());
              notice["isviewed"] = std::find(viewed.begin(), viewed.end(), user) != viewed.end();
              if (!notice.contains("top_index")) notice["top_index"] = "-1";
              // Who else has seen the announcement stays on the server; the reader gets only their
              // own "isviewed". The erase has to follow the lookup above, which needs the list.
              notice.erase("viewed_by");
            }
            // The same page goes out under two keys. The total counts the whole list rather than
            // the page, so a client can tell whether more pages follow.
            return ok({{"content", page}, {"messages", page}, {"total", notices.size()}});
          }));
  // Marks every announcement up to the id seen by the user.
  table.push_back(row("notice.batch_modify", "POST", "/notice/batch_modify",
                      {{"latestId", P::Present}}, [](RefCall& call) {
                        // Ids are compared as numbers, since as text "10" would come before "9".
                        // An empty latestId reads as 0, and because created ids start at 1, none
                        // of those is marked.
                        const long latest = std::atol(param(call, "latestId").c_str());
                        const std::string user = call.session->user;
                        const json changed =
                            call.server.updateState("notices", [&](json& notices) -> json {
                              size_t count = 0;
                              for (auto& notice : notices) {
                                if (std::atol(notice["id"].get<std::string>().c_str()) > latest)
                                  continue;
                                notice["viewed_by"].push_back(user);
                                // Counts the announcements in range, including those the user had
                                // seen before.
                                ++count;
                              }
                              return count;
                            });
                        return ok({{"modified", changed}});
                      }));
  table.push_back(row("notice.force.get", "GET", "/notice/force/get", {}, [](RefCall& call) {
    return ok(stateOr(call, "force_notice", json::object()));
  }));
}

// Messages and dynamics --------------------------------------------------
// "messages": [{logId, text, read}]; "dynamics": [{id, uid (whose feed), user_id,
// user_name, action, ctime (ms), content, operand, meta_data, read}].

void addMessageEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(
      row("msg.list", "GET", "/msg/list", {{"limit", P::Required}, {"offset", P::Required}},
          [](RefCall& call) {
            const json messages = stateOr(call, "messages", json::array());
            return ok({{"content", slice(messages, number(call, "offset"), number(call, "limit"))},
                       {"total", messages.size()}});
          }));
  table.push_back(row("msg.unread", "GET", "/msg/unread", {}, [](RefCall& call) {
    size_t unread = 0;
    for (const auto& message : stateOr(call, "messages", json::array())) {
      // A message without a "read" field counts as unread, so a fixture needs the field only for
      // messages already read.
      if (!message.value("read", false)) ++unread;
    }
    return ok({{"unread", unread}, {"num", unread}});
  }));
  table.push_back(row("message.set_msg_status", "POST", "/message/set_msg_status",
                      {{"logId", P::Present}}, [](RefCall& call) {
                        // The id is looked for among the messages first and then among the user's
                        // dynamics. Only when neither holds it is the answer 404.
                        const std::string id = param(call, "logId");
                        const json found =
                            call.server.updateState("messages", [&](json& messages) -> json {
                              for (auto& message : messages) {
                                if (message["logId"] != id) continue;
                                message["read"] = true;
                                return message;
                              }
                              return nullptr;
                            });
                        if (!found.is_null()) return ok(found);
                        // The feed's newest entry read: the user's feed up to it is.
                        const std::string uid = refrows::sessionAccount(call).userId;
                        const json marked = call.server.updateState("dynamics", [&](json& dynamics) -> json {
                          // Marks the named entry and each entry of the same user stored after it,
                          // so the feed must be stored newest first. With ids 9, 7 and 5 in that
                          // order, logId "7" marks 7 and 5, leaves 9 alone and gives a count of 2.
                          bool reached = false;
                          size_t count = 0;
                          for (auto& item : dynamics) {
                            if (item.value("uid", "") != uid) continue;
                            const json& itemId = item["id"];
                            // An id may be stored as a string or a number. dump() turns 12 into
                            // "12", but it would put quotes around a string, so strings are read
                            // with get instead.
                            if ((itemId.is_string() ? itemId.get<std::string>() : itemId.dump()) == id)
                              reached = true;
                            if (!reached) continue;
                            item["read"] = true;
                            ++count;
                          }
                          // Null, not 0, says that the entry wasn't found, which keeps that case
                          // apart from a count.
                          return reached ? json(count) : json();
                        });
                        if (marked.is_null()) return notFound("message " + id);
                        return ok({{"read", marked}});
                      }));
  table.push_back(
      row("message.list_msg", "GET", "/message/list_msg",
          {{"page_num", P::Required, V::count()}, {"page_size", P::Required, V::count()}},
          [](RefCall& call) {
            const json dynamics = stateOr(call, "dynamics", json::array());
            const size_t size = number(call, "page_size");
            // Pages count from 1, and 0 is taken as 1. Without the max, page - 1 would wrap around
            // in the unsigned type. Page 2 with size 20 starts at offset 20.
            const size_t page = std::max<size_t>(1, number(call, "page_num"));
            return ok({{"content", slice(dynamics, (page - 1) * size, size)},
                       {"total", dynamics.size()}});
          }));
  // Clears the dynamics of the session's user; naming another is refused.
  table.push_back(row(
      "message.clear_msg", "POST", "/message/clear_msg", {{"uid", P::Present}}, [](RefCall& call) {
        const std::string uid = refrows::sessionAccount(call).userId;
        // An empty uid means the session's own user, so only a filled-in uid that differs is
        // refused.
        if (!param(call, "uid").empty() && param(call, "uid") != uid) {
          return denied("Only one's own dynamics are cleared.");
        }
        const json cleared = call.server.updateState("dynamics", [&](json& dynamics) -> json {
          size_t count = 0;
          // The other users' entries are collected into a new array in their old order and then
          // replace the list. This also leaves an empty array where nothing was stored before.
          json kept = json::array();
          for (auto& item : dynamics) {
            if (item.value("uid", "") == uid)
              ++count;
            else
              kept.push_back(item);
          }
          dynamics = kept;
          return count;
        });
        return ok({{"cleared", cleared}});
      }));
}

// Approvals --------------------------------------------------------------
// "approval_policies": {path or nsid: [policy]}; "approval_refuses_mixed":
// true for the deployed server's refusal of files under different policies; "approvers": {policy
// id: [approver]}; "neid_policies": {neid: policy id}; "approval_tasks": {id: {task_id, kind,
// applicant, approvers, status, ...}}; "task_approvers": the user names who may read a new task,
// "task_approve_uids": the approver records a new task lists.

// The text with its "%XX" escapes decoded: what the client encoded before
// the form encoded it again.
std::string percentDecoded(const std::string& encoded) {
  // An escape is decoded once and its result isn't looked at again, so "%252F" gives "%2F" and not
  // "/". A "+" stays as it is.
  std::string text;
  for (size_t i = 0; i < encoded.size(); ++i) {
    // All three characters must be there, so a cut-off "a%2" or a malformed "%zz" is copied as it
    // stands. The hex checks also keep std::stoi from throwing, and the casts are needed because
    // isxdigit is undefined for negative char values.
    if (encoded[i] == '%' && i + 2 < encoded.size() &&
        std::isxdigit(static_cast<unsigned char>(encoded[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(encoded[i + 2]))) {
      // "%2F" gives 0x2F, which is "/". Escapes are decoded byte by byte, so a UTF-8 character
      // sent as several escapes comes out whole.
      text += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      text += encoded[i];
    }
  }
  return text;
}

// Stores a new approval task and returns a copy of it. The caller supplies the fields of its kind,
// and the common ones set here overwrite any of the same name. The stored record keeps task_id as
// text, equal to its key in "approval_tasks", which update_task_commit and get_task_info look it
// up by.
json newTask(RefCall& call, const std::string& kind, json fields) {
  const std::string id = nextId(call, "approval_next");
  fields["task_id"] = id;
  fields["kind"] = kind;
  fields["applicant"] = call.session->user;
  // The approvers are copied into the task, so a later change of the setting affects new tasks
  // only. get_task_info checks readers against this copy.
  fields["approvers"] = stateOr(call, "task_approvers", json::array());
  fields["approve_uids"] = stateOr(call, "task_approve_uids", json::array());
  call.server.updateState("approval_tasks", [&](json& tasks) {
    tasks[id] = fields;
    return json();
  });
  return fields;
}

void addApprovalEndpoints(std::vector<RefEndpoint>& table) {
  table.push_back(row("approve.is_exist_policy", "GET", "/approve/is_exist_policy",
                      {{"nsid", P::Present}, {"path", P::Present}}, [](RefCall& call) {
                        const json policies = stateOr(call, "approval_policies", json::object());
                        // The path comes percent-encoded inside the query.
                        const std::string path = percentDecoded(param(call, "path"));
                        // The path decides when there is one, and the nsid is used only for an
                        // empty path. The key must match exactly: a policy on "/a" isn't found for
                        // "/a/b".
                        const std::string key = path.empty() ? param(call, "nsid") : path;
                        return ok({{"content", policies.value(key, json::array())}});
                      }));
  // Whether the files fall under more than one policy for the action.
  table.push_back(row("approve.is_approval", "GET", "/approve/is_approval",
                      {{"neids", P::Required, V::joined(V::text())},
                       {"action_type", P::Required, V::count()},
                       {"nsid", P::Present}},
                      [](RefCall& call) {
                        const json byNeid = stateOr(call, "neid_policies", json::object());
                        std::set<std::string> policies;
                        const auto neids = split(param(call, "neids"));
                        for (const auto& neid : neids) {
                          // A file without a policy adds "" to the set, so it counts as a group of
                          // its own. With "a" under policy "7" and "b" under none, the set is {"",
                          // "7"} and the files count as mixed; two files without a policy don't.
                          policies.insert(byNeid.value(neid, std::string()));
                        }
                        // The server as deployed refuses such a set outright.
                        if (policies.size() > 1 && stateOr(call, "approval_refuses_mixed", false)) {
                          return RefReply::error(400, "different approvals",
                                                 "The files need different approvals.");
                        }
                        // The neids number counts the ids as sent, repeats included, while the
                        // result depends on distinct policies only.
                        return ok({{"result", policies.size() > 1},
                                   {"neids", neids.size()},
                                   {"action_type", std::atoi(param(call, "action_type").c_str())}});
                      }));
  table.push_back(row("approve.get_policy_approver", "GET", "/approve/get_policy_approver",
                      {{"policy_id", P::Present}, {"task_type", P::Required, V::count()}},
                      [](RefCall& call) {
                        const json approvers = stateOr(call, "approvers", json::object());
                        // An unknown policy gives an empty list rather than an error.
                        return ok(approvers.value(param(call, "policy_id"), json::array()));
                      }));
  table.push_back(row("approve.create_download_task", "POST", "/approve/create_download_task",
                      {{"neids", P::Required, V::joined(V::text())},
                       {"revision", P::Present},
                       {"apply_desc", P::Present},
                       {"nsid", P::Present}},
                      [](RefCall& call) {
                        // Stored with status 1 from the start, so update_task_commit answers 409
                        // for such a task; only upload tasks begin as drafts.
                        return ok(newTask(call, "download",
                                          {{"neids", split(param(call, "neids"))},
                                           {"revision", param(call, "revision")},
                                           {"apply_desc", param(call, "apply_desc")},
                                           {"status", 1}}));
                      }));
  table.push_back(row("approve.create_deletion_task", "POST", "/approve/create_deletion_task",
                      {{"neids", P::Required, V::joined(V::text())},
                       {"apply_desc", P::Present},
                       {"nsid", P::Present}},
                      [](RefCall& call) {
                        return ok(newTask(call, "deletion",
                                          {{"neids", split(param(call, "neids"))},
                                           {"apply_desc", param(call, "apply_desc")},
                                           {"status", 1}}));
                      }));
  // A draft (status 0) the applicant commits once the files are up (status
  // 1); the task id and the status are numbers, as the server sends them.
  table.push_back(row("approve.create_upload_task", "POST", "/approve/create_upload_task",
                      {{"neid", P::Required}, {"nsid", P::Present}, {"apply_desc", P::Optional}},
                      [](RefCall& call) {
                        json task = newTask(call, "upload",
                                            {{"neid", param(call, "neid")},
                                             {"apply_desc", param(call, "apply_desc")},
                                             {"snapshot_neid", "snap-" + param(call, "neid")},
                                             {"from", "approval"},
                                             {"status", 0}});
                        // Changes the reply's copy only. The stored task keeps its text id, and
                        // the client may send the number back, because it arrives as text again
                        // and matches the key.
                        task["task_id"] = std::atol(task["task_id"].get<std::string>().c_str());
                        // Its snapshot folder, listed and filled as any folder of
                        // the received space; a test's own folder of that id stays.
                        const std::string snapshot = task["snapshot_neid"].get<std::string>();
                        call.server.updateState("files", [&](json& files) {
                          for (const auto& [path, file] : files.items()) {
                            // Leaves the tree alone when a folder with this neid exists. That also
                            // covers a second task for the same file: neid "42" gives "snap-42"
                            // both times, and the folder with its contents is kept.
                            if (file.value("neid", "") == snapshot) return json();
                          }
                          json folder = {{"neid", snapshot}, {"is_dir", true}, {"path_type", "share_in"}};
                          if (!param(call, "nsid").empty()) folder["nsid"] = param(call, "nsid");
                          // Keyed by refSnapshotFolderPath so that the folder has a place in the
                          // "files" tree, the same tree treeEntriesOf searches by neid.
                          files[refSnapshotFolderPath(snapshot)] = folder;
                          return json();
                        });
                        return ok(task);
                      }));
  // Only the applicant commits, and only a draft.
  table.push_back(row(
      "approve.update_task_commit", "POST", "/approve/update_task_commit",
      {{"task_id", P::Required}, {"apply_desc", P::Present}}, [](RefCall& call) {
        const std::string id = param(call, "task_id");
        const std::string user = call.session->user;
        const std::string description = param(call, "apply_desc");
        const json outcome = call.server.updateState("approval_tasks", [&](json& tasks) -> json {
          // The contains test must come before tasks[id], because operator[] on a non-const object
          // would insert a null task for an unknown id.
          if (!tasks.is_object() || !tasks.contains(id)) return "missing";
          json& task = tasks[id];
          // Checked before the status, so that someone else learns only that the task isn't theirs
          // and not whether it was committed.
          if (task["applicant"] != user) return "foreign";
          // This makes a commit a one-time step: a repeat finds status 1 and gets 409, and the
          // description from the first commit stays.
          if (task["status"] != 0) return "committed";
          task["status"] = 1;
          task["apply_desc"] = description;
          return task;
        });
        if (outcome == "missing") return notFound("task " + id);
        if (outcome == "foreign") return denied("Only the applicant commits a task.");
        if (outcome == "committed") {
          return RefReply::error(409, "task committed", "The task is committed already.");
        }
        return ok(outcome);
      }));
  // The applicant and the task's approvers may read it.
  table.push_back(row("approve.get_task_info", "GET", "/approve/get_task_info",
                      {{"task_id", P::Required}}, [](RefCall& call) {
                        const json tasks = stateOr(call, "approval_tasks", json::object());
                        const std::string id = param(call, "task_id");
                        // Has to come first, since at() throws for a key that isn't there.
                        if (!tasks.contains(id)) return notFound("task " + id);
                        const json& task = tasks.at(id);
                        const json approvers = task.value("approvers", json::array());
                        // Approvers are matched by the session's user, so "task_approvers" must
                        // hold the same kind of name that "applicant" does.
                        const bool approver = std::find(approvers.begin(), approvers.end(),
                                                        call.session->user) != approvers.end();
                        if (task["applicant"] != call.session->user && !approver) {
                          return denied("The task is someone else's.");
                        }
                        return ok(task);
                      }));
  // The setting of the session's own user and account.
  table.push_back(row("approve.get_third_approve_enable", "GET",
                      "/approve/get_third_approve_enable",
                      {{"uid", P::Required}, {"account_id", P::Required}}, [](RefCall& call) {
                        const RefAccount account = refrows::sessionAccount(call);
                        // Both ids must be the session's own. They are checked before the setting
                        // is read, so a mismatch in either one gives 403.
                        if (param(call, "uid") != account.userId ||
                            param(call, "account_id") != account.accountId) {
                          return denied("The user is not the session's.");
                        }
                        return ok({{"result", stateOr(call, "third_approve", false)}});
                      }));
}

// The exchange space -----------------------------------------------------
// "exchange_tasks": [{serial_number, task_id, sender, receiver, status,
// receive_status, else_status, receive_else_status, exchange_content,
// exchange_path, receive_path, send_namespace, filenum, mtime, ctime,
// channel_name, send_id, neid, nsid, timed}], sender and receiver being
// user names. "status" is the sender's state (0 to 6), "receive_status" the
// receiver's (0 to 4); neid and nsid name the snapshot folder, whose entries
// are "exchange_folders"[neid].

// Whether the user of that name sent (type "0") or received (type "1") the task.
bool mayAct(const std::string& name, const json& task, const std::string& type) {
  // Any type other than "1" is treated as sent. That matters for exchange.task, where the type
  // comes from the path and no parameter rule limits it. A task without the field compares as ""
  // and so belongs to nobody with a name.
  return type == "1" ? task.value("receiver", "") == name : task.value("sender", "") == name;
}

// Gives a copy of the first match, or null. Changing the result doesn't touch the state; handlers
// that modify a task search again inside updateState.
json findTask(RefCall& call, const std::function<bool(const json&)>& match) {
  for (const auto& task : stateOr(call, "exchange_tasks", json::array())) {
    if (match(task)) return task;
  }
  return nullptr;
}

// A field as text whatever its JSON type, so fixtures may store a status as 4 or "4" and both
// compare equal to "4". A missing or null field gives the fallback, but a stored empty string is
// kept as it is.
std::string exchangeText(const json& task, const char* key, const char* fallback = "") {
  // The contains test has to come first: on a const JSON value, operator[] with a missing key
  // isn't allowed.
  if (!task.contains(key) || task[key].is_null()) return fallback;
  return task[key].is_string() ? task[key].get<std::string>() : task[key].dump();
}

json exchangeParty(const std::string& name) {
  return {{"username", name}, {"slug", name}, {"email", name + "@example.com"}};
}

// A task as the user of that direction sees it.
json shownTask(const json& task, const std::string& type) {
  const bool received = type == "1";
  // Starts from the stored task, so its own fields stay in the reply beside the added ones.
  // "status", "sender" and "receiver" are replaced, the last two by objects, so ownership checks
  // and name filters must use the stored task and not this result.
  json shown = task;
  shown["id"] = exchangeText(task, "task_id");
  shown["serialNumber"] = exchangeText(task, "serial_number");
  shown["type"] = received ? "1" : "0";
  // A task stored with one state shows it in both lists.
  const std::string state = exchangeText(task, "status", "0");
  // The receiver sees receive_status and falls back to the sender's state when there is none. With
  // status "4" and no receive_status, both lists show "4"; with receive_status "1", the received
  // list shows "1".
  shown["status"] = received ? exchangeText(task, "receive_status", state.c_str()) : state;
  shown["elseStatus"] =
      received ? exchangeText(task, "receive_else_status", "0") : exchangeText(task, "else_status", "0");
  shown["exchangeContent"] = exchangeText(task, "exchange_content");
  shown["sendPath"] = exchangeText(task, "exchange_path");
  shown["receivePath"] = exchangeText(task, "receive_path", "/");
  shown["sendNamespace"] = task.value("send_namespace", 0);
  shown["filenum"] = exchangeText(task, "filenum", "1");
  shown["mtime"] = exchangeText(task, "mtime", "0");
  shown["ctime"] = exchangeText(task, "ctime", "0");
  shown["channelName"] = exchangeText(task, "channel_name");
  shown["mode"] = task.value("timed", false) ? 0 : 1;
  shown["snapshotNeid"] = exchangeText(task, "neid");
  shown["snapshotNsid"] = exchangeText(task, "nsid");
  shown["sender"] = exchangeParty(exchangeText(task, "sender"));
  shown["receiver"] = exchangeParty(exchangeText(task, "receiver"));
  return shown;
}

// The channel the send id names, from every path's channels
// ("exchange_menus"[path].exchangeManual / exchangeTimer).
json exchangeChannel(RefCall& call, const std::string& sendId) {
  const json menus = stateOr(call, "exchange_menus", json::object());
  for (const auto& [path, kinds] : menus.items()) {
    if (!kinds.is_object()) continue;
    for (const char* kind : {"exchangeManual", "exchangeTimer"}) {
      for (const auto& channel : kinds.value(kind, json::array())) {
        // A channel may be named by its senderId or by its id, and the first match across all
        // paths wins, manual channels before timed ones within a path.
        if (channel.is_object() && (channel.value("senderId", "") == sendId || channel.value("id", "") == sendId))
          return channel;
      }
    }
  }
  // An empty object rather than null, because launch calls value() on the result, which throws for
  // null. An unknown channel thus just yields the defaults.
  return json::object();
}

// The entries right under the tree's folder of that neid, as listings show them.
json treeEntriesOf(RefCall& call, const std::string& neid) {
  // Works in two passes: the first finds the folder's path and space by its neid, the second
  // collects what lies directly under that path. Both are needed because the tree is keyed by path
  // and entries hold no link to their parent.
  const json files = call.server.state("files");
  if (!files.is_object() || neid.empty()) return json::array();
  std::string folder;
  std::string space;
  for (const auto& [key, meta] : files.items()) {
    if (!meta.is_object() || meta.value("neid", json()) != neid) continue;
    folder = refKeyPath(key);
    space = meta.value("path_type", "");
  }
  json entries = json::array();
  if (folder.empty()) return entries;
  for (const auto& [key, meta] : files.items()) {
    const std::string path = refKeyPath(key);
    // The same path can occur in more than one space, so entries outside the folder's own space
    // are left out.
    if (!refInSpace(meta, space)) continue;
    // For the folder "/a" the prefix is "/a/": "/a/b" passes, while "/a" itself and "/ab" don't.
    // Comparing with the slash included is what keeps out siblings whose names merely begin alike.
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size() + 1, folder + "/") != 0) continue;
    // A further slash after the prefix means a deeper level, so "/a/b/c" is left to the listing of
    // "/a/b".
    if (path.find('/', folder.size() + 1) != std::string::npos) continue;
    json entry = meta;
    entry["path"] = path;
    entries.push_back(entry);
  }
  return entries;
}

// Appends a task the session's user sends: state 0 (scanning), or 1 (to
// approve) on a channel with approvers.
json launch(RefCall& call, json task) {
  task["serial_number"] = "S" + nextId(call, "exchange_next");
  // The serial number without its "S": counter 7 gives serial "S7" and task id "7". Both come from
  // one counter value, and exchange.task.send_retry accepts either.
  task["task_id"] = task["serial_number"].get<std::string>().substr(1);
  task["sender"] = refrows::sessionAccount(call).userName;
  const json channel = exchangeChannel(call, task.value("send_id", ""));
  // Having an "approvers" field is enough, whatever it holds; otherwise the channel's "approve"
  // flag decides.
  const bool approving = channel.contains("approvers") || channel.value("approve", false);
  task["status"] = approving ? "1" : "0";
  task["else_status"] = approving ? "17" : "0";
  task["receive_status"] = "0";
  const json named = channel.value("exchangeChannel", json::object());
  task["channel_name"] = named.is_object() && named.contains("name") ? named["name"] : channel.value("name", json(""));
  // A receiver named in the request wins over the channel's own, which only fills the gap.
  if (task.value("receiver", "").empty()) task["receiver"] = channel.value("receiver", "");
  task["receive_path"] = channel.value("receivePath", "/");
  task["send_namespace"] = channel.value("sendNamespace", 0);
  // Milliseconds since the epoch, with whole-second precision. The multiplication is done in long
  // long because the product doesn't fit in 32 bits.
  const long long now = static_cast<long long>(std::time(nullptr)) * 1000;
  task["ctime"] = std::to_string(now);
  task["mtime"] = std::to_string(now);
  if (channel.contains("approvers")) task["approvePolicy"] = channel["approvers"];
  // The content as the tree names it: the first file's name and path.
  json files = call.server.state("files");
  if (!files.is_object()) files = json::object();
  // A batch brings its list in "files"; a single launch is wrapped into a list of one, so the code
  // below handles both alike. The first file stands for the whole task.
  const json sent = task.contains("files") ? task["files"] : json::array({{{"neid", task.value("neid", "")}}});
  for (const auto& [key, meta] : files.items()) {
    // The sent.empty() test guards sent[0]. If the tree doesn't hold the first file, no content or
    // path is set, and shownTask gives "" for both.
    if (!meta.is_object() || sent.empty() || meta.value("neid", json()) != sent[0].value("neid", json())) continue;
    const std::string path = refKeyPath(key);
    // The last part of the path: "/a/b.txt" gives "b.txt". Without a slash, find_last_of returns
    // npos, and adding 1 wraps to 0, which keeps the whole text.
    task["exchange_content"] = path.substr(path.find_last_of('/') + 1);
    task["exchange_path"] = path;
    // The paths are in the space the entry lies in.
    if (meta.contains("path_type")) task["send_namespace"] = meta.value("path_type", "") == "ent" ? 0 : 1;
    // Takes effect for batches, which arrive without a neid of their own; a single launch has set
    // it already.
    if (!task.contains("neid")) task["neid"] = meta.value("neid", json(""));
  }
  task["filenum"] = std::to_string(std::max<size_t>(1, sent.size()));
  // A launched task is never timed, so exchange.timer.cancel doesn't find it. Timed tasks have to
  // be put into the state directly.
  task["timed"] = false;
  call.server.updateState("exchange_tasks", [&](json& tasks) {
    tasks.push_back(task);
    return json();
  });
  return task;
}

void addExchangeEndpoints(std::vector<RefEndpoint>& table) {
  // Only the user's own sent (type 0) or received (type 1) tasks, filtered.
  table.push_back(
      row("exchange.tasks.list", "GET", "/exchange/tasks/list",
          {{"type", P::Required, V::oneOf({"0", "1"})},
           {"sender", P::Present},
           {"receiver", P::Present},
           {"status", P::Present},
           {"exchange_content", P::Present},
           {"exchange_path", P::Present},
           {"exchange_serial_number", P::Present},
           {"exchange_sender", P::Present},
           {"page", P::Required, V::count()},
           {"page_size", P::Required, V::count()}},
          [](RefCall& call) {
            const std::string type = param(call, "type");
            const RefAccount account = refrows::sessionAccount(call);
            const std::string name = account.userName;
            // The client names the user by the login name, tasks by the user name.
            auto party = [&](const char* key) {
              const std::string given = param(call, key);
              return given == account.user ? account.userName : given;
            };
            json matching = json::array();
            for (const auto& stored : stateOr(call, "exchange_tasks", json::array())) {
              if (!mayAct(name, stored, type)) continue;
              const json task = shownTask(stored, type);
              auto equals = [&](const char* key, const char* field) {
                // An empty filter matches every task, so the row can demand that all filter
                // parameters be present without forcing the client to use them.
                return param(call, key).empty() || exchangeText(stored, field) == party(key);
              };
              auto contains = [&](const char* key) {
                // A part of the text is enough here, and an empty parameter is found at position
                // 0, so it needs no test of its own.
                return exchangeText(stored, key).find(param(call, key)) != std::string::npos;
              };
              const bool state =
                  param(call, "status").empty() || task["status"] == param(call, "status");
              if (equals("sender", "sender") && equals("receiver", "receiver") && state &&
                  contains("exchange_content") && contains("exchange_path") &&
                  equals("exchange_serial_number", "serial_number") &&
                  equals("exchange_sender", "sender")) {
                matching.push_back(task);
              }
            }
            const size_t size = number(call, "page_size");
            const size_t page = std::max<size_t>(1, number(call, "page"));
            const json shown = slice(matching, (page - 1) * size, size);
            // The total counts the matching tasks before paging, so it stays the same from page to
            // page.
            return ok({{"data", {{"list", shown}, {"total", matching.size()}}}});
          }));
  table.push_back(row("exchange.launch", "POST", "/exchange/launch",
                      {{"send_id", P::Present},
                       {"neid", P::Present},
                       {"nsid", P::Present},
                       {"receiver", P::Present},
                       {"approve_desc", P::Present}},
                      [](RefCall& call) {
                        return ok(launch(call, {{"send_id", param(call, "send_id")},
                                                {"neid", param(call, "neid")},
                                                {"nsid", param(call, "nsid")},
                                                {"receiver", param(call, "receiver")},
                                                {"approve_desc", param(call, "approve_desc")}}));
                      }));
  // "content" must be the JSON list of the files.
  table.push_back(
      row("exchange.launch.batch", "POST", "/exchange/launch/batch",
          {{"send_id", P::Present},
           {"content", P::Required, V::jsonArray()},
           {"receiver", P::Present},
           {"approve_desc", P::Present}},
          [](RefCall& call) {
            // The last argument turns exceptions off: unreadable text gives a discarded value,
            // which isn't an array and so ends in the 400 below.
            const json files = json::parse(param(call, "content"), nullptr, false);
            bool valid = files.is_array() && !files.empty();
            for (const auto& file : files) {
              // An empty list is refused, and so is an entry that isn't an object or lacks nsid or
              // neid. One bad entry refuses the whole batch before launch stores anything.
              valid = valid && file.is_object() && file.contains("nsid") && file.contains("neid");
            }
            if (!valid)
              return RefReply::error(400, "invalid content", "The files must be a JSON list.");
            return ok(launch(call, {{"send_id", param(call, "send_id")},
                                    {"files", files},
                                    {"receiver", param(call, "receiver")},
                                    {"approve_desc", param(call, "approve_desc")}}));
          }));
  // Only the sender cancels a timed exchange.
  table.push_back(row(
      "exchange.timer.cancel", "POST", "/exchange/timer/cancel",
      {{"send_id", P::Present}, {"neid", P::Present}, {"nsid", P::Present}}, [](RefCall& call) {
        const std::string name = refrows::sessionAccount(call).userName;
        const json outcome = call.server.updateState("exchange_tasks", [&](json& tasks) -> json {
          for (auto& task : tasks) {
            // A task qualifies only while it is timed and both its channel and its file match. The
            // first one that does decides the answer, including the refusal when someone else sent
            // it.
            if (!task.value("timed", false) || task["send_id"] != param(call, "send_id") ||
                task["neid"] != param(call, "neid")) {
              continue;
            }
            if (task["sender"] != name) return "foreign";
            task["status"] = "cancelled";
            // Clearing the flag makes this final: a second cancel no longer finds the task and
            // gets 404.
            task["timed"] = false;
            return task;
          }
          return "missing";
        });
        if (outcome == "missing") return notFound("timed exchange");
        if (outcome == "foreign") return denied("Only the sender cancels.");
        return ok(outcome);
      }));
  // "/<type>/<serial number>", for the task's sender or receiver.
  table.push_back(row(
      "exchange.task", "GET", "/exchange/task", {},
      [](RefCall& call) {
        // "/1/S7" becomes "1/S7", which splits at the first slash into type "1" and serial "S7". A
        // path without a second slash gets 404.
        const std::string rest = pathId(call);
        const size_t slash = rest.find('/');
        if (slash == std::string::npos) return notFound("task");
        const std::string type = rest.substr(0, slash);
        const std::string serial = rest.substr(slash + 1);
        // Reads the field from a const value, so each task in the state must carry a
        // serial_number.
        const json task =
            findTask(call, [&](const json& t) { return t["serial_number"] == serial; });
        if (task.is_null()) return notFound("task " + serial);
        if (!mayAct(refrows::sessionAccount(call).userName, task, type))
          return denied("The task is someone else's.");
        return ok({{"data", shownTask(task, type)}});
      },
      true));
  table.push_back(row("metadata_page.datahalvex", "POST", "/metadata_page/datahalvex",
                      {{"neid", P::Present},
                       {"nsid", P::Present},
                       {"page", P::Present, V::count()},
                       {"page_size", P::Present, V::count()}},
                      [](RefCall& call) {
                        const json folders = stateOr(call, "exchange_folders", json::object());
                        json files = folders.value(param(call, "neid"), json::array());
                        // A folder of the tree sent as it is: its entries.
                        if (!folders.contains(param(call, "neid"))) files = treeEntriesOf(call, param(call, "neid"));
                        const size_t size = number(call, "page_size");
                        const size_t page = std::max<size_t>(1, number(call, "page"));
                        return ok({{"neid", param(call, "neid")},
                                   {"nsid", param(call, "nsid")},
                                   {"content", slice(files, (page - 1) * size, size)},
                                   {"total", files.size()}});
                      }));
  // All or nothing: every task must be the user's own of that list.
  table.push_back(row(
      "exchange.tasks.batch_delete", "POST", "/exchange/tasks/batch_delete",
      {{"type", P::Required, V::oneOf({"0", "1"})},
       {"serial_number", P::Required, V::joined(V::text())}},
      [](RefCall& call) {
        const std::string type = param(call, "type");
        const std::string name = refrows::sessionAccount(call).userName;
        const auto serials = split(param(call, "serial_number"));
        const json outcome = call.server.updateState("exchange_tasks", [&](json& tasks) -> json {
          // Every serial is checked before anything is erased, all in one updateState call. With
          // "S1,S2" where S2 is someone else's, S1 stays as well.
          for (const auto& serial : serials) {
            auto found = std::find_if(tasks.begin(), tasks.end(),
                                      [&](const json& t) { return t["serial_number"] == serial; });
            if (found == tasks.end()) return "missing";
            if (!mayAct(name, *found, type)) return "foreign";
          }
          tasks.erase(std::remove_if(tasks.begin(), tasks.end(),
                                     [&](const json& t) {
                                       return std::find(serials.begin(), serials.end(),
                                                        t["serial_number"]) != serials.end();
                                     }),
                      tasks.end());
          // The number of serials in the request. It can't be confused with the marker strings,
          // because a JSON number never equals a string.
          return serials.size();
        });
        if (outcome == "missing") return notFound("task");
        if (outcome == "foreign") return denied("A task is someone else's.");
        return ok({{"deleted", outcome}});
      }));
  // The sender retries a failed send (state 4) of the account; the path
  // names the task by serial number or id. It starts over at scanning.
  table.push_back(row(
      "exchange.task.send_retry", "POST", "/exchange/task/send_retry", {{"account_id", P::Present}},
      [](RefCall& call) {
        const std::string id = pathId(call);
        const RefAccount account = refrows::sessionAccount(call);
        if (param(call, "account_id") != account.accountId) return denied("Another account.");
        const json outcome = call.server.updateState("exchange_tasks", [&](json& tasks) -> json {
          for (auto& task : tasks) {
            // The path may give the task id "7" or the serial "S7". An empty id skips every task,
            // so a bare path ends in 404.
            if (id.empty() || (task["task_id"] != id && task["serial_number"] != id)) continue;
            if (task["sender"] != account.userName) return "foreign";
            // Read through exchangeText so that a stored 4 and "4" both count as failed. The
            // sender check comes first, so others don't learn the task's state.
            if (exchangeText(task, "status") != "4") return "not failed";
            task["status"] = "0";
            task["else_status"] = "0";
            // Built after the reset, so the reply shows state "0". "0" as the type gives the
            // sender's view, which fits because only the sender gets this far.
            return shownTask(task, "0");
          }
          return "missing";
        });
        if (outcome == "missing") return notFound("task " + id);
        if (outcome == "foreign") return denied("Only the sender retries.");
        if (outcome == "not failed")
          return RefReply::error(409, "task not failed", "Only a failed send can be retried.");
        return ok(outcome);
      },
      true));
  table.push_back(
      row("exchange.rule.receives.list", "GET", "/exchange/rule/receives/list",
          {{"member", P::Present}}, [](RefCall& call) {
            json matching = json::array();
            for (const auto& receiver : stateOr(call, "exchange_receivers", json::array())) {
              // A rule is the member's by id; older fixtures name the member.
              const bool byId = receiver.contains("member") && exchangeText(receiver, "member") == param(call, "member");
              // The name is consulted only for rules without a "member" field, where a part of it
              // is enough. An empty member parameter therefore matches all of those.
              if (byId || (!receiver.contains("member") &&
                           receiver.value("name", "").find(param(call, "member")) != std::string::npos)) {
                matching.push_back(receiver);
              }
            }
            return ok({{"data", {{"list", matching}}}});
          }));
  // The path comes percent-encoded inside the form; answers the path read.
  table.push_back(
      row("fileops.expanded_menus", "POST", "/fileops/expanded_menus",
          {{"path", P::Present}, {"neid", P::Present}, {"nsid", P::Present}, {"type", P::Present}},
          [](RefCall& call) {
            const std::string path = percentDecoded(param(call, "path"));
            const json rules = stateOr(call, "exchange_menus", json::object());
            // The decoded path must equal a key of "exchange_menus" exactly; otherwise the menus
            // are empty. exchangeChannel reads the same state, so a channel offered here can be
            // named in a launch.
            return ok({{"path", path}, {"flittingContent", rules.value(path, json::object())}});
          }));
}

}  // namespace

}  // namespace refapprovals

// The entry point for the table's builder; it appends to the rows already there. No two rows added
// here share name, method and path, so each is a single form and the four groups could be added in
// another order. A row with a second form would have to stand right after its first.
void addApprovalsEndpoints(std::vector<RefEndpoint>& table) {
  refapprovals::addNoticeEndpoints(table);
  refapprovals::addMessageEndpoints(table);
  refapprovals::addApprovalEndpoints(table);
  refapprovals::addExchangeEndpoints(table);
}

}  // namespace qktest
