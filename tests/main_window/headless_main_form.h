// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A fixture that opens the main window headless, as the application would, and writes down every
// redraw (the drawing-area size it was asked for) and every failure shown (title and text).

#include <utility>
#include <vector>

#include <QApplication>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"
#include "widgets/application.h"

class THeadlessMainFormTest : public testing::Test {
protected:
    std::vector<std::pair<int, int>> Redraws;
    std::vector<std::pair<QString, QString>> Errors;

    void SetUp() override {
        Application->SetErrorPresenter([this](const QString& title, const QString& text) {
            Errors.emplace_back(title, text);
        });
        MainForm = new TMainForm(nullptr);
        MainForm->SetRedrawObserver([this](int w, int h) { Redraws.emplace_back(w, h); });
        MainForm->DoCreate();
        MainForm->show();
        QApplication::setActiveWindow(MainForm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    }

    void TearDown() override {
        Application->SetErrorPresenter(nullptr);
        delete MainForm;
        MainForm = nullptr;
    }
};
