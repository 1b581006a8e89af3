// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Qt warns on every start when XDG_RUNTIME_DIR is not set. A test or benchmark program without one
// makes a private folder for itself and the programs it starts, and removes it again when it ends.

#include <cstdlib>
#include <string>

#include <unistd.h>

class TPrivateRuntimeDir {
public:
    TPrivateRuntimeDir() {
        if (std::getenv("XDG_RUNTIME_DIR") != nullptr) {
            return;
        }
        std::string dir = "/tmp/knobscale-runtime-XXXXXX";
        if (mkdtemp(dir.data()) != nullptr) {
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            made_ = dir;
        }
    }
    ~TPrivateRuntimeDir() {
        if (!made_.empty()) {
            rmdir(made_.c_str());
        }
    }

    TPrivateRuntimeDir(const TPrivateRuntimeDir&) = delete;
    TPrivateRuntimeDir& operator=(const TPrivateRuntimeDir&) = delete;

private:
    std::string made_;
};

// Headless Qt unless a display is chosen.
inline void ChooseHeadlessQtUnlessSet() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
}
