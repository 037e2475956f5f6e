#include "widgets/StatusLine.h"

#include <QAccessible>
#include <QLabel>
#include <QTime>

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent), m_label(new QLabel(this)) {
    setObjectName(QStringLiteral("StatusLine"));
    setSizeGripEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    m_label->setFocusPolicy(Qt::NoFocus);
    m_label->setObjectName(QStringLiteral("StatusText"));
    m_label->setTextFormat(Qt::PlainText);
    addWidget(m_label, 1);
    setAccessibleName(QStringLiteral("Status"));
}

void StatusLine::say(const QString& message) {
    m_label->setText(message);
    m_history << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + message;
    while (m_history.size() > MaxHistory)
        m_history.removeFirst();
    setToolTip(m_history.join(QLatin1Char('\n')));
    setAccessibleName(QStringLiteral("Status: ") + message);
    m_label->setAccessibleName(message);
    QAccessibleEvent nameChanged(m_label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(m_label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString StatusLine::message() const {
    return m_label->text();
}
