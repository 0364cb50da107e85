#pragma once

#include <functional>
#include <string>

namespace platform {

// Reports a mistake in the program itself (never bad input): it stops a debug
// build at once and is logged in a release build, which then carries on.
void programmingError(const std::string& message);

// Reports a call off the main thread to an entry point that is main thread
// only: `what` names it ("UIView::addSubview"). A thread-id compare when all
// is well.
void checkMainThread(const char* what);

// Tests that want to see reports instead of stopping: the handler gets each
// message (after it is logged) in place of the stop, on the reporting
// thread. Answers the handler it replaced; an empty one restores the stop.
using ProgrammingErrorHandler = std::function<void(const std::string& message)>;
ProgrammingErrorHandler setProgrammingErrorHandlerForTesting(ProgrammingErrorHandler handler);

}  // namespace platform
