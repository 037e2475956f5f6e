#pragma once

#include <QLineEdit>

// The in-place editor of a cell. It takes no more than a cell holds (255 bytes of UTF-8) and never half a
// character: typing or pasting beyond the limit keeps what fits of the new text, and the limit is shown beside the
// cursor. While it is open it keeps the keys that are the window's commands elsewhere (Ctrl with a key, the function
// keys), so a save or a search never starts in the middle of typing; Alt and the menus' access letters still work.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit CellEditor(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void keepWithinLimit(const QString& text);
};
