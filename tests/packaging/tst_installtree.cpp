// The install rules: `cmake --install` writes the tree the release script turns into a signed archive.
#include "../update/ReleaseKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvik::test;

namespace {

QByteArray run(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Installing and signing copy, hash and compress the whole executable, which takes more than a
    // minute on a busy machine: the bound only ends a hang, inside CTest's limit for the test.
    const bool finished = process.waitForFinished(240000);
    *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAll();
}

} // namespace

class tst_InstallTree : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void installTreeBecomesASignedRelease()
    {
        QTemporaryDir dir;
        const QString tree = dir.filePath(QStringLiteral("install tree"));
        int exitCode = 0;
        const QByteArray installed = run(QStringLiteral(ZORVIK_CMAKE_COMMAND),
                                         {QStringLiteral("--install"), QStringLiteral(ZORVIK_BINARY_DIR),
                                          QStringLiteral("--prefix"), tree},
                                         &exitCode);
        QVERIFY2(exitCode == 0, installed.constData());

        // The executable at the top, the desktop entry with its link handler, the icon.
        const QFileInfo program(tree + QStringLiteral("/zorvik"));
        QVERIFY(program.isFile() && program.isExecutable());
        QFile desktop(tree + QStringLiteral("/share/applications/zorvik.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QByteArray entry = desktop.readAll();
        QVERIFY(entry.contains("\nExec=zorvik %u\n"));
        QVERIFY(entry.contains("\nMimeType=x-scheme-handler/zorvik;\n"));
        QVERIFY(QFileInfo(tree + QStringLiteral("/share/icons/hicolor/scalable/apps/zorvik.svg")).isFile());

        // Nothing points back into the build: the tree runs from wherever it is unpacked.
        const QByteArray dynamic =
            run(QStringLiteral("readelf"), {QStringLiteral("-d"), program.filePath()}, &exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY2(!dynamic.contains(ZORVIK_BINARY_DIR) && !dynamic.contains(ZORVIK_SOURCE_DIR),
                 dynamic.constData());

        ReleaseKey key;
        const QString keyFile = dir.filePath(QStringLiteral("release-key.pem"));
        QVERIFY(key.writePrivatePem(keyFile));
        const QString archive = dir.filePath(QStringLiteral("Zorvik-5.0.0.zip"));
        const QByteArray printed = run(
            QStringLiteral(ZORVIK_SOURCE_DIR "/scripts/make-release-archive"),
            {QStringLiteral("--version-code"), QStringLiteral("50000"), tree, keyFile, archive}, &exitCode);
        QVERIFY2(exitCode == 0, printed.constData());
        QVERIFY(printed.contains("public_key=" + key.publicBase64().toLatin1()));
        const QByteArray listed =
            run(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import sys, zipfile; print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                 archive},
                &exitCode);
        QCOMPARE(exitCode, 0);
        for (const char* name :
             {"Zorvik.app/zorvik", "Zorvik.app/SIGNATURE", "Zorvik.app/share/applications/zorvik.desktop",
              "Zorvik.app/share/icons/hicolor/scalable/apps/zorvik.svg"})
            QVERIFY2(listed.split('\n').contains(name), name);
    }
};

QTEST_MAIN(tst_InstallTree)
#include "tst_installtree.moc"
