// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The PNG the program writes is the window's picture, pixel for pixel, and the program behaves as
// a quiet command-line tool wherever it runs.

#include <cstdint>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/export/export_program_support.h"

namespace export_test {
namespace {

struct TPictureCase {
    const char* Name;
    QStringList Arguments;
    TScaleEntries Entries;
    int Width, Height;
};

TScaleEntries With(TScaleEntries entries, void (*change)(TScaleEntries&)) {
    change(entries);
    return entries;
}

TEST(ExportPng, EqualsTheWindowsPictureCutToTheDrawingArea) {
    const TPictureCase cases[] = {
        {"default", {}, DefaultEntries(), 417, 281},
        {"rpm",
         {"--rpm"},
         With(DefaultEntries(),
              [](TScaleEntries& e) {
                  e.MarkingsIndex = 1;
                  e.MarkingsCaption = "RPM";
              }),
         417,
         281},
        {"no end stops",
         {"--no-limits"},
         With(DefaultEntries(), [](TScaleEntries& e) { e.MechLimits = false; }),
         417,
         281},
        {"minimum and maximum swapped",
         {"--min", "22030", "--max", "12"},
         With(DefaultEntries(),
              [](TScaleEntries& e) {
                  e.PotMinRes = "22030";
                  e.PotMaxRes = "12";
              }),
         417,
         281},
        {"other entries, decimals",
         {"--angle=300.5", "--min", "0.5", "--nominal", "10000"},
         With(DefaultEntries(),
              [](TScaleEntries& e) {
                  // The program reads "."; this process reads its own locale's separator.
                  e.PotAngle = "300" + LocaleDecimalSeparator() + "5";
                  e.PotMinRes = "0" + LocaleDecimalSeparator() + "5";
                  e.PotNomRes = "10000";
              }),
         417,
         281},
        {"tiny", {"--size", "20x20"}, DefaultEntries(), 20, 20},
        {"large", {"--size", "1920x1080"}, DefaultEntries(), 1920, 1080},
    };
    for (const TPictureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram(QStringList(c.Arguments) << "-o"
                                                             << "scale.png",
                                    folder.path());
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{"scale.png"});

        QImageReader reader(folder.filePath("scale.png"));
        EXPECT_EQ(reader.format(), "png");
        const QImage written = reader.read().convertToFormat(QImage::Format_RGB32);
        const QImage expected = WindowPicture(c.Entries, c.Width, c.Height);
        ASSERT_EQ(written.size(), QSize(c.Width, c.Height));
        EXPECT_EQ(DifferingPixels(written, expected), 0);
    }
}

TEST(ExportPng, StatesTheChosenDensity) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TRun run = RunProgram({"--dpi", "300", "-o", "scale.png"}, folder.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    const QImage written(folder.filePath("scale.png"));
    // 300 per inch is 11811 per metre, the unit PNG stores.
    EXPECT_EQ(written.dotsPerMeterX(), 11811);
    EXPECT_EQ(written.dotsPerMeterY(), 11811);
}

TEST(ExportProgram, RunsWithoutDisplayWhateverTheSessionOffers) {
    struct TSession {
        const char* Name;
        const char* Variable;
        const char* Value;
    };
    const TSession sessions[] = {
        {"no display at all", nullptr, nullptr},
        // A display that cannot be reached must not matter: no window is ever opened.
        {"an unreachable display", "DISPLAY", ":97"},
        // The C locale: Qt would remark that it is not UTF-8.
        {"the plain C locale", "LC_ALL", "C"},
        // A platform the session names is no concern of a program that opens no window, even
        // where it cannot start (over ssh, in cron).
        {"Wayland without a compositor", "QT_QPA_PLATFORM", "wayland"},
        {"X without a display", "QT_QPA_PLATFORM", "xcb"},
        {"a platform that does not exist", "QT_QPA_PLATFORM", "no-such-platform"},
        // GTK's theme (Debian's qt6-gtk-platformtheme) ends a program that has no display.
        {"a desktop theme that needs a display", "QT_QPA_PLATFORMTHEME", "gtk3"},
    };
    for (const TSession& s : sessions) {
        SCOPED_TRACE(s.Name);
        QProcessEnvironment environment = HeadlessEnvironment();
        if (s.Variable != nullptr) {
            environment.insert(s.Variable, s.Value);
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const TRun run = RunProgram({"-o", "scale.png"}, folder.path(), environment);
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "");
        const QImage written(folder.filePath("scale.png"));
        EXPECT_EQ(DifferingPixels(written.convertToFormat(QImage::Format_RGB32),
                                  WindowPicture(DefaultEntries(), 417, 281)),
                  0);
    }
}

TEST(ExportProgram, ReadsEntriesWithTheLocalesDecimalSeparator) {
    QProcessEnvironment german = HeadlessEnvironment();
    german.insert("LOCPATH", KNOBSCALE_TEST_LOCALES);
    german.insert("LC_ALL", "de_DE.UTF-8");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const TRun comma = RunProgram({"--min", "12,5", "-o", "comma.png"}, folder.path(), german);
    EXPECT_EQ(comma.ExitCode, 0);
    EXPECT_EQ(comma.Err, "");
    TScaleEntries entries = DefaultEntries();
    entries.PotMinRes = "12" + LocaleDecimalSeparator() + "5"; // as this process reads it
    EXPECT_EQ(
        DifferingPixels(QImage(folder.filePath("comma.png")).convertToFormat(QImage::Format_RGB32),
                        WindowPicture(entries, 417, 281)),
        0);

    const TRun point = RunProgram({"--min", "12.5", "-o", "point.png"}, folder.path(), german);
    EXPECT_EQ(point.ExitCode, 1);
    EXPECT_EQ(point.Err, "'12.5' is not a valid floating point value.\n");
    EXPECT_EQ(FolderEntries(folder.path()), QStringList{"comma.png"});
}

TEST(ExportProgram, HelpAndVersionAnswerOnStandardOutput) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const TRun help = RunProgram({"--help"}, folder.path());
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_EQ(help.Out.rfind("Usage: knobscale-export ", 0), 0u) << help.Out;
    for (const char* option :
         {"--angle", "--min", "--max", "--nominal", "--rpm", "--no-limits", "--size", "--dpi",
          "--ring-diameter", "--text-as-paths", "--output", "--version", "--sheet", "--page",
          "--margin", "--gap", "--cut-marks"}) {
        EXPECT_NE(help.Out.find(option), std::string::npos) << option;
    }
    // The limits a PNG and a PDF page really have.
    for (const char* limit : {"32601 x 32693", "1 GiB", "3 to 14400"}) {
        EXPECT_NE(help.Out.find(limit), std::string::npos) << limit;
    }
    EXPECT_EQ(help.Err, "");

