#pragma once

#include <QLineEdit>

// The in-place editor of a cell. It takes no more than a cell holds (255 bytes of UTF-8) and never half a
// character: typing or pasting beyond the limit keeps what fits of the new text, and the limit is shown beside the
// cursor.
class CellEditor : public QLineEdit {
    Q_OBJECT

public:
    explicit CellEditor(QWidget* parent = nullptr);

private:
    void keepWithinLimit(const QString& text);
};
