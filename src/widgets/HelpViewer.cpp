#include "widgets/HelpViewer.h"

#include "widgets/ScreenPlacement.h"
#include "widgets/WindowFrame.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

HelpViewer::HelpViewer(const QUrl& contents, const QString& title, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), m_contents(contents),
      m_browser(new QTextBrowser(this)), m_frame(new WindowFrame(this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(title);
    setAccessibleName(title);
    setModal(false);
    setSizeGripEnabled(true);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Help text"));
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 560);
    // Escape closes the help like a dialog, and so does the desktop's close key (Ctrl+W).
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        if (!keys.contains(key))
            keys << key;
    auto* closeKeys = new QShortcut(this);
    closeKeys->setKeys(keys);
    connect(closeKeys, &QShortcut::activated, this, &QWidget::close);
}

void HelpViewer::placeOnScreen() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect frame = expectedFrame(this);
    const QRect area = availableAreaFor(owner ? owner->frameGeometry() : frame);
    const QSize border = frame.size() - size();
    resize(size().boundedTo(area.size() - border));
    frame.setSize(size() + border);
    frame.moveCenter(owner ? owner->frameGeometry().center() : area.center());
    m_frame->placeAt(frame.topLeft());
}

void HelpViewer::showContents() {
    m_browser->setSource(m_contents);
    m_browser->home();
    m_browser->moveCursor(QTextCursor::Start);
    if (!isVisible())
        placeOnScreen();
    show();
    raise();
    activateWindow();
}
