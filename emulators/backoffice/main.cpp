#include "emulators/backoffice/BackofficeSeed.h"
#include "emulators/backoffice/BackofficeServer.h"
#include "emulators/backoffice/BackofficeStore.h"
#include "emulators/backoffice/ToolSigning.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

// kumbrex_backoffice [--port N] [--data FILE]
// The workstation's tools are served from the folder "local_exe" beside the store. Listens on 127.0.0.1 only; port 0 (the default) takes a free one. The port is printed alone on the
// first line of standard output once the emulator answers.
// kumbrex_backoffice --demo-sign-in prints the demo workplace's login and password, a line each.
// kumbrex_backoffice [--data FILE] --sign-tool PROGRAM puts the program into that folder with its signature and
// prints the public key that verifies it.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName("kumbrex_backoffice");

    QCommandLineParser parser;
    parser.setApplicationDescription("Kumbrex back-office emulator");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "TCP port on 127.0.0.1 (0 = a free one).", "port", "0");
    const QCommandLineOption dataOption(
        "data", "The emulator's SQLite store (created and seeded with the demo chain when new).", "file",
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/KUMBREX/backoffice/backoffice.sqlite");
    const QCommandLineOption demoOption("demo-sign-in", "Print the demo sign-in (login, password) and end.");
    const QCommandLineOption signOption("sign-tool",
                                        "Put the program into the tools folder with its signature, print the "
                                        "signing public key (hex) and end.",
                                        "file");
    parser.addOptions({portOption, dataOption, demoOption, signOption});
    parser.process(app);
    const QString tools_folder = QFileInfo(parser.value(dataOption)).absolutePath() + "/local_exe";
    if (parser.isSet(signOption)) {
        QString error;
        const QString public_key = ToolSigning::sign_tool(tools_folder, parser.value(signOption), &error);
        if (public_key.isEmpty()) {
            std::fprintf(stderr, "kumbrex_backoffice: %s\n", error.toUtf8().constData());
            return 1;
        }
        std::printf("%s\n", public_key.toLatin1().constData());
        return 0;
    }
    if (parser.isSet(demoOption)) {
        std::printf("%s.%s\n%s\n", BackofficeSeed::first_workplace_login, BackofficeSeed::account_login,
                    BackofficeSeed::workplace_password);
        return 0;
    }

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "kumbrex_backoffice: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    TBackofficeStore store;
    QString error;
    if (!store.open(parser.value(dataOption), &error)) {
        std::fprintf(stderr, "kumbrex_backoffice: cannot open the store: %s\n", error.toUtf8().constData());
        return 1;
    }
    try {
        BackofficeSeed::seed(store);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "kumbrex_backoffice: cannot seed the store: %s\n", failure.what());
        return 1;
    }

    TBackofficeServer server(store);
    server.set_tools_folder(tools_folder);
    const quint16 listening = server.listen(QHostAddress::LocalHost, quint16(port));
    if (listening == 0) {
        std::fprintf(stderr, "kumbrex_backoffice: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%u\n", unsigned(listening));
    std::fflush(stdout);
    return app.exec();
}
