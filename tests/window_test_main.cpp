// GoogleTest main for the window tests: the program's own application object, headless unless
// a display is chosen, with a private runtime folder.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string dir = "/tmp/knobscale-test-XXXXXX";
        if (mkdtemp(dir.data()) != nullptr) {
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
