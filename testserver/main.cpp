// The local Zorvik server as a program of its own, for the run command and manual tries.
#include "ZorvikTestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("TCP port on 127.0.0.1 (0: a free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption passwordOption(QStringLiteral("demo-password"),
                                            QStringLiteral("Password of the demo accounts."),
                                            QStringLiteral("X"));
    parser.addOption(portOption);
    parser.addOption(passwordOption);
    // process() handles --help and rejects unknown options by exiting on its own.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // A missing or non-numeric value and anything above 65535 end the program with exit code 2.
    if (!portOk || port > 65535) {
        QTextStream(stderr) << "Ungültiger Port: " << parser.value(portOption) << '\n';
        return 2;
    }

    ZorvikTestServer server;
    if (parser.isSet(passwordOption))
        server.setDemoPassword(parser.value(passwordOption));
    // A port already in use ends the program with exit code 1.
    if (!server.start(quint16(port))) {
        QTextStream(stderr) << "Port " << port << " ist nicht frei.\n";
        return 1;
    }
    // The real bound port is printed as a KEY=value line, which is the chosen port when 0 was
    // asked for.
    QTextStream(stdout) << "ZORVIK_TESTSERVER_PORT=" << server.port() << Qt::endl;
    // The server's sockets and timers work only while this event loop runs.
    return app.exec();
}
