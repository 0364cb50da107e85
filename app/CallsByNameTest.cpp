// Every message the program sends by its name as text reaches a method
// registered under that name: a renamed method fails here, not in the app,
// where a message nobody takes does nothing. The sources are read as they
// stand; each call's selector and receiver are read off its text, through
// the constants and lookups it names, or from the table of receivers below
// where the text cannot tell.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/framework/QKMAnnotation.h"
#include "app/framework/QKMClassMaker.h"
#include "app/framework/QKMModuleManager.h"
#include "app/framework/QKMediatorString.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"

namespace calls_by_name_test {

namespace fs = std::filesystem;

// What a message goes to.
struct Target {
  enum Kind {
    kClass,           // the class itself (its class methods)
    kInstance,        // an object made from the class of that name
    kProtocol,        // the service or screen the mediator binds to the protocol
    kModules,         // every module: the framework's events, checked from the modules' side
    kServiceClasses,  // every class the mediator makes services of
  };
  Kind kind;
  std::string name;

  std::string describe() const {
    switch (kind) {
      case kClass:
        return "class " + name;
      case kInstance:
        return "an object of class " + name;
      case kProtocol:
        return "the class bound to " + name;
      case kModules:
        return "the modules";
      case kServiceClasses:
        return "the service classes";
    }
    return name;
  }
};

// Receivers whose text does not say what they are, by file and the
// selectors sent to them (every selector of the file when none are named),
// so that a renamed local changes nothing here.
struct KnownReceiver {
  const char* file;
  std::vector<std::string> selectors;
  std::vector<Target> targets;
};
const std::vector<KnownReceiver>& knownReceivers() {
  static const std::vector<KnownReceiver> table = {
      {"app/framework/QKMModuleManager.cpp", {}, {{Target::kModules, ""}}},
      {"app/framework/QKMServiceManager.cpp", {}, {{Target::kServiceClasses, ""}}},
      // The approval panel, by the class name the settings keep.
      {"links/settings/QKBaseDeliverySettingController.cpp",
       {"approalViewWithApprovers:"},
       {{Target::kClass, "QKDeliveryCommitApprovalViewVersionPublic"}}},
      {"links/settings/QKBaseDeliverySettingController.cpp",
       {"setConfirmBlock:", "show"},
       {{Target::kInstance, "QKDeliveryCommitApprovalViewVersionPublic"}}},
  };
  return table;
}

// Functions that send a message whose name they are given; their callers
// are the sites. The receiver is an argument (an object, or a protocol's
// name) or a fixed protocol.
struct Wrapper {
  const char* function;
  int selectorArgument;
  int receiverArgument;         // -1: the fixed protocol
  bool receiverIsProtocolName;  // the argument names a protocol
  const char* protocol;         // the fixed protocol
  int firstArgument = -1;       // where the message's own arguments start; -1: not read
};
const std::vector<Wrapper>& wrappers() {
  static const std::vector<Wrapper> table = {
      {"platform::Runtime::send", 1, 0, false, nullptr, 2},
      {"platform::Runtime::perform", 1, 0, false, nullptr, 2},
      {"Runtime::send", 1, 0, false, nullptr, 2},
      {"Runtime::perform", 1, 0, false, nullptr, 2},
      {"qkm_performSelector", 1, 0, false, nullptr, 2},
      {"qkm_performVersionSelector", 1, 0, false, nullptr},
      {"qk_performSelectorWithArgs", 1, 0, false, nullptr},
      {"qk_performSelectorWithArgsAfterDelay", 1, 0, false, nullptr},
      {"qk_performSelectorWithArgsOnMainThread", 1, 0, false, nullptr},
      {"qk_performSelectorWithArgsOnThread", 1, 0, false, nullptr},
      {"qk_performSelectorWithArgsInBackground", 1, 0, false, nullptr},
      {"qk_performSelector", 1, 0, false, nullptr},
  };
  return table;
}

// Calls that look a service up by the protocol name in their first argument.
constexpr const char* kLookups[] = {"serviceWithProtocolString", "serviceOrToast",
                                    "serviceAnswering", "screenFor", "screenOrPlaceholder"};

// The folders of the program's own sources; tests, test support, the
// platform (which sends what it is given) and tools are not searched.
bool searched(const fs::path& relative) {
  const std::string first = relative.begin()->string();
  if (first.rfind("build", 0) == 0 || first[0] == '.') return false;
  for (const char* skipped :
       {"platform", "testing", "bench", "fuzz", "scripts", "docs", "resources"}) {
    if (first == skipped) return false;
  }
  const std::string name = relative.filename().string();
  const bool source = relative.extension() == ".cpp" || relative.extension() == ".h";
  return source && name.find("Test.") == std::string::npos;
}

bool isWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The text with its comments blanked, offsets and line breaks kept.
std::string withoutComments(const std::string& text) {
  std::string out = text;
  size_t i = 0;
  while (i < out.size()) {
    if (out[i] == 'R' && i + 1 < out.size() && out[i + 1] == '"' &&
        (i == 0 || !isWordChar(out[i - 1]))) {
      const size_t open = out.find('(', i);
      if (open == std::string::npos) break;
      const std::string close = ")" + out.substr(i + 2, open - i - 2) + "\"";
      const size_t end = out.find(close, open);
      i = end == std::string::npos ? out.size() : end + close.size();
    } else if (out[i] == '"' || out[i] == '\'') {
      const char quote = out[i++];
      while (i < out.size() && out[i] != quote) i += out[i] == '\\' ? 2 : 1;
      ++i;
    } else if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      const size_t end = out.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? out.size() : end + 2;
      for (; i < stop; ++i) {
        if (out[i] != '\n') out[i] = ' ';
      }
    } else {
      ++i;
    }
  }
  return out;
}

