// GoogleTest main for tests that need Qt: a headless application unless a display is chosen,
// and a private runtime folder so Qt does not warn on every run.

#include <cstdlib>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        std::string dir = "/tmp/knobscale-test-XXXXXX";
        if (mkdtemp(dir.data()) != nullptr) {
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
