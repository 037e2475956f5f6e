#include "app/DiallingRulesDlg.h"

#include "app/DesignedControls.h"
#include "app/ToolIcons.h"
#include "core/DiallingRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Codes and prefixes are digits; an empty trunk prefix is none.
QLineEdit* digitsField(DesignedLayout& layout, QWidget* parent, const char* name, int top) {
    auto* field = placeNamed(layout, new QLineEdit(parent), name, 168, top, 113, 20);
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), field));
    return field;
}

} // namespace

TDiallingRulesDlg::TDiallingRulesDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DiallingRulesDlg"));
    setWindowTitle(QStringLiteral("Dialling Rules"));
    setWindowIcon(programIcon());
    setFont(DesignedLayout::dialogFont());
    setSizeGripEnabled(false);
    setWindowModality(Qt::WindowModal);
    auto* layout = new DesignedLayout(this, DialogUnits::MsSansSerif);
    layout->setClientSize(QSize(416, 232));

    CountryBox = digitsField(*layout, this, "CountryBox", 16);
    AreaBox = digitsField(*layout, this, "AreaBox", 48);
    InternationalBox = digitsField(*layout, this, "InternationalBox", 80);
    TrunkBox = digitsField(*layout, this, "TrunkBox", 112);
    OwnAreaBox = placeNamed(*layout, new QComboBox(this), "OwnAreaBox", 168, 144, 233, 21);
    const std::pair<dialdex::OwnAreaDialling, const char*> ownAreaChoices[] = {
        {dialdex::OwnAreaDialling::Local, "without the area code"},
        {dialdex::OwnAreaDialling::AreaCode, "with the area code"},
        {dialdex::OwnAreaDialling::National, "with trunk prefix and area code"},
    };
    for (const auto& [value, caption] : ownAreaChoices)
        OwnAreaBox->addItem(QString::fromLatin1(caption), QString::fromStdString(dialdex::ownAreaText(value)));

    Label1 = labelFor(*layout, this, "Label1", QStringLiteral("My country code"), 16, 16, CountryBox);
    Label2 = labelFor(*layout, this, "Label2", QStringLiteral("My area code"), 16, 48, AreaBox);
    Label3 = labelFor(*layout, this, "Label3", QStringLiteral("International prefix"), 16, 80, InternationalBox);
    Label4 = labelFor(*layout, this, "Label4", QStringLiteral("Trunk prefix"), 16, 112, TrunkBox);
    Label5 = labelFor(*layout, this, "Label5", QStringLiteral("Numbers in my area"), 16, 144, OwnAreaBox);

    OKbtn = placeNamed(*layout, new QPushButton(QStringLiteral("OK"), this), "OKbtn", 224, 192, 81, 27);
    OKbtn->setDefault(true);
    CancelBtn = placeNamed(*layout, new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 320, 192, 81, 27);
    connect(OKbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TDiallingRulesDlg::showRules() {
    m_shown = {CountryBox->text(), AreaBox->text(), InternationalBox->text(), TrunkBox->text()};
    m_shownOwnArea = OwnAreaBox->currentIndex();
    open();
    raise();
    activateWindow();
}

void TDiallingRulesDlg::reject() {
    if (m_shown.size() == 4) {
        CountryBox->setText(m_shown[0]);
        AreaBox->setText(m_shown[1]);
        InternationalBox->setText(m_shown[2]);
        TrunkBox->setText(m_shown[3]);
        OwnAreaBox->setCurrentIndex(m_shownOwnArea);
    }
    QDialog::reject();
}