std::string trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return "";
  const size_t end = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(begin, end - begin + 1));
}

// The top-level arguments of the call whose "(" is at `open`, and where
// its ")" is; none when the parentheses do not close.
std::optional<std::pair<std::vector<std::string>, size_t>> argumentsAt(const std::string& code,
                                                                       size_t open) {
  std::vector<std::string> arguments;
  int depth = 0;
  size_t start = open + 1;
  for (size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '\'') {
      for (++i; i < code.size() && code[i] != c; i += code[i] == '\\' ? 2 : 1) {
      }
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (--depth == 0) {
        const std::string last = trimmed(std::string_view(code).substr(start, i - start));
        if (!last.empty() || !arguments.empty()) arguments.push_back(last);
        return std::make_pair(arguments, i);
      }
    }
    if (c == ',' && depth == 1) {
      arguments.push_back(trimmed(std::string_view(code).substr(start, i - start)));
      start = i + 1;
    }
  }
  return std::nullopt;
}

struct Source {
  std::string path;  // from the root
  std::string code;  // without comments
  std::vector<std::string> includes;

  int lineOf(size_t offset) const {
    return 1 + static_cast<int>(
                   std::count(code.begin(), code.begin() + static_cast<long>(offset), '\n'));
  }
};

// A text constant: NAME = "text" (or NAME[] = "text").
struct Constant {
  const Source* source;
  size_t offset;
  std::string value;
};

