/*
 * Registers the double with the runtime as a view controller conforming to the revision screen's
 * protocol.
 */
#include "testing/files/VersionsScreenDouble.h"

#include "platform/runtime/ClassBuilder.h"

using qktest::VersionsScreenDouble;
QK_CLASS(VersionsScreenDouble, platform::UIViewController, QKFileRevisionViewControllerProtocol);

const char* qktest::versionsScreenDoubleName() { return VersionsScreenDouble::kClassName; }
