// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// How large a saved or printed scale comes out on paper: the question asked before every save and
// print, and the last answer, kept while the program runs.

#include <QDialog>

#include "output/export_lengths.h"

class QCheckBox;
class QDoubleSpinBox;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class QWidget;

// How large a saved or printed scale is on paper, asked as the export asks it: the outer ring's
// diameter (its dpi worked out from the drawing area) or a dpi; and the labels as outlines.
struct TTrueSize {
    bool ByRingDiameter = true;
    double RingDiameterMm = 40;
    int Dpi = kDefaultDpi;
    bool TextAsPaths = false;
};

// The choice last made, kept while the program runs.
TTrueSize& RememberedTrueSize();

// The true-size question, its fields named for tests and screen readers.
class TTrueSizeDialog : public QDialog {
    Q_OBJECT

public:
    TTrueSizeDialog(QWidget* parent, const TTrueSize& size, bool outlinesApply);
    TTrueSize Size() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* byRing_;
    QDoubleSpinBox* ring_;
    QRadioButton* byDpi_;
    QSpinBox* dpi_;
    QCheckBox* outlines_;
};

// Asks for the true size, starting from the last answer, which it then becomes; false when
// cancelled. `outlinesApply`: whether labels as outlines mean anything for the file asked for.
bool AskTrueSize(QWidget* parent, bool outlinesApply, TTrueSize& size);