class Sources {
 public:
  explicit Sources(const fs::path& root) {
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
      const fs::path relative = fs::relative(it->path(), root);
      if (it->is_directory()) {
        const std::string first = relative.begin()->string();
        if (first.rfind("build", 0) == 0 || first[0] == '.') it.disable_recursion_pending();
        continue;
      }
      if (!searched(relative)) continue;
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      Source source{relative.generic_string(), withoutComments(text.str()), {}};
      for (size_t at = source.code.find("#include \""); at != std::string::npos;
           at = source.code.find("#include \"", at + 1)) {
        const size_t begin = at + 10;
        source.includes.push_back(source.code.substr(begin, source.code.find('"', begin) - begin));
      }
      sources_.push_back(std::move(source));
    }
    std::sort(sources_.begin(), sources_.end(),
              [](const Source& a, const Source& b) { return a.path < b.path; });
    for (const auto& source : sources_) {
      byPath_[source.path] = &source;
      indexConstants(source);
    }
  }

  const std::vector<Source>& all() const { return sources_; }

  // The text an expression stands for: literals, constants (the nearest
  // definition before the use in the same file, then in its headers, then
  // the only one of the tree), X::kProtocolName and X::kClassName.
  std::optional<std::string> text(const Source& source,
                                  std::string expression,
                                  size_t offset) const {
    expression = trimmed(expression);
    for (const char* wrap : {"std::string(", "std::string_view("}) {
      if (expression.rfind(wrap, 0) == 0 && expression.back() == ')') {
        expression = trimmed(expression.substr(std::string(wrap).size(),
                                               expression.size() - std::string(wrap).size() - 1));
      }
    }
    if (expression.empty()) return std::nullopt;
    if (expression[0] == '"') return literal(expression);
    for (char c : expression) {
      if (!isWordChar(c) && c != ':') return std::nullopt;
    }
    const size_t colon = expression.rfind("::");
    const std::string name = colon == std::string::npos ? expression : expression.substr(colon + 2);
    const std::string scope = colon == std::string::npos ? "" : expression.substr(0, colon);
    const std::string owner =
        scope.substr(scope.rfind(':') == std::string::npos ? 0 : scope.rfind(':') + 1);
    if (name == "kProtocolName" || name == "kClassName") return owner;
    auto found = constants_.find(name);
    if (found == constants_.end()) return std::nullopt;
    const auto& candidates = found->second;
    const Constant* best = nullptr;
    for (const auto& c : candidates) {
      if (c.source == &source && (c.offset < offset || !best)) best = &c;
    }
    if (best) return best->value;
    std::set<std::string> seen;
    std::vector<std::string> pending = source.includes;
    while (!pending.empty()) {
      const std::string header = pending.back();
      pending.pop_back();
      if (!seen.insert(header).second) continue;
      auto it = byPath_.find(header);
      if (it == byPath_.end()) continue;
      for (const auto& c : candidates) {
        if (c.source == it->second) return c.value;
      }
      pending.insert(pending.end(), it->second->includes.begin(), it->second->includes.end());
    }
    // Across the tree only for names of constants, never for a local.
    if (name.size() < 2 || name[0] != 'k' || !std::isupper(static_cast<unsigned char>(name[1])))
      return std::nullopt;
    std::set<std::string> values;
    for (const auto& c : candidates) {
      if (owner.empty() || c.source->code.find("class " + owner) != std::string::npos)
        values.insert(c.value);
    }
    if (values.empty()) {
      for (const auto& c : candidates) values.insert(c.value);
    }
    if (values.size() == 1) return *values.begin();
    return std::nullopt;
  }

 private:
  static std::optional<std::string> literal(const std::string& expression) {
    std::string value;
    size_t i = 0;
    while (i < expression.size()) {
      if (expression[i] != '"') {
        if (!std::isspace(static_cast<unsigned char>(expression[i]))) return std::nullopt;
        ++i;
        continue;
      }
      for (++i; i < expression.size() && expression[i] != '"'; ++i) {
        if (expression[i] == '\\') ++i;
        value += expression[i];
      }
      ++i;
    }
    return value;
  }

  void indexConstants(const Source& source) {
    const std::string& code = source.code;
    for (size_t at = code.find('='); at != std::string::npos; at = code.find('=', at + 1)) {
      if (at == 0 || std::string_view("=!<>+-*/%&|^").find(code[at - 1]) != std::string_view::npos)
        continue;
      if (at + 1 < code.size() && code[at + 1] == '=') continue;
      size_t value = code.find_first_not_of(" \t\r\n", at + 1);
      if (value == std::string::npos || code[value] != '"') continue;
      size_t end = at;
      while (end > 0 && std::isspace(static_cast<unsigned char>(code[end - 1]))) --end;
      if (end >= 2 && code.compare(end - 2, 2, "[]") == 0) end -= 2;
      size_t begin = end;
      while (begin > 0 && isWordChar(code[begin - 1])) --begin;
      if (begin == end) continue;
      const size_t close = code.find('"', value + 1);
      if (close == std::string::npos) continue;
      constants_[code.substr(begin, end - begin)].push_back(
          {&source, at, code.substr(value + 1, close - value - 1)});
    }
  }

  std::vector<Source> sources_;
  std::map<std::string, const Source*> byPath_;
  std::map<std::string, std::vector<Constant>> constants_;
};

// One message sent by name.
struct Site {
  const Source* source;
  size_t offset;
  std::string function;
  std::string receiver;
  std::string selector;
  std::vector<Target> targets;  // none: the receiver is not known
  std::optional<std::string> selectorText;
  bool forwards = false;  // the selector is what the enclosing function was given
  std::optional<std::vector<std::string>> arguments;  // the message's, when the call shows them
};

