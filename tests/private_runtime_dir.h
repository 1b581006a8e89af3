#pragma once

#include <cstdlib>
#include <string>

// Headless Qt unless a display is chosen, and a private runtime folder so that Qt does not warn
// about a missing or shared one on every run.
inline void PrepareHeadlessQtEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string dir = "/tmp/knobscale-test-XXXXXX";
        if (mkdtemp(dir.data()) != nullptr) {
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        }
    }
}
