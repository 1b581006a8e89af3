#pragma once

// Running the built knobscale-export as a user would: its own process, arguments as a list (no
// shell), no display, no platform chosen, and a fresh folder to write into.

#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "scale/rendering/picture_area.h"
#include "scale/rendering/scale_redraw.h"

namespace export_test {

struct TRun {
    int ExitCode = -1;
    std::string Out, Err;
};

// The user's environment with nothing that could lend the program a display, a platform or a
// runtime folder, in a locale with "." as the decimal separator.
inline QProcessEnvironment HeadlessEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                             "LANG", "LANGUAGE", "LC_NUMERIC", "LOCPATH"}) {
        environment.remove(QString::fromLatin1(name));
    }
    environment.insert("LC_ALL", "C.UTF-8");
    return environment;
}

// `childSetUp` runs in the child between fork and exec (limits, another user).
inline TRun RunProgram(const QStringList& arguments, const QString& folder,
                       const QProcessEnvironment& environment = HeadlessEnvironment(),
                       const std::function<void()>& childSetUp = {}) {
    QProcess process;
    process.setProgram(QStringLiteral(KNOBSCALE_EXPORT_PROGRAM));
    if (childSetUp) {
        process.setChildProcessModifier(childSetUp);
    }
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start();
    TRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << KNOBSCALE_EXPORT_PROGRAM
                      << " did not finish normally: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    return run;
}

// Everything in the folder, hidden files included: a leftover temporary file shows here.
inline QStringList FolderEntries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline TScaleEntries DefaultEntries() {
    return {"280", "12", "22030", "22000", 0, "Hz", true};
}

// What the window's picture area shows for a drawing area of width x height: its redraw, on the
// raster of its outer size, cut to the area.
inline QImage WindowPicture(const TScaleEntries& entries, int width, int height) {
    std::unique_ptr<TBitmap> raster = RedrawScale(
        width, height, entries, {width + kPictureAreaMarginX, height + kPictureAreaMarginY},
        {0, 0, width, height});
    return raster->Image().copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
}

// Pixels that differ between two pictures of the same size.
inline int DifferingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return differing;
}

// Runs a tool that reads a file (pdfinfo and the like) and returns its standard output.
inline std::string ToolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << tool.toStdString() << " failed on " << arguments.join(' ').toStdString()
                      << ": " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

} // namespace export_test
