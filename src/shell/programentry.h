#pragma once

namespace shell {

// The whole program run: single instance, options, pending update, data module,
// main window and the message loop. Returns the process exit code.
int runThalassix(int argc, char *argv[]);

} // namespace shell