// The message's arguments as the call writes them: each one, or the
// entries of the one list (Arguments({...}), {...}) they are packed in.
std::vector<std::string> messageArguments(const std::vector<std::string>& written) {
  if (written.size() == 1) {
    std::string only = written.front();
    for (const char* pack : {"platform::Arguments(", "Arguments("}) {
      if (only.rfind(pack, 0) == 0 && only.back() == ')') {
        only = trimmed(only.substr(std::string(pack).size(),
                                   only.size() - std::string(pack).size() - 1));
      }
    }
    if (!only.empty() && only.front() == '{') {
      auto entries = argumentsAt(only, 0);
      return entries ? entries->first : std::vector<std::string>{};
    }
  }
  return written;
}

// What an argument's text says it holds, in the kinds a registered method
// names ("number", "text", "object"); empty when the text does not tell.
std::string argumentKindOf(std::string argument) {
  argument = trimmed(argument);
  for (const char* box : {"platform::Value(", "Value("}) {
    if (argument.rfind(box, 0) == 0 && argument.back() == ')') {
      argument = trimmed(argument.substr(std::string(box).size(),
                                         argument.size() - std::string(box).size() - 1));
    }
  }
  if (argument.empty()) return "";
  if (argument == "true" || argument == "false") return "number";
  const bool numeral =
      (std::isdigit(static_cast<unsigned char>(argument[0])) ||
       (argument[0] == '-' && argument.size() > 1)) &&
      std::all_of(argument.begin() + 1, argument.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
               std::string_view("uUlLfF").find(c) != std::string_view::npos;
      });
  if (numeral) return "number";
  if (argument[0] == '"') return "text";
  for (const char* object : {"platform::ObjectPtr(", "ObjectPtr("}) {
    if (argument.rfind(object, 0) == 0) return "object";
  }
  return "";
}

// The expression the identifier was last given before the offset.
std::optional<std::string> lastAssignment(const std::string& code,
                                          const std::string& name,
                                          size_t before) {
  std::optional<std::string> found;
  for (size_t at = code.find(name); at != std::string::npos && at < before;
       at = code.find(name, at + 1)) {
    if (at > 0 && (isWordChar(code[at - 1]) || code[at - 1] == '.' || code[at - 1] == '>'))
      continue;
    size_t next = at + name.size();
    if (next < code.size() && isWordChar(code[next])) continue;
    next = code.find_first_not_of(" \t\r\n", next);
    if (next == std::string::npos || code[next] != '=' || code[next + 1] == '=') continue;
    int depth = 0;
    size_t end = next + 1;
    for (; end < code.size(); ++end) {
      const char c = code[end];
      if (c == '(' || c == '[' || c == '{') ++depth;
      if (c == ')' || c == ']' || c == '}') {
        if (--depth < 0) break;
      }
      if (c == ';' && depth == 0) break;
    }
    found = trimmed(std::string_view(code).substr(next + 1, end - next - 1));
  }
  return found;
}

std::vector<Target> knownTargets(const Source& source,
                                 const std::optional<std::string>& selector) {
  for (const auto& known : knownReceivers()) {
    if (source.path != known.file) continue;
    const auto& only = known.selectors;
    if (only.empty() ||
        (selector && std::find(only.begin(), only.end(), *selector) != only.end())) {
      return known.targets;
    }
  }
  return {};
}

// What the receiver's text says it is: a lookup by protocol name, a class
// by name or an object made from one, itself or through the variable it
// was assigned to; none when the text does not tell.
std::vector<Target> readTargets(const Sources& sources,
                                const Source& source,
                                const std::string& receiver,
                                size_t offset,
                                int depth = 0) {
  if (depth > 4) return {};
  auto firstArgument = [&](const std::string& expression,
                           const std::string& call) -> std::optional<std::string> {
    const size_t at = expression.find(call + "(");
    if (at == std::string::npos || (at > 0 && isWordChar(expression[at - 1]))) return std::nullopt;
    auto arguments = argumentsAt(expression, at + call.size());
    if (!arguments || arguments->first.empty()) return std::nullopt;
    return sources.text(source, arguments->first.front(), offset);
  };
  std::string expression = receiver;
  bool simple =
      !expression.empty() && std::all_of(expression.begin(), expression.end(), isWordChar);
  if (simple) {
    auto assigned = lastAssignment(source.code, expression, offset);
    if (!assigned) return {};
    expression = *assigned;
  }
  for (const char* lookup : kLookups) {
    if (auto protocol = firstArgument(expression, lookup)) return {{Target::kProtocol, *protocol}};
  }
  const size_t made = expression.find("->instantiate(");
  if (made != std::string::npos) {
    size_t begin = made;
    while (begin > 0 && isWordChar(expression[begin - 1])) --begin;
    std::vector<Target> classes;
    if (begin < made) {
      classes =
          readTargets(sources, source, expression.substr(begin, made - begin), offset, depth + 1);
    }
    if (classes.size() == 1 && classes[0].kind == Target::kClass)
      return {{Target::kInstance, classes[0].name}};
    return {};
  }
  if (auto cls = firstArgument(expression, "classNamed")) return {{Target::kClass, *cls}};
  return {};
}

