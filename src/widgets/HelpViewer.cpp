#include "widgets/HelpViewer.h"

#include <QTextBrowser>
#include <QVBoxLayout>

HelpViewer::HelpViewer(const QUrl& contents, const QString& title, QWidget* owner)
    : QWidget(owner, Qt::Window), m_contents(contents), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(title);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 560);
}

void HelpViewer::showContents() {
    m_browser->setSource(m_contents);
    m_browser->home();
    m_browser->moveCursor(QTextCursor::Start);
    show();
    raise();
    activateWindow();
}
