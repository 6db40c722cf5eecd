#include "BundleSwap.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <csignal>

namespace {

// The shell's $0, also what isSwapping() recognises it by.
const QString shellName = QStringLiteral("zorvik-update");

} // namespace

QString BundleSwap::script()
{
    // The name aside carries the shell's own process id, so an earlier leftover is never in the way.
    return QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done\n"
                          "aside=\"$2.old-$$\"\n"
                          "moved=\n"
                          "if mv \"$2\" \"$aside\"; then\n"
                          "  if mv \"$3\" \"$2\"; then moved=1; rm -rf \"$aside\"; "
                          "else rm -rf \"$2\"; mv \"$aside\" \"$2\"; fi\n"
                          "fi\n"
                          "rm -rf \"$4\"\n"
                          "rm -f \"$5\"\n"
                          "if [ -n \"$moved\" ]; then \"$2/zorvik\" </dev/null >/dev/null 2>&1 & fi");
}

QStringList BundleSwap::arguments(qint64 processId, const QString& currentBundle, const QString& newBundle,
                                  const QString& workFolder)
{
    // The word after the script becomes $0, the shell's name in its own messages.
    return {QStringLiteral("-c"), script(),  shellName,  QString::number(processId),
            currentBundle,        newBundle, workFolder, markerPath(currentBundle)};
}

bool BundleSwap::start(qint64 processId, const QString& currentBundle, const QString& newBundle,
                       const QString& workFolder)
{
    // "kill -0 0" asks after the whole process group: the shell would wait for ever.
    if (processId <= 0)
        return false;
    qint64 shell = 0;
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 arguments(processId, currentBundle, newBundle, workFolder), QString(),
                                 &shell))
        return false;
    // The shell waits for this process, so the marker is there before this program ends.
    QSaveFile marker(markerPath(currentBundle));
    const QByteArray pid = QByteArray::number(shell);
    if (!marker.open(QIODevice::WriteOnly) || marker.write(pid) != pid.size() || !marker.commit()) {
        ::kill(pid_t(shell), SIGKILL);
        return false;
    }
    return true;
}

std::optional<QString> BundleSwap::bundleOf(const QString& programPath)
{
    if (programPath.isEmpty())
        return std::nullopt;
    const QString folder = QFileInfo(programPath).absolutePath();
    if (!folder.endsWith(QStringLiteral(".app")) || QFileInfo(folder).fileName() == QStringLiteral(".app"))
        return std::nullopt;
    return folder;
}

QString BundleSwap::markerPath(const QString& bundle)
{
    const QFileInfo info(bundle);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".swap");
}

bool BundleSwap::isSwapping(const QString& programPath)
{
    const std::optional<QString> bundle = bundleOf(programPath);
    if (!bundle)
        return false;
    QFile marker(markerPath(*bundle));
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const qint64 pid = marker.read(32).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    // A marker left by a swap that was killed names a process id that may be reused by now: only our
    // shell for this very bundle counts.
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> words = commandLine.readAll().split('\0');
    return words.size() > 5 && words.at(3) == shellName.toUtf8() && words.at(5) == QFile::encodeName(*bundle);
}
