#pragma once

#include <QDialog>
#include <QUrl>

class QTextBrowser;
class WindowFrame;

// A program's own help pages in a window of its own beside its owner: a modeless dialog, so screen readers announce
// it by its title.
class HelpViewer : public QDialog {
    Q_OBJECT

public:
    // contents is the page with the table of contents, usually compiled into the program as a resource.
    HelpViewer(const QUrl& contents, const QString& title, QWidget* owner);

    // Shows the help at its table of contents.
    void showContents();

    QTextBrowser* browser() const { return m_browser; }

private:
    // Over the middle of the owner, as large as the screen allows and wholly on it.
    void placeOnScreen();

    QUrl m_contents;
    QTextBrowser* m_browser;
    WindowFrame* m_frame;
};
