#include "platform/widgets/application.h"

#include <malloc.h>

#include <QFileInfo>
#include <QMessageBox>

#include "errors/error_text.h"
#include "platform/widgets/event_handler.h"

TApplication* Application = nullptr;

namespace {

// Every redraw allocates a raster of the window's size and frees it right after; while the frame is
// dragged that happens for every new size. Left to itself the C library maps each such block fresh
// from the system and returns it on free, and the first write to each page then costs a fault: the
// first drag after start-up ran some forty times slower than later ones. Freed blocks up to the
// size of a full-HD raster and more are kept for the next redraw instead.
void KeepRasterMemoryForReuse() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepRasterMemoryForReuse();
    Application = this;
    SetHandlerFailureReporter([this](const std::exception& failure) { ShowException(failure); });
    // The last window closing ends the loop: the program has one window.
    setQuitOnLastWindowClosed(true);
}

TApplication::~TApplication() {
    if (destroyMainForm_) {
        destroyMainForm_();
    }
    SetHandlerFailureReporter(nullptr);
    Application = nullptr;
}

QString TApplication::Title() const {
    return QFileInfo(applicationFilePath()).completeBaseName();
}

void TApplication::SetErrorPresenter(TErrorPresenter presenter) {
    presenter_ = std::move(presenter);
}

void TApplication::ShowException(const std::exception& failure) {
    const QString text = QString::fromStdString(MessageWithFullStop(failure.what()));
    if (presenter_) {
        presenter_(Title(), text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok,
                    mainForm_ && mainForm_->isVisible() ? mainForm_ : nullptr);
    box.exec();
}

void TApplication::Run() {
    if (mainForm_ == nullptr) {
        return;
    }
    mainForm_->show();
    exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        // Around the innermost event: the program carries on with the next one.
        ShowException(failure);
        return false;
    }
}
