#pragma once

#include "core/SerialLine.h"

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QPushButton;

// The line of one of the modem setup's ports: the device behind it, its flow control and its data format. It
// edits what it is given and hands it back on OK; the serial port keeps the values.
class TPortDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPortDlg(QWidget* parent);

    // Shows the values of a port (0 for Com1), the serial devices present offered in the device list.
    void showFor(int port, const QString& device, const dialdex::PortLine& line);

    int port() const { return m_port; }
    QString device() const;
    dialdex::PortLine line() const;

    QLabel* Label1 = nullptr;
    QComboBox* DeviceBox = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* FlowBox = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* FormatBox = nullptr;
    QPushButton* OKbtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    int m_port = 0;
};
