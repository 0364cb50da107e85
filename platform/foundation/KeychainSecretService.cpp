/*
 * Reads, finds, writes and deletes secrets through libsecret's blocking calls, keeping no secret
 * and no service between calls. A call opens the service, turns the item name into a Query, and
 * hands the Query's table to the search or to the store. Reading and deleting then unlock what the
 * search found before they touch it. What libsecret hands back goes into the smart pointers of
 * secretstore, and failures leave through fail or failStore, which fill the caller's Error.
 */
#include "platform/foundation/KeychainSecretService.h"

#include <memory>
#include <string>
#include <utility>

#include <libsecret/secret.h>

#include "platform/foundation/Keychain.h"
#include "platform/foundation/SessionBus.h"

namespace platform {

// Named: the folder is built as one unit, and these names are common.
namespace secretstore {

// unique_ptr runs no deleter on null, so these deleters need no null check of their own although
// libsecret may hand back nothing.
struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct TableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
// Drops the reference the list holds on each item as well as the list's nodes, so an item borrowed
// from the list must not be used after it.
struct ItemListFree {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

using ServicePtr = std::unique_ptr<SecretService, ObjectUnref>;
using GErrorPtr = std::unique_ptr<GError, ErrorFree>;
using Attributes = std::unique_ptr<GHashTable, TableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;
using ItemList = std::unique_ptr<GList, ItemListFree>;

// Built once and never freed, since calls may need it until the process ends. With
// SECRET_SCHEMA_NONE a search matches the schema's name too, so changing the name or an attribute
// key makes items already stored impossible to find.
const SecretSchema* schema() {
  static const SecretSchema* made = [] {
    // The parentheses zero the whole struct; the zeroed entry after the third attribute is what
    // ends the attribute list.
    auto* schema = new SecretSchema();
    schema->name = "com.vantorhalvex.client.Keychain";
    schema->flags = SECRET_SCHEMA_NONE;
    schema->attributes[0] = {"keychain", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema->attributes[1] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema->attributes[2] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
  }();
  return made;
}

// A null error means the caller does not want the reason.
void fail(Error* error, Keychain::ErrorCode code, std::string message) {
  if (error) *error = Error{Keychain::kErrorDomain, code, std::move(message)};
}

// Builds "The desktop's secret store cannot be reached: <cause>", or the same without the colon
// part when libsecret gave no error. The locked-store test looks for "secret store" in this text.
void failStore(Error* error, const std::string& what, const GErrorPtr& cause) {
  std::string message = "The desktop's secret store " + what;
  if (cause && cause->message) message += ": " + std::string(cause->message);
  fail(error, Keychain::kSecretStoreError, std::move(message));
}

ServicePtr openService(Error* error) {
  // The store's client shares the process's session bus connection.
  (void)SessionBus::keepRunningWhenClosed();
  GError* raw = nullptr;
  // Libsecret shares one service object within the process, so the returned pointer gives up just
  // this call's reference. The flag has the session for passing secrets ready before lookup or
  // store needs it.
  ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
  GErrorPtr cause(raw);
  if (!service) failStore(error, "cannot be reached", cause);
  return service;
}

// The attribute values live in name's views; the table holds copies.
class Query {
 public:
  // Copies the views into strings, because the table's values must be null-terminated and a view
  // need not be. The table gets plain pointers to those strings and has no free functions, so it
  // frees neither keys nor values.
  explicit Query(const KeychainSecretService::ItemName& name)
      : keychain_(name.keychain), service_(name.service), account_(name.account),
        table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_.get(), const_cast<char*>("keychain"), keychain_.data());
    g_hash_table_insert(table_.get(), const_cast<char*>("service"), service_.data());
    g_hash_table_insert(table_.get(), const_cast<char*>("account"), account_.data());
  }

  GHashTable* table() const { return table_.get(); }
  std::string label() const { return service_ + " / " + account_; }