std::vector<Target> receiverTargets(const Sources& sources,
                                    const Source& source,
                                    const std::string& receiver,
                                    size_t offset,
                                    const std::optional<std::string>& selector) {
  auto targets = readTargets(sources, source, receiver, offset);
  return targets.empty() ? knownTargets(source, selector) : targets;
}

std::vector<Site> sitesOf(const Sources& sources) {
  std::vector<Site> sites;
  for (const auto& source : sources.all()) {
    const std::string& code = source.code;
    for (const auto& wrapper : wrappers()) {
      const std::string name = wrapper.function;
      for (size_t at = code.find(name + "("); at != std::string::npos;
           at = code.find(name + "(", at + 1)) {
        // The whole name, not the end of a longer one.
        if (at > 0 && (isWordChar(code[at - 1]) ||
                       (code[at - 1] == ':' && name.find("::") == std::string::npos &&
                        name.rfind("Runtime", 0) != 0))) {
          continue;
        }
        if (name.rfind("Runtime::", 0) == 0 && at >= 10 &&
            code.compare(at - 10, 10, "platform::") == 0)
          continue;
        // A definition or declaration: the name follows a type.
        size_t before = at;
        while (before > 0 && std::isspace(static_cast<unsigned char>(code[before - 1]))) --before;
        if (before > 0) {
          const char c = code[before - 1];
          size_t word = before;
          while (word > 0 && isWordChar(code[word - 1])) --word;
          const std::string previous = code.substr(word, before - word);
          if (!previous.empty() && previous != "return") continue;
          if ((c == '>' && !(before >= 2 && code[before - 2] == '-')) || c == '*' ||
              (c == '&' && !(before >= 2 && code[before - 2] == '&'))) {
            continue;
          }
        }
        auto arguments = argumentsAt(code, at + name.size());
        if (!arguments) continue;
        const auto& args = arguments->first;
        if (static_cast<int>(args.size()) <= wrapper.selectorArgument) continue;
        Site site{&source, at, name, "", args[static_cast<size_t>(wrapper.selectorArgument)],
                  {},      std::nullopt, false, std::nullopt};
        site.selectorText = sources.text(source, site.selector, at);
        if (wrapper.firstArgument >= 0 && static_cast<int>(args.size()) >= wrapper.firstArgument) {
          site.arguments = messageArguments(std::vector<std::string>(
              args.begin() + wrapper.firstArgument, args.end()));
          // These send one argument, nil when none is given.
          if (site.arguments->empty() && name != "platform::Runtime::send" &&
              name != "platform::Runtime::perform" && name != "Runtime::send" &&
              name != "Runtime::perform") {
            site.arguments->push_back("");
          }
        }
        // A wrapper's own body passes on the selector it was given.
        site.forwards = !site.selectorText && site.selector.find("selector") != std::string::npos &&
                        (code.find("char* selector") != std::string::npos ||
                         code.find("string_view selector") != std::string::npos ||
                         code.find("std::string& selector") != std::string::npos);
        if (wrapper.receiverArgument < 0) {
          site.receiver = std::string("(") + wrapper.protocol + ")";
          site.targets = {{Target::kProtocol, wrapper.protocol}};
        } else if (static_cast<int>(args.size()) > wrapper.receiverArgument) {
          site.receiver = args[static_cast<size_t>(wrapper.receiverArgument)];
          if (wrapper.receiverIsProtocolName) {
            if (auto protocol = sources.text(source, site.receiver, at))
              site.targets = {{Target::kProtocol, *protocol}};
          } else {
            site.targets = receiverTargets(sources, source, site.receiver, at, site.selectorText);
          }
        }
        sites.push_back(std::move(site));
      }
    }
  }
  return sites;
}

