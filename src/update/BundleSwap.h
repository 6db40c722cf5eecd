#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Replaces the installed bundle with a new one once the running program has ended, and starts the
// program again, by a shell that outlives this process. Paths reach the shell only as positional
// parameters, so no character in them can change its commands.
class BundleSwap
{
public:
    // $1 process id, $2 installed bundle, $3 new bundle, $4 work folder. The installed bundle is
    // moved aside before the new one moves in and removed only after that worked; when the move in
    // fails, the old one goes back. Whatever is installed then is started.
    static QString script();
    // The shell's arguments after "/bin/sh".
    static QStringList arguments(qint64 processId, const QString& currentBundle, const QString& newBundle,
                                 const QString& workFolder);
    // Starts the shell detached; false when it could not be started.
    static bool start(qint64 processId, const QString& currentBundle, const QString& newBundle,
                      const QString& workFolder);
};