    const TRun version = RunProgram({"--version"}, folder.path());
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Out, std::string("knobscale-export ") + KNOBSCALE_VERSION + "\n");
    EXPECT_EQ(version.Err, "");
    EXPECT_TRUE(FolderEntries(folder.path()).isEmpty());
}

// The child's peak resident memory in bytes, from the kernel's own account of it.
std::int64_t PeakMemoryOfRun(const QStringList& arguments, const QString& folder) {
    std::vector<std::string> texts{KNOBSCALE_EXPORT_PROGRAM};
    for (const QString& a : arguments) {
        texts.push_back(a.toStdString());
    }
    std::vector<std::string> environment;
    const QProcessEnvironment headless = HeadlessEnvironment();
    for (const QString& name : headless.keys()) {
        environment.push_back((name + "=" + headless.value(name)).toStdString());
    }
    std::vector<char*> argv, envp;
    for (std::string& t : texts) {
        argv.push_back(t.data());
    }
    argv.push_back(nullptr);
    for (std::string& e : environment) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    const std::string where = folder.toStdString();

    const pid_t child = fork();
    if (child == 0) {
        if (chdir(where.c_str()) == 0) {
            execve(argv[0], argv.data(), envp.data());
        }
        _exit(127);
    }
    EXPECT_GT(child, 0);
    int status = 0;
    rusage usage{};
    EXPECT_EQ(wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return std::int64_t{usage.ru_maxrss} * 1024;
}

TEST(ExportPng, ALargePictureHoldsNoMoreThanTheWindowsRaster) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // What the program needs whatever the picture: libraries, fonts, the sanitizer's own.
    const std::int64_t base = PeakMemoryOfRun({"--size", "1x1", "-o", "small.png"}, folder.path());
    const std::int64_t large =
        PeakMemoryOfRun({"--size", "8000x6000", "-o", "large.png"}, folder.path());
    const std::int64_t raster = std::int64_t{8000 + 166} * (6000 + 74) * 4;
    // One raster and what encoding takes beside it; a cut copy or a copy made to state the
    // density would each add a whole raster. (The sanitizer's shadow of the raster is an eighth.)
    EXPECT_LE(large - base, raster * 5 / 4)
        << "peak " << large / 1048576.0 << " MiB beyond " << base / 1048576.0 << " MiB, raster "
        << raster / 1048576.0 << " MiB";
    EXPECT_EQ(QImageReader(folder.filePath("large.png")).size(), QSize(8000, 6000));
}

} // namespace
} // namespace export_test
