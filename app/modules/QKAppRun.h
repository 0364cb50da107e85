#pragma once

// Launches the application with its delegate, settles it, runs the scripted
// steps of the command line, prints and draws the key window and ends the
// app; answers the process's exit status.
namespace QKAppRun {
int run(int argc, char** argv);
}  // namespace QKAppRun
