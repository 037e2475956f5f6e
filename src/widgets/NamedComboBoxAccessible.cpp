#include "widgets/NamedComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

QAccessibleInterface* namedComboBoxFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto* list = qobject_cast<QComboBox*>(object);
    if (!list || list->isEditable() || list->accessibleName().isEmpty())
        return nullptr;
    return new NamedComboBoxAccessible(list);
}

} // namespace

NamedComboBoxAccessible::NamedComboBoxAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

void NamedComboBoxAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBoxFactory);
        return true;
    }();
    (void)installed;
}

QComboBox* NamedComboBoxAccessible::list() const {
    return static_cast<QComboBox*>(widget());
}

QString NamedComboBoxAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return widget()->accessibleName();
    case QAccessible::Value:
        return list()->currentText();
    default:
        return QAccessibleWidget::text(t);
    }
}

// Its one child is the popup list, as with Qt's own interface.
int NamedComboBoxAccessible::childCount() const {
    return 1;
}

QAccessibleInterface* NamedComboBoxAccessible::child(int index) const {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
}

int NamedComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child && child->object() == list()->view() ? 0 : -1;
}

QStringList NamedComboBoxAccessible::actionNames() const {
    return {showMenuAction(), pressAction()};
}

void NamedComboBoxAccessible::doAction(const QString& actionName) {
    if (actionName == showMenuAction() || actionName == pressAction())
        list()->showPopup();
}
