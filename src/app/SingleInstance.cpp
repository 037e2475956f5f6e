#include "app/SingleInstance.h"

#include "app/Form1.h"
#include "core/DialdexError.h"
#include "core/ProgramFiles.h"
#include "io/InstanceChannel.h"
#include "widgets/DialogService.h"
#include "widgets/ErrorBoundary.h"

#include <QCryptographicHash>
#include <QTimer>

#include <cstdio>
#include <utility>

using dialdex::InstanceChannel;

namespace {

// Copies on different lists (the build tree and a system install) run side by side; on one list they do not.
QString socketName(const std::string& list) {
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(list), QCryptographicHash::Sha256);
    return QStringLiteral("dialdex-") + QString::fromLatin1(hash.toHex().left(16));
}

// The arguments after the program's path, each ended by a NUL, which no argument can hold.
QByteArray requestOf(const QStringList& arguments) {
    QByteArray request;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        request += arguments[i].toUtf8() + '\0';
    return request;
}

QList<QByteArray> argumentsOf(const QByteArray& request) {
    QList<QByteArray> arguments = request.split('\0');
    arguments.removeLast();
    return arguments;
}

} // namespace

SingleInstance::SingleInstance(const QString& executablePath, const QStringList& arguments)
    : m_ownRequest(requestOf(arguments)) {
    const std::string list = dialdex::programFileNames(executablePath.toStdString()).phoneList;
    QString runtimeNote;
    m_channel = new InstanceChannel(InstanceChannel::socketPathFor(socketName(list), &runtimeNote), this);
    connect(m_channel, &InstanceChannel::requested, this, [this](const QByteArray& request) {
        if (m_form)
            carryOut(request, false);
        else
            m_waiting.append(request);
    });
    switch (m_channel->handOverOrListen(m_ownRequest)) {
    case InstanceChannel::Outcome::HandedOver:
        m_finished = true;
        break;
    case InstanceChannel::Outcome::NotAnswering: {
        // A second copy on the same list could undo the first one's changes; the user hears of it instead.
        const QString message =
            QStringLiteral("Dialdex is already running on %1 but does not answer").arg(QString::fromStdString(list));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        showMessage(QStringLiteral("Warning"), message, MessageIcon::Warning);
        m_finished = true;
        m_exitCode = 1;
        break;
    }
    case InstanceChannel::Outcome::Listening:
    case InstanceChannel::Outcome::Alone:
        // Said before the windows are made: requests that come in meanwhile wait for serve().
        if (!runtimeNote.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(runtimeNote));
            showMessage(QStringLiteral("Warning"), runtimeNote, MessageIcon::Warning);
        }
        break;
    }
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::serve(TForm1& form) {
    m_form = &form;
    // A window that has closed for good answers nobody: a start from then on is a copy of its own.
    connect(&form, &TForm1::closed, this, [this] {
        m_channel->stopListening();
        m_form = nullptr;
    });
    // Queued, so that the main window is shown before a message about the link.
    QTimer::singleShot(0, this, [this] {
        if (!m_form)
            return;
        carryOut(m_ownRequest, true);
        for (const QByteArray& request : std::exchange(m_waiting, {}))
            carryOut(request, false);
    });
}

void SingleInstance::carryOut(const QByteArray& request, bool ownStart) {
    runGuarded([&] {
        if (!ownStart)
            m_form->bringToFront();
        const QList<QByteArray> arguments = argumentsOf(request);
        if (arguments.size() > 1)
            m_form->refuseLinks(QStringLiteral("Dialdex dials one link at a time."));
        else if (!arguments.isEmpty())
            m_form->linkArrived(arguments.first().toStdString(), ownStart);
    });
}
