// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window program exactly as knobscale runs it, from start-up to the exit status, telling on
// standard output what cannot be seen from outside, and taking commands on standard input where
// no input tool reaches the window (a Wayland compositor gives other programs no way in).
//
// Written, one line each:
//   redraw W H        at the start of every redraw: the drawing area in the picture's pixels
//   state outer=WxH client=WxH area=WxH picture=WxH ratio=R boxes=N pressed=N hbar=0|1 vbar=0|1
//                     in answer to "state"
//   box TEXT | box none   in answer to "box": the open error box's text
//   ok COMMAND        once any other command is done
// Read, one line each:
//   state | box | dismiss (presses OK in the open box) | close (closes the window, as its close box
//   does) | set angle|min|max|nominal TEXT (the entry's text) | click redraw|copy (a mouse click on
//   the button) | resize W H (the outer size, the window's own size set for it)

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "main_window/Unit1.h"
#include "main_window/window_program.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QString Size(int w, int h) {
    return QString::number(w) + "x" + QString::number(h);
}

QMessageBox* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

int OpenBoxes() {
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        boxes += qobject_cast<QMessageBox*>(w) && w->isVisible() ? 1 : 0;
    }
    return boxes;
}

void State() {
    if (MainForm == nullptr) {
        Say("state none");
        return;
    }
    int pressed = 0;
    for (const QAbstractButton* b : MainForm->findChildren<QAbstractButton*>()) {
        pressed += b->isDown() ? 1 : 0;
    }
    Say("state outer=" + Size(MainForm->Width(), MainForm->Height()) +
        " client=" + Size(MainForm->width(), MainForm->height()) +
        " area=" + Size(MainForm->Image->Width(), MainForm->Image->Height()) + " picture=" +
        Size(MainForm->Image->Picture().width(), MainForm->Image->Picture().height()) +
        " ratio=" + QString::number(MainForm->devicePixelRatioF()) +
        " boxes=" + QString::number(OpenBoxes()) + " pressed=" + QString::number(pressed) +
        " hbar=" + QString::number(MainForm->HorizontalScrollBar()->isVisible() ? 1 : 0) +
        " vbar=" + QString::number(MainForm->VerticalScrollBar()->isVisible() ? 1 : 0));
}

// The picture's context menu as a screen reader sees it: "menu NAME|NAME|...", then closed.
void OpenPictureMenu() {
    QTimer::singleShot(300, MainForm, []() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QStringList names;
        if (QAccessibleInterface* tree =
                menu ? QAccessible::queryAccessibleInterface(menu) : nullptr) {
            for (int i = 0; i < tree->childCount(); ++i) {
                if (tree->child(i)->role() == QAccessible::MenuItem) {
                    names << tree->child(i)->text(QAccessible::Name);
                }
            }
        }
        Say("ok menu " + (menu ? names.join('|') : QStringLiteral("none")));
        if (menu) {
            menu->close();
        }
    });
    QTimer::singleShot(0, MainForm->Image, []() {
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, MainForm->Image->mapToGlobal(at));
        QApplication::sendEvent(MainForm->Image, &event);
    });
}

// Answers the modal dialogs that open from now on, one at a time and each once (a dialog the
// window keeps is a new one each time it opens): `answer` is given each with its place in line,
// and returns false once it has answered the last.
void AnswerDialogs(std::function<bool(QDialog*, int)> answer) {
    auto* answering = new QTimer(MainForm);
    auto* showing = new QDialog*(nullptr);
    auto* count = new int(0);
    QObject::connect(answering, &QTimer::timeout, answering, [=]() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == *showing) {
            return; // none, or the one answered, still closing
        }
        *showing = dialog;
        if (dialog != nullptr && !answer(dialog, (*count)++)) {
            answering->stop();
            answering->deleteLater();
            delete showing;
            delete count;
        }
    });
    answering->start(20);
}

// A window's shortcut works only while the window is active, and a dialog just closed gives the
// activation back when the compositor says so: the key waits for that (5 s at most).
void PressInTheWindow(QKeySequence::StandardKey key) {
    auto* waiting = new QTimer(MainForm);
    auto* tries = new int(0);
    QObject::connect(waiting, &QTimer::timeout, waiting, [=]() {
        if (QApplication::activeWindow() != MainForm && ++*tries < 250) {
            return;
        }
        waiting->stop();
        waiting->deleteLater();
        delete tries;
        QWidget* focused = QApplication::focusWidget();
        QTest::keySequence(focused ? focused : MainForm, key);
    });
    waiting->start(20);
}

