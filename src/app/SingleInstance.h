#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace dialdex {
class InstanceChannel;
}
class TForm1;

// One copy of the program for one phone list: a start whose list is open in a running copy hands its request
// over (nothing, or one tel: or callto: link) and ends; that copy comes to the front and dials the link. The
// first start keeps the socket for the later ones. The one argument read is that link.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // arguments: the program's own path first, then what this start was given to dial.
    SingleInstance(const QString& executablePath, const QStringList& arguments);
    ~SingleInstance() override;

    // Nothing is left for this start to do: a running copy took its request, or did not answer.
    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }

    // Once the windows exist: this start's own link is dialled, and later starts are answered. Requests that came
    // while the windows were being made are answered now.
    void serve(TForm1& form);

private:
    void carryOut(const QByteArray& request, bool ownStart);

    dialdex::InstanceChannel* m_channel = nullptr;
    QByteArray m_ownRequest;
    QList<QByteArray> m_waiting;
    TForm1* m_form = nullptr;
    bool m_finished = false;
    int m_exitCode = 0;
};
