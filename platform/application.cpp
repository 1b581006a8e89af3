/*
 * Keeps the application object reachable through a global pointer while it lives, runs the main
 * form's event loop, and turns exceptions that escape event delivery into a message, shown by the
 * presenter if one is set, otherwise in a modal box.
 */
#include "platform/application.h"

#include <QFileInfo>
#include <QMessageBox>

#include "platform/error_text.h"

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Application = this;
    // The last window closing ends the loop: the program has one window.
    setQuitOnLastWindowClosed(true);
}

TApplication::~TApplication() {
    // The form goes first, while the QApplication base that widgets need still exists and
    // Application still points here for failures reported meanwhile.
    if (destroyMainForm_) {
        destroyMainForm_();
    }
    Application = nullptr;
}

QString TApplication::Title() const {
    // Drops only the last suffix: knob.scale.exe gives knob.scale.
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
