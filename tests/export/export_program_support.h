// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Running the built knobscale-export as a user would: its own process, arguments as a list (no
// shell), no display, no platform chosen, and a fresh folder to write into.

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include "paint/scale_font.h"
#include "rendering/picture_area.h"
#include "rendering/scale_redraw.h"

namespace export_test {

// A text's cell in the scale font, as every canvas of ours measures it (TCanvasBase).
inline const TShapedText& ScaleText(const std::string& text) {
    return TextShapesOf(ScaleFont()).Of(text);
}

inline TTextExtent MeasureScaleText(const std::string& text) {
    const TShapedText& shaped = ScaleText(text);
    return {shaped.Width, shaped.Height};
}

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

// `childSetUp` runs in the child between fork and exec (limits, another user). A run the program
// does not end itself (a signal, an abort) is a test failure.
inline TRun RunProgram(const QStringList& arguments, const QString& folder,
                       const QProcessEnvironment& environment = HeadlessEnvironment(),
                       const std::function<void()>& childSetUp = {},
                       const QString& program = QStringLiteral(KNOBSCALE_EXPORT_PROGRAM)) {
    QProcess process;
    process.setProgram(program);
    if (childSetUp) {
        process.setChildProcessModifier(childSetUp);
    }
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start();
    TRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " did not finish normally: " << process.errorString().toStdString()
                      << (process.exitStatus() == QProcess::CrashExit
                              ? " (signal " + std::to_string(process.exitCode()) + ")"
                              : std::string());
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
    return {"280", "12", "22030", "22000", 0, "Hz", true, false, {}};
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

inline std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

inline std::string Point(double x, double y) {
    return Number(x) + "," + Number(y);
}

// "Page size:  312.75 x 210.75 pts" from pdfinfo.
inline std::pair<double, double> PdfPageSize(const QString& path) {
    const std::string info = ToolOutput(KNOBSCALE_PDFINFO, {path});
    std::smatch match;
    if (!std::regex_search(info, match, std::regex(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts)"))) {
        ADD_FAILURE() << "no page size in:\n" << info;
        return {0, 0};
    }
    return {std::stod(match[1]), std::stod(match[2])};
}

// "Pages:  14" from pdfinfo.
inline int PdfPageCount(const QString& path) {
    const std::string info = ToolOutput(KNOBSCALE_PDFINFO, {path});
    std::smatch match;
    if (!std::regex_search(info, match, std::regex(R"(Pages:\s+([0-9]+))"))) {
        ADD_FAILURE() << "no page count in:\n" << info;
        return 0;
    }
    return std::stoi(match[1]);
}

// Every Flate stream of the file, inflated.
inline std::vector<std::string> PdfStreams(const QByteArray& pdf) {
    std::vector<std::string> streams;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        const qsizetype dictionary = pdf.lastIndexOf("<<", at);
        const qsizetype begin = at + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0) {
            break;
        }
        if (dictionary >= 0 && pdf.mid(dictionary, at - dictionary).contains("/FlateDecode")) {
            // qUncompress wants the inflated size first; a generous bound will do.
            QByteArray framed(4, '\0');
            qToBigEndian<quint32>(static_cast<quint32>((end - begin) * 50 + 65536), framed.data());
            framed += pdf.mid(begin, end - begin);
            streams.push_back(qUncompress(framed).toStdString());
        }
        at = end;
    }
    return streams;
}

// Straight strokes of the page's content: "x y m  x y l  S" in the current line width, written
// as the same shape texts as the SVG's.
inline std::vector<std::string> PdfLines(const std::vector<std::string>& streams) {
    static const std::regex kNumber(R"(-?[0-9]*\.?[0-9]+)");
    std::vector<std::string> lines;
    for (const std::string& content : streams) {
        std::istringstream tokens(content);
        std::vector<std::string> operands;
        std::vector<std::string> path;
        std::string width = "1";
        std::string token;
        while (tokens >> token) {
            if (std::regex_match(token, kNumber)) {
                operands.push_back(token);
                continue;
            }
            if (token == "w" && !operands.empty()) {
                width = Number(std::stod(operands.back()));
            } else if ((token == "m" || token == "l") && operands.size() >= 2) {
                const double x = std::stod(operands[operands.size() - 2]);
                const double y = std::stod(operands.back());
                if (token == "m") {
                    path.assign(1, Point(x, y));
                } else if (!path.empty()) {
                    path.push_back(Point(x, y));
                }
            } else if (token == "S" && path.size() == 2) {
                lines.push_back("line " + path[0] + " " + path[1] + " w" + width);
                path.clear();
            } else if (token != "m" && token != "l") {
                path.clear();
            }
            operands.clear();
        }
    }
    return lines;
}

} // namespace export_test
