#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A request is a few URLs; anything longer is not one of ours.
constexpr qint64 maxRequestBytes = 64 * 1024;

} // namespace

SingleInstance::SingleInstance(QString serverPath, QObject* parent)
    : QObject(parent), m_serverPath(std::move(serverPath)), m_lock(m_serverPath + QStringLiteral(".lock"))
{
    m_lock.setStaleLockTime(0); // the lock is held for the whole run; only a dead owner makes it stale
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // A shared temporary folder would let another user hold our lock or answer in our place.
    if (folder.isEmpty())
        folder = privateFolderIn(QDir::tempPath());
    if (folder.isEmpty())
        return {};
    return folder + QStringLiteral("/zorvik-instance");
}

QString SingleInstance::privateFolderIn(const QString& parent)
{
    const QString folder = parent + QStringLiteral("/zorvik-") + QString::number(geteuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return {};
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return {};
    return folder;
}

bool SingleInstance::claim()
{
    if (m_server || m_serverPath.isEmpty())
        return true;
    if (!m_lock.tryLock(0))
        return false;
    // A socket file left by a crashed run would block listening.
    QLocalServer::removeServer(m_serverPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    // Without the socket later starts cannot reach us, but this run still works on its own.
    m_server->listen(m_serverPath);
    return true;
}

bool SingleInstance::sendToRunning(const QStringList& urls, int timeoutMs) const
{
    QByteArray request;
    for (const QString& url : urls)
        request += url.toUtf8().replace('\n', ' ') + '\n';
    request += '\n'; // end of request

    // The running instance may still be setting up its socket right after it took the lock.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(m_serverPath);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(request);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

QStringList SingleInstance::urlsFromArguments(const QStringList& arguments)
{
    QStringList urls;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(argument);
    }
    return urls;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_pending.remove(socket); });
        readRequest(socket);
    }
}

void SingleInstance::readRequest(QLocalSocket* socket)
{
    QByteArray& buffer = m_pending[socket];
    buffer += socket->readAll();
    if (buffer.size() > maxRequestBytes) {
        m_pending.remove(socket);
        socket->abort();
        return;
    }
    const qsizetype end = buffer.indexOf("\n\n");
    if (end < 0 && buffer != "\n")
        return;
    const QByteArray request = buffer.left(qMax<qsizetype>(end, 0));
    m_pending.remove(socket);
    socket->disconnectFromServer();

    QStringList urls;
    for (const QByteArray& line : request.split('\n')) {
        if (!line.isEmpty())
            urls.append(QString::fromUtf8(line));
    }
    Q_EMIT launchRequested(urls);
}
