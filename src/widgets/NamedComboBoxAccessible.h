#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader is told of a drop-down list that has an accessible name (its label's text): that name, and
// the chosen item as its value. Qt's own answer on Linux names such a list by its chosen item, so a reader
// announces "Com1" where the user needs "Com port".
class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QComboBox* list);

    // Makes every drop-down list (not editable) with an accessible name answer this way; once is enough.
    static void install();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QComboBox* list() const;
};
