#include "app/LinkConfirm.h"

#include "app/DesignedControls.h"
#include "app/ToolIcons.h"
#include "widgets/ErrorBoundary.h"

#include <QCheckBox>
#include <QPushButton>

TLinkConfirm::TLinkConfirm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LinkConfirm"));
    setWindowTitle(QStringLiteral("Dial Link"));
    setWindowIcon(programIcon());
    setModal(false);
    QFont dialogFont(QStringLiteral("MS Sans Serif"));
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setSizeGripEnabled(false);
    auto* layout = new DesignedLayout(this, DialogUnits::MsSansSerif);
    layout->setClientSize(QSize(320, 112));

    Question = placeNamed(*layout, new QLabel(this), "Question", 16, 12, 288, 36);
    Question->setWordWrap(true);
    Question->setTextFormat(Qt::PlainText);
    DialWithoutAsking = placeNamed(*layout, new QCheckBox(QStringLiteral("Dial links without asking"), this),
                                   "DialWithoutAsking", 16, 52, 288, 17);
    DialBtn = placeNamed(*layout, new QPushButton(QStringLiteral("Dial"), this), "DialBtn", 128, 76, 81, 25);
    DialBtn->setDefault(true);
    CancelBtn = placeNamed(*layout, new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 224, 76, 81, 25);
    connect(DialBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(this, &QDialog::accepted, this, guarded([this] {
                if (const auto dial = std::exchange(m_dial, {}))
                    dial();
            }));
    connect(this, &QDialog::rejected, this, [this] { m_dial = {}; });
}

void TLinkConfirm::ask(const QString& number, const QString& name, std::function<void()> dial) {
    m_dial = std::move(dial);
    Question->setText(name.isEmpty() ? QStringLiteral("Dial %1?").arg(number)
                                     : QStringLiteral("Dial %1 (%2)?").arg(number, name));
    DialBtn->setFocus();
    show();
    raise();
    activateWindow();
}