// Protocol name to the class the program binds to it.
std::map<std::string, std::string> boundClasses() {
  std::map<std::string, std::string> bound;
  for (const auto& entry : QKMAnnotation::readSection(qkm_executableImageSections().services)) {
    QKMAnnotation::splitJsonString(
        entry, [&](const std::optional<std::string>& key, const std::optional<std::string>& value) {
          if (key && value && !bound.count(*key)) bound[*key] = *value;
        });
  }
  return bound;
}

constexpr const char* kEditions[] = {"VersionPrivate", "VersionPublic"};

// Why the target does not take the selector; none when it does.
// The kind a parameter's declared type unboxes from ("number", "text",
// "object", "block"); empty for a type the text does not tell (an alias).
std::string parameterKind(std::string parameter) {
  const size_t assigned = parameter.find('=');
  if (assigned != std::string::npos) parameter = parameter.substr(0, assigned);
  parameter = trimmed(parameter);
  if (parameter.find("std::function") != std::string::npos) return "block";
  for (const char* container : {"std::vector", "std::map", "std::set", "std::span", "Dictionary"}) {
    if (parameter.find(container) != std::string::npos) return "";
  }
  if (parameter.find("shared_ptr<") != std::string::npos ||
      parameter.find("ObjectPtr") != std::string::npos)
    return "object";
  if (parameter.find("std::string") != std::string::npos) return "text";
  std::istringstream words(parameter);
  std::string first;
  while (words >> first && first == "const") {
  }
  for (const char* number : {"bool", "int", "long", "double", "float", "size_t", "int64_t",
                             "uint64_t", "int32_t", "uint32_t", "unsigned", "short"}) {
    if (first == number) return "number";
  }
  return "";
}

