// GoogleTest main for the window tests: the program's own application object, headless unless
// a display is chosen, with a private runtime folder.

#include <gtest/gtest.h>

#include "tests/private_runtime_dir.h"

#include "platform/widgets/application.h"

int main(int argc, char** argv) {
    ChooseHeadlessQtUnlessSet();
    const TPrivateRuntimeDir runtimeDir;
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
