// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GoogleTest main for the window tests: the program's own application object, headless unless
// a display is chosen, with a private runtime folder.

#include <gtest/gtest.h>

#include "tests/support/private_runtime_dir.h"

#include "widgets/application.h"

int main(int argc, char** argv) {
    ChooseHeadlessQtUnlessSet();
    const TPrivateRuntimeDir runtimeDir;
    testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
