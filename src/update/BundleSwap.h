#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Replaces the installed bundle with a new one once the running program has ended, and starts the
// new program, by a shell that outlives this process. Paths reach the shell only as positional
// parameters, so no character in them can change its commands. While it runs, a marker next to the
// bundle names it, so that a start of the bundle in that time ends at once (isSwapping()).
class BundleSwap
{
public:
    // $1 process id, $2 installed bundle, $3 new bundle, $4 work folder, $5 marker. The installed
    // bundle is moved aside before the new one moves in and removed only after that worked; when
    // the move in fails, the old one goes back. Only a bundle that was moved in is started; the work
    // folder and the marker go in every case.
    static QString script();
    // The shell's arguments after "/bin/sh".
    static QStringList arguments(qint64 processId, const QString& currentBundle, const QString& newBundle,
                                 const QString& workFolder);
    // Starts the shell detached and leaves the marker; false when either failed (then nothing runs)
    // or there is no process to wait for.
    static bool start(qint64 processId, const QString& currentBundle, const QString& newBundle,
                      const QString& workFolder);

    // The bundle folder a program runs from ("<name>.app"), or none outside a bundle.
    static std::optional<QString> bundleOf(const QString& programPath);
    // ".<bundle name>.swap" beside the bundle.
    static QString markerPath(const QString& bundle);
    // Whether a swap of the bundle this program runs from is under way.
    static bool isSwapping(const QString& programPath);
};