// The kinds of the parameters of the member the class (or a superclass)
// registers for the selector, read off `.method("selector", &Owner::member)`
// in its QK_CLASS and the member's declaration in Owner's definition; none
// when the sources do not show them.
std::optional<std::vector<std::string>> registeredKinds(const Sources& sources,
                                                        platform::Class cls,
                                                        const std::string& selector) {
  const std::string registration = ".method(\"" + selector + "\", &";
  for (platform::Class c = cls; c; c = c->superclass()) {
    for (const auto& source : sources.all()) {
      const std::string& code = source.code;
      const size_t chain = code.find("QK_CLASS(" + c->name() + ",");
      if (chain == std::string::npos) continue;
      const size_t end = code.find(';', chain);
      const size_t at = code.find(registration, chain);
      if (at == std::string::npos || at > end) continue;
      const size_t begin = at + registration.size();
      const std::string member =
          trimmed(std::string_view(code).substr(begin, code.find_first_of(",)", begin) - begin));
      const size_t colon = member.rfind("::");
      if (colon == std::string::npos) return std::nullopt;
      const std::string owner = member.substr(0, colon);
      const std::string name = member.substr(colon + 2);
      for (const auto& definition : sources.all()) {
        size_t body = definition.code.find("class " + owner + " :");
        if (body == std::string::npos) body = definition.code.find("class " + owner + " {");
        if (body == std::string::npos) continue;
        const size_t declared = definition.code.find(" " + name + "(", body);
        if (declared == std::string::npos) continue;
        auto parameters = argumentsAt(definition.code, declared + 1 + name.size());
        if (!parameters) return std::nullopt;
        std::vector<std::string> kinds;
        for (const auto& parameter : parameters->first) kinds.push_back(parameterKind(parameter));
        return kinds;
      }
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// Why the method cannot take the arguments the call writes: their number,
// or an argument whose text holds another kind than the method's parameter.
std::optional<std::string> argumentRefusal(const Sources& sources,
                                           platform::Class cls,
                                           const platform::Method* method,
                                           const std::optional<std::vector<std::string>>& arguments) {
  if (!method || !arguments) return std::nullopt;
  if (arguments->size() != method->arity) {
    return "its method \"" + method->selector + "\" takes " + std::to_string(method->arity) +
           " argument(s), and the call sends " + std::to_string(arguments->size());
  }
  const auto kinds = registeredKinds(sources, cls, method->selector);
  if (!kinds) return std::nullopt;
  for (size_t i = 0; i < arguments->size() && i < kinds->size(); ++i) {
    const std::string& wanted = (*kinds)[i];
    const std::string written = argumentKindOf((*arguments)[i]);
    if (!wanted.empty() && !written.empty() && wanted != written) {
      return "argument " + std::to_string(i + 1) + " of \"" + method->selector + "\" is a " +
             wanted + ", and the call sends a " + written + " (" + (*arguments)[i] + ")";
    }
  }
  return std::nullopt;
}

std::optional<std::string> refusal(const Sources& sources,
                                   const Target& target,
                                   const std::string& selector,
                                   const std::optional<std::vector<std::string>>& arguments,
                                   const std::map<std::string, std::string>& bound) {
  switch (target.kind) {
    case Target::kClass:
    case Target::kInstance: {
      platform::Class cls = platform::Runtime::classNamed(target.name);
      if (!cls) return "no class " + target.name + " is registered in the program";
      const bool answers = target.kind == Target::kClass ? cls->respondsTo(selector)
                                                         : cls->instancesRespondTo(selector);
      if (!answers) return target.describe() + " has no method \"" + selector + "\"";
      const platform::Method* method = target.kind == Target::kClass
                                           ? cls->classMethod(selector)
                                           : cls->instanceMethod(selector);
      if (auto why = argumentRefusal(sources, cls, method, arguments))
        return target.describe() + ": " + *why;
      return std::nullopt;
    }
    case Target::kProtocol: {
      if (!platform::Runtime::protocolNamed(target.name))
        return "no protocol " + target.name + " is registered";
      bool anyBound = false;
      for (const char* edition : kEditions) {
        platform::Protocol protocol = qkm_toProtocolWithSuffix(target.name, std::string(edition));
        auto binding = bound.find(protocol ? protocol->name() : target.name);
        if (binding == bound.end()) continue;
        anyBound = true;
        platform::Class cls = QKMClassMaker::makerWithVersion(std::string(edition))
                                  .classWithClassName(binding->second);
        if (!cls)
          return "the class " + binding->second + " bound to " + target.name + " is not registered";
        if (!cls->instancesRespondTo(selector)) {
          return "the " + std::string(edition) + " class " + cls->name() + " bound to " +
                 target.name + " has no method \"" + selector + "\"";
        }
        if (auto why = argumentRefusal(sources, cls, cls->instanceMethod(selector), arguments)) {
          return "the " + std::string(edition) + " class " + cls->name() + " bound to " +
                 target.name + ": " + *why;
        }
      }
      if (!anyBound) return "nothing is bound to " + target.name;
      return std::nullopt;
    }
    case Target::kServiceClasses: {
      for (const auto& [protocol, name] : bound) {
        for (const char* edition : kEditions) {
          platform::Class cls =
              QKMClassMaker::makerWithVersion(std::string(edition)).classWithClassName(name);
          if (cls && (cls->respondsTo(selector) || cls->instancesRespondTo(selector)))
            return std::nullopt;
        }
      }
      return "no service class has a method \"" + selector + "\"";
    }
    case Target::kModules:
      return std::nullopt;
  }
  return std::nullopt;
}

fs::path sourceRoot() {
  return fs::path(platform::NSBundle::mainBundle()->bundlePath()).parent_path();
}

// What is wrong with each message sent by name under the sources, one
// text per fault, with its file and line.
std::vector<std::string> faultsOf(const Sources& sources,
                                  const std::map<std::string, std::string>& bound) {
  std::vector<std::string> faults;
  for (const auto& site : sitesOf(sources)) {
    const std::string where =
        site.source->path + ":" + std::to_string(site.source->lineOf(site.offset)) + ": ";
    if (site.forwards) continue;
    const bool modules = site.targets.size() == 1 && site.targets[0].kind == Target::kModules;
    if (modules) continue;
    if (site.targets.empty()) {
      faults.push_back(where + site.function + " sends " + site.selector + " to \"" +
                       site.receiver +
                       "\", which cannot be told from the text: name the lookup it comes from, "
                       "or add it to knownReceivers()");
      continue;
    }
    if (!site.selectorText) {
      faults.push_back(
          where + site.function + " sends " + site.selector +
          ", which is no text constant: write the selector as a literal or a named constant");
      continue;
    }
    for (const auto& target : site.targets) {
      if (auto why = refusal(sources, target, *site.selectorText, site.arguments, bound)) {
        faults.push_back(where + "\"" + *site.selectorText + "\" is sent to " + site.receiver +
                         ", but " + *why);
      }
    }
  }
  return faults;
}

TEST(CallsByNameTest, EverySelectorSentByNameIsRegisteredOnItsReceiver) {
  const fs::path root = sourceRoot();
  ASSERT_TRUE(fs::exists(root / "app/framework/QKMSections.cpp")) << "no source tree at " << root;
  const Sources sources(root);
  ASSERT_FALSE(sitesOf(sources).empty()) << "no message by name found under " << root;
  for (const auto& fault : faultsOf(sources, boundClasses())) ADD_FAILURE() << fault;
}

// A class the probe sources below send a message to by name.
class CallsByNameProbe : public platform::Object {
  QK_OBJECT(CallsByNameProbe)

 public:
  void setTitle(std::string title) { title_ = std::move(title); }

 private:
  std::string title_;
};
QK_CLASS(CallsByNameProbe, platform::Object).method("setTitle:", &CallsByNameProbe::setTitle);

// The guard refuses a message whose arguments the registered method cannot
// take, read off a source tree of one file that declares the probe as the
// program does and sends it one message.
TEST(CallsByNameTest, AMessageWithArgumentsTheMethodCannotTakeIsRefused) {
  const std::string declaration = R"(
class CallsByNameProbe : public platform::Object {
 public:
  void setTitle(std::string title);
};
QK_CLASS(CallsByNameProbe, platform::Object)
    .method("setTitle:", &CallsByNameProbe::setTitle);
)";
  struct Case {
    const char* arguments;
    const char* fault;  // in the guard's text; none: the message passes
  };
  const Case cases[] = {
      {"platform::Arguments({platform::Value(std::string(\"Plans\"))})", nullptr},
      {"platform::Arguments({platform::Value(\"Plans\")})", nullptr},
      {"platform::Arguments({platform::Value(3L)})",
       "argument 1 of \"setTitle:\" is a text, and the call sends a number (platform::Value(3L))"},
      {"platform::Arguments({platform::Value(true)})", "is a text, and the call sends a number"},
      {"platform::Arguments({platform::Value(\"Plans\"), platform::Value(1L)})",
       "takes 1 argument(s), and the call sends 2"},
  };
  const fs::path root =
      fs::temp_directory_path() / ("calls-by-name-probe-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    fs::remove_all(root);
    fs::create_directories(root / "feature");
    std::ofstream(root / "feature" / "QKProbeCaller.cpp")
        << declaration << "void call() {\n"
        << "  auto cls = platform::Runtime::classNamed(\"CallsByNameProbe\");\n"
        << "  auto probe = cls->instantiate();\n"
        << "  (void)platform::Runtime::send(probe, \"setTitle:\", " << c.arguments << ");\n"
        << "}\n";
    const Sources sources(root);
    ASSERT_EQ(sitesOf(sources).size(), 1u);
    const auto faults = faultsOf(sources, {});
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << faults.front();
      continue;
    }
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
    EXPECT_NE(faults.front().find("feature/QKProbeCaller.cpp:11: "), std::string::npos)
        << faults.front();
  }
  fs::remove_all(root);
}

// The other half of the module events: what a module answers by a
// framework name is a name the framework sends.
TEST(CallsByNameTest, EveryModuleCallbackIsAnEventTheFrameworkSends) {
  std::set<std::string> events;
  for (const auto& [event, selector] :
       QKMModuleManager::sharedManager().selectorForEventDictionary()) {
    if (!selector.empty()) events.insert(selector);
  }
  const std::set<std::string> classHooks = {"basicModuleLevel", "modulePriority"};
  ASSERT_FALSE(events.empty());
  const auto modules = QKMAnnotation::readSection(qkm_executableImageSections().modules);
  ASSERT_FALSE(modules.empty());
  for (const auto& name : modules) {
    for (const char* edition : kEditions) {
      platform::Class cls = qkm_toClassWithSuffix(name, std::string(edition));
      ASSERT_TRUE(cls) << "module " << name << " is not registered";
      for (platform::Class c = cls; c; c = c->superclass()) {
        for (const auto& selector : c->ownSelectors(false)) {
          if (selector.rfind("module", 0) == 0) {
            EXPECT_TRUE(events.count(selector)) << c->name() << " answers \"" << selector
                                                << "\", which is no module event of the framework";
          }
        }
        for (const auto& selector : c->ownSelectors(true)) {
          if (selector.rfind("module", 0) == 0 || selector.rfind("basicModule", 0) == 0) {
            EXPECT_TRUE(classHooks.count(selector))
                << c->name() << " answers \"" << selector << "\", which the framework never asks";
          }
        }
      }
    }
  }
}

}  // namespace calls_by_name_test
