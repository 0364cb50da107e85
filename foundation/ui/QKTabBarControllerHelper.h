#pragma once

// Installed once at load, with nothing to call: every tab bar controller
// answers the status bar style and rotation questions (whether to rotate,
// the orientations, the one to present in) with its selected screen's
// answers, and with false or 0 while no tab is selected. Whether the status
// bar hides stays the tab bar controller's own answer.