 private:
  std::string keychain_;
  std::string service_;
  std::string account_;
  // Declared after the strings it points into, so it is built after them and destroyed before
  // them.
  Attributes table_;
};

// The items of the query, locked ones too; false on a store failure.
bool search(SecretService* service, const Query& query, ItemList& items, Error* error) {
  GError* raw = nullptr;
  // SECRET_SEARCH_ALL asks for every match, where libsecret would otherwise stop at one. No unlock
  // flag is given, so searching does not prompt the user.
  items.reset(secret_service_search_sync(service, schema(), query.table(), SECRET_SEARCH_ALL,
                                         nullptr, &raw));
  GErrorPtr cause(raw);
  // An empty result is a null list with no error, so the error decides between "none" and
  // "failed", not the list.
  if (cause) {
    items.reset();
    failStore(error, "cannot be searched", cause);
    return false;
  }
  return true;
}

// Asks the store to unlock the locked ones of items (the desktop may prompt);
// false when any stays locked.
bool unlock(SecretService* service, GList* items, Error* error) {
  // Borrows the item pointers from items without taking references, hence the plain g_list_free
  // below; the list of unlocked ones owns its references and is freed with them.
  GList* locked = nullptr;
  for (GList* at = items; at; at = at->next) {
    if (secret_item_get_locked(SECRET_ITEM(at->data))) locked = g_list_append(locked, at->data);
  }
  if (!locked) return true;
  const guint wanted = g_list_length(locked);
  GList* unlocked = nullptr;
  GError* raw = nullptr;
  secret_service_unlock_sync(service, locked, nullptr, &unlocked, &raw);
  GErrorPtr cause(raw);
  const guint done = g_list_length(unlocked);
  g_list_free(locked);
  g_list_free_full(unlocked, g_object_unref);
  // A dismissed prompt may come without an error, so the counts are compared too: with two items
  // locked and one unlocked, 1 < 2 fails the call.
  if (cause || done < wanted) {
    failStore(error, "is locked", cause);
    return false;
  }
  return true;
}

}  // namespace secretstore

std::optional<std::string> KeychainSecretService::unavailableReason() {
  // Without a session bus GLib would try to launch one; there is none to use.
  if (!SessionBus::named()) return "there is no session bus";
  Error error;
  // A locked store still counts as available here, because opening the service unlocks nothing.
  if (!secretstore::openService(&error)) return error.message;
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> KeychainSecretService::lookup(const ItemName& name,
                                                                  Error* error) {
  secretstore::ServicePtr service = secretstore::openService(error);
  if (!service) return std::nullopt;
  secretstore::Query query(name);
  secretstore::ItemList items;
  if (!secretstore::search(service.get(), query, items, error)) return std::nullopt;
  if (!items) {
    secretstore::fail(error, Keychain::kItemNotFoundError, "The keychain holds no such item");
    return std::nullopt;
  }
  GList* first = g_list_first(items.get());
  // A one-node list on the stack, so that just the item to be read is unlocked and further matches
  // cause no prompt. It borrows the item, which items keeps alive to the end of the method.
  GList one{first->data, nullptr, nullptr};
  if (!secretstore::unlock(service.get(), &one, error)) return std::nullopt;
  SecretItem* item = SECRET_ITEM(first->data);
  GError* raw = nullptr;
  const bool loaded = secret_item_load_secret_sync(item, nullptr, &raw);
  secretstore::GErrorPtr cause(raw);
  // The item hands out a new reference to its secret, which value releases. A load that succeeds
  // but yields no secret takes the same error path as a failed load.
  secretstore::ValuePtr value(loaded ? secret_item_get_secret(item) : nullptr);
  if (!value) {
    secretstore::failStore(error, "gave no secret for the item", cause);
    return std::nullopt;
  }
  gsize length = 0;
  const gchar* data = secret_value_get(value.get(), &length);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  // The length comes from the store, so zero bytes inside a secret survive, and an empty secret
  // gives an empty vector rather than nothing.
  return std::vector<uint8_t>(bytes, bytes + length);
}

bool KeychainSecretService::contains(const ItemName& name, Error* error) {
  secretstore::ServicePtr service = secretstore::openService(error);
  if (!service) return false;
  secretstore::Query query(name);
  secretstore::ItemList items;
  // Existence needs no unlock, so a locked item counts as present and the user is not prompted.
  return secretstore::search(service.get(), query, items, error) && items;
}

bool KeychainSecretService::store(const ItemName& name,
                                  const std::vector<uint8_t>& secret,
                                  Error* error) {
  secretstore::ServicePtr service = secretstore::openService(error);
  if (!service) return false;
  secretstore::Query query(name);
  // The size is passed explicitly because libsecret measures a negative length as a
  // null-terminated string, which would cut binary secrets short.
  secretstore::ValuePtr value(secret_value_new(reinterpret_cast<const gchar*>(secret.data()),
                               static_cast<gssize>(secret.size()), "application/octet-stream"));
  GError* raw = nullptr;
  // Libsecret replaces an item that has the same attributes, so adding and updating are one call.
  // The label is what the desktop shows and plays no part in finding the item.
  const bool stored = secret_service_store_sync(service.get(), secretstore::schema(), query.table(),
                                                SECRET_COLLECTION_DEFAULT, query.label().c_str(),
                                                value.get(), nullptr, &raw);
  secretstore::GErrorPtr cause(raw);
  if (!stored) {
    // No error with a false answer: the unlock prompt was dismissed.
    secretstore::failStore(error, cause ? "refused the item" : "is locked", cause);
    return false;
  }
  return true;
}

bool KeychainSecretService::remove(const ItemName& name, Error* error) {
  secretstore::ServicePtr service = secretstore::openService(error);
  if (!service) return false;
  secretstore::Query query(name);
  secretstore::ItemList items;
  if (!secretstore::search(service.get(), query, items, error)) return false;
  if (!items) {
    secretstore::fail(error, Keychain::kItemNotFoundError, "The keychain holds no such item");
    return false;
  }
  // Unlocks all the matches before the first deletion, so a refused prompt leaves every one of
  // them in place.
  if (!secretstore::unlock(service.get(), items.get(), error)) return false;
  for (GList* at = items.get(); at; at = at->next) {
    GError* raw = nullptr;
    const bool deleted = secret_item_delete_sync(SECRET_ITEM(at->data), nullptr, &raw);
    secretstore::GErrorPtr cause(raw);
    // Stops at the first failure; matches earlier in the list are already deleted by then.
    if (!deleted) {
      secretstore::failStore(error, "did not remove the item", cause);
      return false;
    }
  }
  return true;
}

}  // namespace platform
