// SPDX-FileCopyrightText: 2026 The knobscale developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The map of which event calls which handler (kEventBindings) against the form description, which
// makes the bindings: the same set as its connections, and every one of them bound in the window.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <QFile>
#include <QMetaMethod>
#include <QMetaObject>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "main_window/Unit1.h"

namespace {

using Binding = std::tuple<std::string, std::string, std::string>; // sender, event, handler

std::string NameOf(const QString& signature) {
    return signature.left(signature.indexOf(QLatin1Char('('))).toStdString();
}

// The <connections> of the form description, each one's receiver the window.
std::vector<Binding> FormDescriptionConnections() {
    QFile file(QStringLiteral(KNOBSCALE_MAIN_FORM_UI));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << KNOBSCALE_MAIN_FORM_UI;
    QXmlStreamReader xml(&file);
    std::vector<Binding> connections;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement ||
            xml.name() != QLatin1String("connection")) {
            continue;
        }
        QString sender, signal, receiver, slot;
        while (xml.readNextStartElement()) {
            const QString text = xml.readElementText();
            if (xml.name() == QLatin1String("sender")) {
                sender = text;
            } else if (xml.name() == QLatin1String("signal")) {
                signal = text;
            } else if (xml.name() == QLatin1String("receiver")) {
                receiver = text;
            } else if (xml.name() == QLatin1String("slot")) {
                slot = text;
            }
        }
        EXPECT_EQ(receiver, QLatin1String("MainForm")) << sender.toStdString();
        connections.emplace_back(sender.toStdString(), NameOf(signal), NameOf(slot));
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return connections;
}

std::vector<Binding> Sorted(std::vector<Binding> bindings) {
    std::sort(bindings.begin(), bindings.end());
    return bindings;
}

QMetaMethod MethodNamed(const QMetaObject* meta, std::string_view name,
                        QMetaMethod::MethodType type) {
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == type && method.name().toStdString() == name) {
            return method;
        }
    }
    return {};
}

} // namespace

TEST(EventBindings, AreTheFormDescriptionsConnections) {
    std::vector<Binding> table;
    for (const TEventBinding& b : kEventBindings) {
        table.emplace_back(b.Sender, b.Event, b.Handler);
    }
    EXPECT_EQ(Sorted(table), Sorted(FormDescriptionConnections()));
}

// The form description binds by signature text, which Qt resolves only when the window is built (a
// signature that matches nothing is a warning, not an error): every binding must really be there.
TEST(EventBindings, AreAllBoundInTheWindow) {
    TMainForm form(nullptr);
    for (const TEventBinding& b : kEventBindings) {
        const std::string row =
            std::string(b.Sender) + "." + std::string(b.Event) + " -> " + std::string(b.Handler);
        const QObject* sender =
            b.Sender == "MainForm"
                ? &form
                : form.findChild<QObject*>(QString::fromUtf8(b.Sender.data(), b.Sender.size()));
        ASSERT_NE(sender, nullptr) << row;
        const QMetaMethod event = MethodNamed(sender->metaObject(), b.Event, QMetaMethod::Signal);
        const QMetaMethod handler = MethodNamed(form.metaObject(), b.Handler, QMetaMethod::Slot);
        ASSERT_TRUE(event.isValid()) << row;
        ASSERT_TRUE(handler.isValid()) << row;
        // A unique connection is refused exactly when the same one is already made.
        const QMetaObject::Connection again =
            QObject::connect(sender, event, &form, handler, Qt::UniqueConnection);
        EXPECT_FALSE(again) << row << " is not bound";
        QObject::disconnect(again);
    }
}
