// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "main_window/true_size_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "output/export_lengths.h"

// Asks for the size of an output, either as a ring diameter in millimetres or as dots per inch,
// and remembers the answer while the program runs. The one remembered size lives in this function
// and is returned by reference, so AskTrueSize both starts the dialog from it and writes the
// accepted answer back. The dialog itself works on its own fields and never touches it.
TTrueSize& RememberedTrueSize() {
    static TTrueSize size;
    return size;
}

TTrueSizeDialog::TTrueSizeDialog(QWidget* parent, const TTrueSize& size, bool outlinesApply)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("True size"));
    byRing_ = new QRadioButton(QStringLiteral("Outer &ring diameter:"));
    byRing_->setObjectName(QStringLiteral("byRingDiameter"));
    ring_ = new QDoubleSpinBox;
    ring_->setObjectName(QStringLiteral("ringDiameter"));
    ring_->setAccessibleName(QStringLiteral("Outer ring diameter"));
    ring_->setDecimals(2);
    // The range precedes the value because a spin box clamps what it is given: under the default
    // maximum of 99.99, a diameter of 150 would become 99.99.
    ring_->setRange(0.01, 100000);
    ring_->setSuffix(QStringLiteral(" mm"));
    ring_->setValue(size.RingDiameterMm);
    byDpi_ = new QRadioButton(QStringLiteral("&Dots per inch:"));
    byDpi_->setObjectName(QStringLiteral("byDpi"));
    dpi_ = new QSpinBox;
    dpi_->setObjectName(QStringLiteral("dpi"));
    dpi_->setAccessibleName(QStringLiteral("Dots per inch"));
    dpi_->setRange(kMinDpi, kMaxDpi);
    dpi_->setValue(size.Dpi);
    outlines_ = new QCheckBox(QStringLiteral("&Labels as outlines (for cutters and engravers)"));
    outlines_->setObjectName(QStringLiteral("textAsPaths"));
    // The tick is set even where outlines do not apply. Size() reads it from the disabled box too,
    // so the remembered choice survives such a question.
    outlines_->setChecked(size.TextAsPaths);
    outlines_->setEnabled(outlinesApply);
    (size.ByRingDiameter ? byRing_ : byDpi_)->setChecked(true);
    // Set by hand, as the buttons' signals are connected only afterwards.
    ring_->setEnabled(size.ByRingDiameter);
    dpi_->setEnabled(!size.ByRingDiameter);
    connect(byRing_, &QRadioButton::toggled, ring_, &QWidget::setEnabled);
    connect(byDpi_, &QRadioButton::toggled, dpi_, &QWidget::setEnabled);

    auto* grid = new QGridLayout;
    grid->addWidget(byRing_, 0, 0);
    grid->addWidget(ring_, 0, 1);
    grid->addWidget(byDpi_, 1, 0);
    grid->addWidget(dpi_, 1, 1);
    grid->addWidget(outlines_, 2, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void TTrueSizeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The number is what is asked: typing replaces it at once, and Enter answers.
    QAbstractSpinBox* field = byRing_->isChecked() ? static_cast<QAbstractSpinBox*>(ring_) : dpi_;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// Both numbers are returned, including the disabled one, so the alternative not chosen is
// remembered as well.
TTrueSize TTrueSizeDialog::Size() const {
    TTrueSize size;
    size.ByRingDiameter = byRing_->isChecked();
    size.RingDiameterMm = ring_->value();
    size.Dpi = dpi_->value();
    size.TextAsPaths = outlines_->isChecked();
    return size;
}

// On Cancel neither `size` nor the remembered size changes.
bool AskTrueSize(QWidget* parent, bool outlinesApply, TTrueSize& size) {
    TTrueSizeDialog dialog(parent, RememberedTrueSize(), outlinesApply);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    size = dialog.Size();
    RememberedTrueSize() = size;
    return true;
}
