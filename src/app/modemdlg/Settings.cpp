// The modem setup dialog's part of the settings file.
#include "app/ModemDlg.h"
#include "core/IniFilePlus.h"
#include "core/IntegerRule.h"
#include "core/PortDevices.h"
#include "widgets/CellCodec.h"
#include "widgets/SerialLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <array>

using dialdex::TIniFilePlus;

namespace {

// A stored index outside the list leaves the list without a selection.
void selectStored(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

} // namespace

void TModemDlg::ReadSettings(const TIniFilePlus& ini) {
    selectStored(ComPort, dialdex::low16(ini.ReadInteger("Modem", "Com", 0)));
    selectStored(BaudRate, dialdex::low16(ini.ReadInteger("Modem", "Baud", 0)));
    SetTextOf(InitBox, ini.ReadString("Modem", "Init", "C0"));
    SetTextOf(DialSBox, ini.ReadString("Modem", "Start", "DT"));
    SetTextOf(DialEBox, ini.ReadString("Modem", "End", "H0"));
    InitOpt->setChecked(ini.ReadBool("Modem", "StartInit", true));
    ModemEnable->setChecked(ini.ReadBool("Modem", "Enabled", false));
    SetTextOf(CModeBox, ini.ReadString("Modem", "CommandMode", ";"));
    SetTextOf(PrefixBox, ini.ReadString("Modem", "Prefix", ""));
}

void TModemDlg::ReadPorts(const TIniFilePlus& ini) {
    std::array<QString, 4> devices;
    for (size_t i = 0; i < devices.size(); ++i)
        devices[i] =
            QString::fromStdString(ini.ReadString("Ports", dialdex::PortKeys[i], dialdex::DefaultPortDevices[i]));
    CommPortDrv->setDevicePaths(devices);
}

void TModemDlg::WriteSettings(TIniFilePlus& ini) const {
    ini.WriteString("Modem", "Column", PhoneColText());
    ini.WriteInteger("Modem", "Com", ComPort->currentIndex());
    ini.WriteInteger("Modem", "Baud", BaudRate->currentIndex());
    ini.WriteString("Modem", "Init", TextOf(InitBox));
    ini.WriteString("Modem", "Start", TextOf(DialSBox));
    ini.WriteString("Modem", "End", TextOf(DialEBox));
    ini.WriteBool("Modem", "StartInit", InitOpt->isChecked());
    ini.WriteBool("Modem", "Enabled", ModemEnable->isChecked());
    ini.WriteString("Modem", "CommandMode", TextOf(CModeBox));
    ini.WriteString("Modem", "Prefix", TextOf(PrefixBox));
}

void TModemDlg::WritePorts(TIniFilePlus& ini) const {
    const std::array<QString, 4> devices = CommPortDrv->devicePaths();
    for (size_t i = 0; i < devices.size(); ++i)
        ini.WriteString("Ports", dialdex::PortKeys[i], devices[i].toStdString());
}
