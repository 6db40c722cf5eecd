#pragma once

#include <QByteArray>
#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

// One running client per user: the first start claims a lock and listens on a local socket; a later
// start hands its URLs (maybe none) to it and ends. Socket and lock live in a folder only the user can
// reach, and only the user may connect.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // `serverPath` is the socket's absolute path; the lock file sits next to it. An empty path means
    // no private folder was found: this run then claims nothing and works on its own.
    explicit SingleInstance(QString serverPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user socket path in the runtime folder, else in the private folder in the temporary
    // folder; empty when there is neither.
    static QString defaultServerPath();
    // "<parent>/zorvik-<uid>", created with mode 0700 if missing; empty unless it is then a real folder
    // (not a link) owned by this user that nobody else may enter.
    static QString privateFolderIn(const QString& parent);

    // True when this process is the first: it listens from now on and emits launchRequested().
    // False when another instance holds the claim.
    bool claim();
    // Hands the URLs to the running instance; true once they were delivered.
    bool sendToRunning(const QStringList& urls, int timeoutMs = 3000) const;

    // The URL-like texts among command-line arguments (program name excluded), in order.
    static QStringList urlsFromArguments(const QStringList& arguments);

Q_SIGNALS:
    // A later start's URLs; empty when it was started without one.
    void launchRequested(const QStringList& urls);

private:
    void accept();
    void readRequest(QLocalSocket* socket);

    QString m_serverPath;
    QLockFile m_lock;
    QLocalServer* m_server = nullptr;
    QHash<QLocalSocket*, QByteArray> m_pending; // requests still arriving, by connection
};
