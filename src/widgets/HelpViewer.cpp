#include "widgets/HelpViewer.h"

#include <QTextBrowser>
#include <QVBoxLayout>

const QString HelpViewer::ContentsUrl = QStringLiteral("qrc:/resources/help/index.html");

HelpViewer::HelpViewer(QWidget* owner) : QWidget(owner, Qt::Window), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Dialdex Help"));
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 560);
}

void HelpViewer::showContents() {
    m_browser->setSource(QUrl(ContentsUrl));
    m_browser->home();
    m_browser->moveCursor(QTextCursor::Start);
    show();
    raise();
    activateWindow();
}
