#include "BundleSwap.h"

#include <QProcess>

QString BundleSwap::script()
{
    // The name aside carries the shell's own process id, so an earlier leftover is never in the way.
    return QStringLiteral("while kill -0 \"$1\" 2>/dev/null; do sleep 0.2; done\n"
                          "aside=\"$2.old-$$\"\n"
                          "if mv \"$2\" \"$aside\"; then\n"
                          "  if mv \"$3\" \"$2\"; then rm -rf \"$aside\"; rm -rf \"$4\"; "
                          "else rm -rf \"$2\"; mv \"$aside\" \"$2\"; fi\n"
                          "fi\n"
                          "\"$2/zorvik\" </dev/null >/dev/null 2>&1 &");
}

QStringList BundleSwap::arguments(qint64 processId, const QString& currentBundle, const QString& newBundle,
                                  const QString& workFolder)
{
    // The word after the script becomes $0, the shell's name in its own messages.
    return {QStringLiteral("-c"),
            script(),
            QStringLiteral("zorvik-update"),
            QString::number(processId),
            currentBundle,
            newBundle,
            workFolder};
}

bool BundleSwap::start(qint64 processId, const QString& currentBundle, const QString& newBundle,
                       const QString& workFolder)
{
    return QProcess::startDetached(QStringLiteral("/bin/sh"),
                                   arguments(processId, currentBundle, newBundle, workFolder));
}
