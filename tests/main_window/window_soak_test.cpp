// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Many redraws of the headless window with random entries and sizes: it stays responsive, its
// memory stays flat, and every failure shows its error and keeps the previous picture.

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include "main_window/Unit1.h"
#include "widgets/application.h"
#include "tests/main_window/headless_main_form.h"
#include "tests/main_window/window_sizing.h"

namespace {

// Takes the second field of statm, the resident pages, and turns it into KiB: with pages of 4096
// bytes, 2560 pages times 4 are 10240 KiB. Gives 0 when the file cannot be opened or read.
long ResidentKilobytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class WindowSoak : public THeadlessMainFormTest {
protected:
    int RedrawCount() const { return static_cast<int>(Redraws.size()); }
    // k must be below Errors.size(), as operator[] checks nothing; the tests assert the count
    // first, which ends them before a bad index.
    QString ErrorText(std::size_t k) const { return Errors[k].second; }
};

TEST_F(WindowSoak, TenThousandRedrawsWithRandomEntriesAndSizes) {
    // The fixed seed repeats the same run with the same standard library, so a failing step number
    // can be reproduced.
    std::mt19937 random(20261215);
    auto pick = [&](const auto& options) {
        return options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(random)];
    };
    // Each text can still take part in a failure: "12" in both the minimum and the maximum entry
    // makes the redraw divide by zero.
    const std::vector<const char*> valid{"280", "12", "22030", "22000", "0", "-5",  "1e30",
                                         "0.5", ".",  "7e-3",  "360",   "1", " 9 ", "100"};
    // "1e39" is well formed but above the largest single, about 3.4e38, so it overflows instead of
    // being refused as text.
    const std::vector<const char*> invalid{"", "abc", "12,5", "1e39", "1e5000", "1 2"};
    // Mostly everyday sizes, with the degenerate ones and a full-HD window among them.
    const std::vector<QSize> sizes{{527, 403}, {160, 70},  {100, 50},  {166, 74},  {300, 200},
                                   {640, 480}, {800, 600}, {527, 403}, {700, 500}, {1920, 1080}};
    TEdit* entries[] = {MainForm->PotAngleEdit, MainForm->PotMinResEdit, MainForm->PotMaxResEdit,
                        MainForm->PotNomResEdit};

    long residentAfterWarmUp = 0;
    const auto start = std::chrono::steady_clock::now();
    auto slowest = std::chrono::steady_clock::duration::zero();
    int failures = 0;
    // Counts redraws, not steps, because a step may cause none; i only chooses the action.
    for (int i = 0; RedrawCount() < 10000; ++i) {
        const bool bad = std::uniform_int_distribution<int>(0, 9)(random) == 0;
        // The text stays in its entry until a later step picks that entry again, so one bad text
        // can fail several redraws. The array is copied to a vector because pick needs size().
        pick(std::vector<TEdit*>(std::begin(entries), std::end(entries)))
            ->setText(QString::fromUtf8(bad ? pick(invalid) : pick(valid)));
        const QImage before = MainForm->Image->Picture();
        const std::size_t errorsBefore = Errors.size();
        const int redrawsBefore = RedrawCount();
        const auto stepStart = std::chrono::steady_clock::now();
        switch (i % 4) {
        case 0: {
            const QSize size = pick(sizes);
            // The result is not needed here, just the events. At 166 x 74 the picture area is
            // exactly 0 x 0, and at 160 x 70 it is -6 x -4.
            ResizeOuter(size);
            break;
        }
        case 1:
            MainForm->MechLimitsCheck->click();
            break;
        // The index i / 4 % 2 alternates: button 0 at i = 2, button 1 at i = 6, button 0 again at
        // i = 10.
        case 2:
            // Either a change of markings (one redraw) or none.
            MainForm->Markings->Buttons()[static_cast<std::size_t>(i / 4 % 2)]->click();
            break;
        default:
            MainForm->Button2->click();
            break;
        }
        // Covers the action alone; setting the text and comparing the pictures stay outside the
        // measured time.
        slowest = std::max(slowest, std::chrono::steady_clock::now() - stepStart);
        // Every redraw that failed said so once, and left the picture as it was.
        const int made = RedrawCount() - redrawsBefore;
        const int failed = static_cast<int>(Errors.size() - errorsBefore);
        ASSERT_LE(failed, made);
        // With two redraws in a step, one may fail and the other rightly change the picture, so
        // the comparison is made just for a single failed redraw.
        if (made == 1 && failed == 1) {
            ASSERT_EQ(MainForm->Image->Picture(), before) << "step " << i;
            ++failures;
        }
        // The baseline waits for 1000 redraws so that memory taken once, on first use, is not
        // counted as growth. Zero means not yet measured.
        if (residentAfterWarmUp == 0 && RedrawCount() >= 1000) {
            residentAfterWarmUp = ResidentKilobytes();
        }
    }
    for (const auto& [title, text] : Errors) {
        ASSERT_EQ(title, Application->Title());
        ASSERT_TRUE(text.endsWith("is not a valid floating point value.") ||
                    text == "Floating point overflow." ||
                    text == "Floating point division by zero." ||
                    text == "Invalid floating point operation.")
            << text.toStdString();
    }
    const long growth = ResidentKilobytes() - residentAfterWarmUp;
    std::printf(
        "soak: %d redraws, %d failed, %.1f s, slowest step %.1f ms, memory growth %ld KiB\n",
        RedrawCount(), failures,
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
        std::chrono::duration<double, std::milli>(slowest).count(), growth);
    // Without enough failed redraws the picture comparison in the loop would have proved little.
    EXPECT_GT(failures, 100);
    // The limit is 64 MiB. A 527 x 403 picture at four bytes a pixel takes about 830 KiB, so some
    // 80 leaked ones would pass it.
    EXPECT_LT(growth, 64 * 1024) << "memory grows with the number of redraws";
    // Responsive: no single event took anywhere near a second, even under the sanitizers.
    EXPECT_LT(slowest, std::chrono::seconds(2));
}

TEST_F(WindowSoak, ARasterBeyondMemoryFailsThatRedrawAndKeepsThePicture) {
    const QImage before = MainForm->Image->Picture();
    Errors.clear();
    // The raster has the window's outer size, so this width alone asks for a picture 40000 pixels
    // wide.
    ResizeOuter(QSize(40000, 120));
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(ErrorText(0), "Not enough memory for a picture of 40000 x 120 pixels.");
    EXPECT_EQ(MainForm->Image->Picture(), before);
    // The count stays at 1 because this redraw succeeds: the earlier failure leaves nothing behind
    // that hinders the next one.
    ResizeOuter(QSize(600, 400));
    EXPECT_EQ(Errors.size(), 1u);
    EXPECT_EQ(MainForm->Image->Picture().size(), QSize(600, 400));
}

TEST_F(WindowSoak, AMegabyteEntryIsRejectedWithinASecond) {
    // 1,048,576 sevens and then an x, so the text turns invalid only at its last character.
    const QString huge = QString(1 << 20, QChar('7')) + "x";
    MainForm->PotNomResEdit->setText(huge);
    Errors.clear();
    const auto start = std::chrono::steady_clock::now();
    MainForm->Button2->click();
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(Errors.size(), 1u);
    // The box shows the beginning and the end of such a text, not all of it.
    EXPECT_LE(ErrorText(0).size(), 161);
    EXPECT_TRUE(ErrorText(0).endsWith("7x' is not a valid floating point value."));
    EXPECT_LT(took, std::chrono::seconds(1));
}

} // namespace
