#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSRegularExpression.h"

// Shared expressions and character sets of comments and file names. Any
// thread.

// The mention of a user in a comment: "@", the display name (letters a-z and
// A-Z, digits, "-", "_" and the CJK ideographs U+4E00 to U+9FA5), then the
// separator U+2005. Compiled once; the same object on every call.
std::shared_ptr<platform::NSRegularExpression> qk_regexAt();

// The characters a file or folder name may not hold, as one text of
// characters (a set, not a pattern; see qk_isIncludeSpecialCharacters), for
// the configured edition; "" for an edition without a set.
std::string qk_fileNameRegularString();
// \ ／ : * ? , " < > |: the ASCII "/" is allowed, its full-width form is not.
std::string qk_fileNameRegularStringVersionPrivate();
// Each of \ / : * ? , " < > | and its full-width form.
std::string qk_fileNameRegularStringVersionPublic();
