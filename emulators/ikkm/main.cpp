#include "emulators/ikkm/IkkmServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

// kumbrex_ikkm [--port N] [--key K]
// Listens on 127.0.0.1 only; port 0 (the default) takes a free one. The port is printed alone on the first line of
// standard output once the register answers.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    app.setApplicationName("kumbrex_ikkm");

    QCommandLineParser parser;
    parser.setApplicationDescription("Kumbrex iKKM register emulator");
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "TCP port on 127.0.0.1 (0 = a free one).", "port", "0");
    const QCommandLineOption keyOption("key", "The register's web-API key.", "key", "1000");
    parser.addOptions({portOption, keyOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "kumbrex_ikkm: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    TIkkmServer server(parser.value(keyOption));
    const quint16 listening = server.listen(QHostAddress::LocalHost, quint16(port));
    if (listening == 0) {
        std::fprintf(stderr, "kumbrex_ikkm: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("%u\n", unsigned(listening));
    std::fflush(stdout);
    return app.exec();
}
