#include "app/PortDlg.h"

#include "app/DesignedControls.h"
#include "app/ToolIcons.h"
#include "core/SerialDevices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

QComboBox* list(DesignedLayout& layout, QWidget* parent, const char* name, int top, int width) {
    return placeNamed(layout, new QComboBox(parent), name, 96, top, width, 21);
}

} // namespace

TPortDlg::TPortDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PortDlg"));
    setWindowIcon(programIcon());
    setFont(DesignedLayout::dialogFont());
    setSizeGripEnabled(false);
    // Over the modem setup alone: the main window stays usable, as it does beside the modem setup.
    setWindowModality(Qt::WindowModal);
    auto* layout = new DesignedLayout(this, DialogUnits::MsSansSerif);
    layout->setClientSize(QSize(416, 152));

    DeviceBox = list(*layout, this, "DeviceBox", 16, 304);
    // A device the list does not offer (a link of the user's own) is typed in.
    DeviceBox->setEditable(true);
    DeviceBox->setInsertPolicy(QComboBox::NoInsert);
    FlowBox = list(*layout, this, "FlowBox", 48, 121);
    for (const dialdex::FlowControl flow : dialdex::FlowControls)
        FlowBox->addItem(QString::fromStdString(dialdex::flowControlText(flow)), int(flow));
    FormatBox = list(*layout, this, "FormatBox", 80, 121);
    for (const std::string_view format : dialdex::CommonDataFormats)
        FormatBox->addItem(QString::fromLatin1(format.data(), qsizetype(format.size())));

    Label1 = labelFor(*layout, this, "Label1", QStringLiteral("Device"), 16, 16, DeviceBox);
    Label2 = labelFor(*layout, this, "Label2", QStringLiteral("Flow control"), 16, 48, FlowBox);
    Label3 = labelFor(*layout, this, "Label3", QStringLiteral("Data format"), 16, 80, FormatBox);

    OKbtn = placeNamed(*layout, new QPushButton(QStringLiteral("OK"), this), "OKbtn", 224, 112, 81, 27);
    OKbtn->setDefault(true);
    CancelBtn = placeNamed(*layout, new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn", 320, 112, 81, 27);
    connect(OKbtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPortDlg::showFor(int port, const QString& device, const dialdex::PortLine& line) {
    m_port = port;
    setWindowTitle(QStringLiteral("Com%1 Port").arg(port + 1));
    // Looked for again each time: a modem plugged in since shows up.
    DeviceBox->clear();
    for (const std::string& found : dialdex::serialDeviceChoices())
        DeviceBox->addItem(QString::fromStdString(found));
    DeviceBox->setCurrentIndex(DeviceBox->findText(device));
    DeviceBox->setEditText(device);
    FlowBox->setCurrentIndex(FlowBox->findData(int(line.flow)));
    const QString format = QString::fromStdString(dialdex::dataFormatText(line.format));
    if (FormatBox->findText(format) < 0)
        FormatBox->addItem(format);
    FormatBox->setCurrentIndex(FormatBox->findText(format));
    open();
    raise();
    activateWindow();
}

QString TPortDlg::device() const {
    return DeviceBox->currentText().trimmed();
}

dialdex::PortLine TPortDlg::line() const {
    dialdex::PortLine line;
    line.flow = static_cast<dialdex::FlowControl>(FlowBox->currentData().toInt());
    line.format = dialdex::parseDataFormat(FormatBox->currentText().toStdString()).value_or(dialdex::DataFormat());
    return line;
}
