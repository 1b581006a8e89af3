// The window program's start-up up to its first paint, then one resize drag: the drag a user makes
// first, with the memory the program has at that moment. Prints the drag's duration in nanoseconds
// and the number of redraws it made, for the benchmark that starts this program.

#include <chrono>
#include <cstdio>

#include <QIcon>

#include "bench/first_paint.h"
#include "bench/resize_drag.h"
#include "main_window/Unit1.h"
#include "platform/application.h"
#include "platform/display_check.h"
#include "scale/redraw_listener.h"

int main(int argc, char** argv) {
    if (!CheckDisplayOrExplain("knobscale")) {
        return 1;
    }
    TApplication application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/MAINICON")));
    // Headless, an error box would wait for a click that never comes.
    bool failed = false;
    Application->SetErrorPresenter([&failed](const QString& title, const QString& text) {
        failed = true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    });
    try {
        Application->Initialize();
        Application->CreateForm(MainForm);
        const TStopAtFirstPaint stop(MainForm);
        Application->Run();
        if (!stop.Painted() || failed) {
            return 3;
        }
    } catch (const Exception& failure) {
        Application->ShowException(failure);
        return 3;
    }

    const std::vector<QSize> sizes = DragSizes();
    long redraws = 0;
    SetRedrawListener([&redraws](int, int) { ++redraws; });
    bool sized = true;
    const auto start = std::chrono::steady_clock::now();
    for (const QSize& size : sizes) {
        sized = ResizeOuter(size) && sized;
    }
    const auto end = std::chrono::steady_clock::now();
    SetRedrawListener(nullptr);
    if (failed || !sized) {
        return 4;
    }
    std::printf("%lld %ld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()),
                redraws);
    return 0;
}
