// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves a rectangle of the X screen as PNG: a picture of the running window, frame included, for
// people to look at and for comparing what the window shows with what it copied.
//
//   e2e_grab_screen OUTPUT.png LEFT TOP WIDTH HEIGHT

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

namespace {

bool ReadInt(const char* text, int least, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < least || v > 100000) {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int left = 0, top = 0, width = 0, height = 0;
    if (argc != 6 || !ReadInt(argv[2], 0, left) || !ReadInt(argv[3], 0, top) ||
        !ReadInt(argv[4], 1, width) || !ReadInt(argv[5], 1, height)) {
        std::fprintf(stderr, "usage: e2e_grab_screen OUTPUT.png LEFT TOP WIDTH HEIGHT\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QGuiApplication application(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fprintf(stderr, "e2e_grab_screen: no screen\n");
        return 1;
    }
    // Window 0 is the root: the rectangle as the screen shows it, whatever window is there.
    const QPixmap grabbed = screen->grabWindow(0, left, top, width, height);
    if (grabbed.width() != width || grabbed.height() != height) {
        std::fprintf(stderr, "e2e_grab_screen: got %dx%d instead of %dx%d\n", grabbed.width(),
                     grabbed.height(), width, height);
        return 1;
    }
    if (!grabbed.save(output, "PNG")) {
        std::fprintf(stderr, "e2e_grab_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
