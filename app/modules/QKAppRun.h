#pragma once

class QKSettingsStore;

// Launches the application with its delegate, settles it, runs the scripted
// steps of the command line, prints and draws the key window and ends the
// app; answers the process's exit status. The preferences' store is the one
// the program made, handed to what the run sets up.
namespace QKAppRun {
int run(int argc, char** argv, QKSettingsStore& settings);
}  // namespace QKAppRun
