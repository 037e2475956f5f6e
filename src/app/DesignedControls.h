#pragma once

#include "widgets/DesignedLayout.h"

#include <QLabel>
#include <QRect>
#include <QString>

// A control at its designed place, named by its object name.
template <typename Control>
Control* placeNamed(DesignedLayout& layout, Control* control, const char* name, int left, int top, int width,
                    int height) {
    control->setObjectName(QString::fromLatin1(name));
    layout.place(control, QRect(left, top, width, height));
    return control;
}

// A label at its designed place, naming the field it stands for; a screen reader names the field after it, not
// after the value it holds.
inline QLabel* labelFor(DesignedLayout& layout, QWidget* parent, const char* name, const QString& text, int left,
                        int top, QWidget* buddy) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(QString::fromLatin1(name));
    layout.placeLabel(result, QPoint(left, top));
    result->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return result;
}
