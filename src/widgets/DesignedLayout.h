#pragma once

#include "widgets/DialogUnits.h"

#include <QFont>
#include <QObject>
#include <QRect>

#include <functional>
#include <vector>

class QWidget;

// The designed places of a window's controls, laid out in dialog units of the window's font now and whenever that
// font changes, so every caption shows whole whatever font stands in for the designed one.
class DesignedLayout : public QObject {
    Q_OBJECT

public:
    DesignedLayout(QWidget* window, DialogUnits::Metrics designedFont);

    // The font the dialogs were designed in: "MS Sans Serif", 11 pixels high, bold (DialogUnits::MsSansSerif); at the
    // desktop font's size when that is larger.
    static QFont dialogFont();

    // A control at its designed place and size.
    void place(QWidget* control, const QRect& designed);
    // A label at its designed place, as large as its text.
    void placeLabel(QWidget* label, const QPoint& designed);
    // The window's inside, of a fixed designed size.
    void setClientSize(const QSize& designed);
    // Told the window's size in dialog units, for a window that sets its size itself (its outer size, say).
    void onLayout(std::function<void(const DialogUnits&)> apply);

    DialogUnits units() const;
    // Lays the controls out again.
    void apply();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect designed;
        bool label;
    };

    QWidget* m_window;
    DialogUnits::Metrics m_designedFont;
    std::vector<Placed> m_placed;
    QSize m_clientSize;
    std::function<void(const DialogUnits&)> m_onLayout;
};
