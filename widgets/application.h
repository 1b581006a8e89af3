// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <new>
#include <string>
#include <type_traits>

#include <QApplication>
#include <QString>

#include "errors/exceptions.h"
#include "widgets/form.h"

// The application object: owns the main window, runs the message loop, and shows every failure
// that escapes an event handler in a modal error box, after which the program carries on.
class TApplication : public QApplication {
public:
    // Shows a failure to the user: the title as caption, the text with its full stop.
    using TErrorPresenter = std::function<void(const QString& title, const QString& text)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Nothing to initialise; kept so start-up reads as the sequence it is.
    void Initialize() {}

    // Creates the main window. `reference` is set before the window's constructor runs, so code
    // that runs during construction reaches the same object through it; if construction fails it
    // is set back to null and the failure passes on. Once constructed, the window's OnCreate runs.
    template <typename TFormClass> void CreateForm(TFormClass*& reference);

    // Shows the main window and dispatches events until it is closed.
    void Run();

    // The caption of the error box: the program file's name without its folder and extension.
    QString Title() const;

    // Shows the failure in the error box, one box at a time: a failure while a box is already open
    // (from an event the box does not block) is written on standard error instead. A very long
    // message is shown shortened, its middle left out, so the box appears at once and fits the
    // screen.
    void ShowException(const std::exception& failure);

    // Where failures are shown; by default a modal box with a stop icon and one OK button.
    void SetErrorPresenter(TErrorPresenter presenter);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> destroyMainForm_;
    TForm* mainForm_ = nullptr;
    TErrorPresenter presenter_;
    // Failures shown so far, and how many had been shown when the mouse press being handled began.
    unsigned failuresShown_ = 0;
    unsigned failuresShownAtPress_ = 0;
};

// The text of a failure as the error box shows it: as it is, or, when it is longer than a box can
// show at once, its beginning and end with an ellipsis between.
QString TextForErrorBox(const QString& text);

// The one application object, set while a TApplication exists.
extern TApplication* Application;

template <typename TFormClass> void TApplication::CreateForm(TFormClass*& reference) {
    static_assert(std::is_base_of_v<TForm, TFormClass>);
    void* memory = ::operator new(sizeof(TFormClass));
    reference = static_cast<TFormClass*>(memory);
    TFormClass* form = nullptr;
    try {
        form = new (memory) TFormClass(nullptr);
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    reference = form;
    if (!mainForm_) {
        mainForm_ = form;
        destroyMainForm_ = [form, &reference]() {
            form->~TFormClass();
            ::operator delete(static_cast<void*>(form));
            reference = nullptr;
        };
    }
    form->DoCreate();
}
