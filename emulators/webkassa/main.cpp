#include "emulators/webkassa/WebKassaServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// kumbrex_webkassa [--port N] [--login L] [--password P] [--token T]
// Listens on 127.0.0.1 only; port 0 (the default) takes a free one. The port is printed alone on the first line of
// standard output once the service answers.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName("kumbrex_webkassa");

    QCommandLineParser parser;
    parser.setApplicationDescription("Kumbrex online fiscal service emulator");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "TCP port on 127.0.0.1 (0 = a free one).", "port", "0");
    const QCommandLineOption loginOption("login", "The account's login.", "login", "kassa@kumbrex.test");
    const QCommandLineOption passwordOption("password", "The account's password.", "password", "kassa-test");
    const QCommandLineOption tokenOption("token", "The token the account gets.", "token", "emulator-token");
    parser.addOptions({portOption, loginOption, passwordOption, tokenOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "kumbrex_webkassa: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    TWebKassaServer server(parser.value(loginOption), parser.value(passwordOption), parser.value(tokenOption));
    const quint16 listening = server.listen(QHostAddress::LocalHost, quint16(port));
    if (listening == 0) {
        std::fprintf(stderr, "kumbrex_webkassa: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%u\n", unsigned(listening));
    std::fflush(stdout);
    return app.exec();
}
