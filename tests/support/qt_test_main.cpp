// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// GoogleTest main for tests that need Qt: a headless application unless a display is chosen,
// and a private runtime folder so Qt does not warn on every run.

#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/private_runtime_dir.h"

int main(int argc, char** argv) {
    ChooseHeadlessQtUnlessSet();
    const TPrivateRuntimeDir runtimeDir;
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
