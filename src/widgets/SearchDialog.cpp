#include "widgets/SearchDialog.h"

#include "core/ShortText.h"
#include "io/CellCodec.h"
#include "widgets/ScreenPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using dialdex::cellFromTyped;

SearchDialog::SearchDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit(this)), m_matchCase(new QCheckBox(QStringLiteral("&Match case"), this)),
      m_wholeWord(new QCheckBox(QStringLiteral("&Whole word"), this)),
      m_findNext(new QPushButton(QStringLiteral("&Find Next"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this)) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setMaxLength(static_cast<int>(dialdex::MaxTextLength));
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    m_wholeWord->setObjectName(QStringLiteral("WholeWord"));
    m_findNext->setObjectName(QStringLiteral("FindNext"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    m_findNext->setDefault(true);
    m_findNext->setEnabled(false);

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setBuddy(m_text);
    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(m_findNext, 0, 2);
    auto* options = new QVBoxLayout;
    options->addWidget(m_wholeWord);
    options->addWidget(m_matchCase);
    layout->addLayout(options, 1, 0, 1, 2);
    layout->addWidget(m_cancel, 1, 2, Qt::AlignTop);
    // Tab goes down the fields and options on the left, then down the buttons on the right.
    setTabOrder(m_text, m_wholeWord);
    setTabOrder(m_wholeWord, m_matchCase);
    setTabOrder(m_matchCase, m_findNext);
    setTabOrder(m_findNext, m_cancel);

    connect(m_text, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    connect(m_findNext, &QPushButton::clicked, this, &SearchDialog::find);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
}

std::string SearchDialog::FindText() const {
    return cellFromTyped(m_text->text());
}

uint8_t SearchDialog::Options() const {
    return static_cast<uint8_t>((m_matchCase->isChecked() ? frMatchCase : 0) |
                                (m_wholeWord->isChecked() ? frWholeWord : 0));
}

void SearchDialog::Execute() {
    if (!isVisible()) {
        adjustSize();
        const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (owner && !placeBeside(this, owner->frameGeometry())) {
            // No room beside the owner: its bottom right corner, well away from the rows a hit is scrolled to.
            const QRect ownerFrame = owner->frameGeometry();
            QRect frame = expectedFrame(this);
            frame.moveBottomRight(ownerFrame.bottomRight());
            move(keptInside(frame, availableAreaFor(ownerFrame)));
        }
    }
    show();
    raise();
    activateWindow();
    m_text->setFocus(Qt::OtherFocusReason);
    m_text->selectAll();
}

void SearchDialog::keepClearOf(const QRect& area) {
    if (!isVisible() || !frameGeometry().intersects(area))
        return;
    const QRect screen = availableAreaFor(area);
    QRect frame = frameGeometry();
    // Below the row where there is room for the whole dialog, else above it.
    if (area.bottom() + 1 + frame.height() <= screen.bottom() + 1)
        frame.moveTop(area.bottom() + 1);
    else
        frame.moveBottom(area.top() - 1);
    move(keptInside(frame, screen));
}
