#pragma once

#include <QWidget>

class QTextBrowser;

// The program's own help, compiled into the program, in a window of its own beside its owner.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    static const QString ContentsUrl;

    explicit HelpViewer(QWidget* owner);

    // Shows the help at its table of contents.
    void showContents();

    QTextBrowser* browser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