// Ctrl+S in the window, then the file dialog answered with `path` as typed and the size question
// with its defaults, as a user who presses Return there.
void SaveByKey(const QString& path) {
    AnswerDialogs([path](QDialog* dialog, int place) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            files->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        }
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return place == 0;
    });
    PressInTheWindow(QKeySequence::Save);
}

// Ctrl+P in the window, the size question answered with its defaults, then the print dialog that
// follows cancelled; answered "ok print TITLE|TITLE" with the two dialogs' titles.
void PrintByKey() {
    auto titles = std::make_shared<QStringList>();
    AnswerDialogs([titles](QDialog* dialog, int place) {
        *titles << dialog->windowTitle();
        if (place == 0) {
            QTimer::singleShot(0, dialog, &QDialog::accept);
            return true;
        }
        QTimer::singleShot(0, dialog, &QDialog::reject);
        Say("ok print " + titles->join('|'));
        return false;
    });
    PressInTheWindow(QKeySequence::Print);
}

TEdit* Entry(const QString& name) {
    if (name == "angle")
        return MainForm->PotAngleEdit;
    if (name == "min")
        return MainForm->PotMinResEdit;
    if (name == "max")
        return MainForm->PotMaxResEdit;
    if (name == "nominal")
        return MainForm->PotNomResEdit;
    return nullptr;
}

void Command(const QString& line) {
    const QStringList words = line.split(' ');
    const QString& verb = words.value(0);
    if (verb == "state") {
        State();
        return;
    }
    if (verb == "box") {
        QMessageBox* box = OpenBox();
        Say(box ? "box " + box->text() : QStringLiteral("box none"));
        return;
    }
    if (MainForm == nullptr) {
        Say("error no window");
        return;
    }
    if (verb == "dismiss") {
        if (QMessageBox* box = OpenBox()) {
            // Queued: the box's own loop returns once this command has been answered.
            QTimer::singleShot(0, box, &QMessageBox::accept);
        }
    } else if (verb == "close") {
        QTimer::singleShot(0, MainForm, &QWidget::close);
    } else if (verb == "set" && Entry(words.value(1)) != nullptr) {
        Entry(words.value(1))->setText(line.section(' ', 2));
    } else if (verb == "click" && (words.value(1) == "redraw" || words.value(1) == "copy")) {
        QWidget* button = words.value(1) == "redraw" ? MainForm->Button2 : MainForm->Button1;
        QTimer::singleShot(0, button, [button]() { QTest::mouseClick(button, Qt::LeftButton); });
    } else if (verb == "menu") {
        OpenPictureMenu();
        return; // answered once the menu is open
    } else if (verb == "save" && words.size() == 2) {
        SaveByKey(words[1]);
    } else if (verb == "print") {
        PrintByKey();
        return; // answered once the print dialog has opened
    } else if (verb == "resize" && words.size() == 3) {
        const QSize frame = MainForm->frameGeometry().size() - MainForm->size();
        MainForm->resize(words[1].toInt() - frame.width(), words[2].toInt() - frame.height());
    } else {
        Say("error unknown command: " + line);
        return;
    }
    Say("ok " + verb);
}

void ListenOnStandardInput() {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier]() {
        static std::string pending;
        char buffer[4096];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            notifier->setEnabled(false); // the driver is gone; the window goes on
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const QString line = QString::fromStdString(pending.substr(0, end)).trimmed();
            pending.erase(0, end + 1);
            if (!line.isEmpty()) {
                Command(line);
            }
        }
    });
}

// Tells every redraw of the main window, from the first, which runs while the window is created:
// the observer is set as the window's controls are added.
class TRedrawTeller : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the window's own constructor runs (before that it is not yet a TMainForm).
        auto* form = told_ || event->type() != QEvent::ChildAdded
                         ? nullptr
                         : dynamic_cast<TMainForm*>(watched);
        if (form != nullptr) {
            told_ = true;
            form->SetRedrawObserver([](int w, int h) {
                Say("redraw " + QString::number(w) + " " + QString::number(h));
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool told_ = false;
};

// Runs as the application object is made, before the window exists.
void Observe() {
    auto* teller = new TRedrawTeller;
    teller->setParent(qApp);
    qApp->installEventFilter(teller);
    QTimer::singleShot(0, &ListenOnStandardInput);
}
Q_COREAPP_STARTUP_FUNCTION(Observe)

} // namespace

int main(int argc, char** argv) {
    return RunWindowProgram(argc, argv);
}
