#pragma once

#include "emulators/backoffice/BackofficeControl.h"
#include "emulators/backoffice/BackofficeStore.h"

#include <QAbstractHttpServer>

// The HTTP front of the emulator: it logs each request, applies the faults the control script set,
// refuses scripts that need a session without one, and hands the rest to the script table.
class TBackofficeServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    explicit TBackofficeServer(TBackofficeStore &store, QObject *parent = nullptr);

    // The folder whose files "/front/local_exe/<file>" serves, without a session: the workstation's tools and
    // their signatures "<file>.sig".
    void set_tools_folder(const QString &folder) { tools = folder; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    // The script's answer; a fault of its delivery, when one is set, comes back in delivery.
    TScriptAnswer answer(TScriptRequest &request, const QHostAddress &peer, std::optional<TFault> &delivery);

    TScriptAnswer tool_file(const QString &name) const;

    TBackofficeStore &store;
    TBackofficeControl control;
    QString tools;
};
