/*
 * Runs its own executable again as a child process and judges how the engine's start ends, by the
 * exit code and by a line on standard output. An environment variable decides which part a process
 * plays: with it set, main registers the module and loads a small document; without it, main runs
 * the test rows, each of which starts one child. One row leaves the engine's plug-ins in reach,
 * the other makes the child load copies of the engine's libraries that have none beside them.
 */
#include "enginetest.h"
#include "qmlmultimedia_plugin.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtTest/QtTest>

#include <dlfcn.h>
#include <link.h>

namespace {

const char childVariable[] = "ORVELLA_ENGINE_START_CHILD";

// What the application does from the module's registration to the window
// document: a document that cannot be loaded ends the process with 1.
int runChild(int argc, char *argv[])
{
    // Installed before the application object exists, so that messages from its construction are
    // caught too. They go to standard output because that is the channel the test searches for its
    // line.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        QTextStream(stdout) << message << '\n';
    });
    QGuiApplication application(argc, argv);
    keepEnginePluginsLoaded();
    Korvo::Multimedia::initialize();
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick 2.12\n"
                    "import Korvo.Multimedia 1.0\n"
                    "MediaPlayer { playbackMode: MediaPlayer.Repeat }\n");
    // loadData() returns nothing, so an empty list of root objects is the sign that the document
    // failed.
    if (engine.rootObjects().isEmpty())
        return 1;
    qDebug("document loaded");
    return 0;
}

// The directory a loaded library was mapped from.
QString libraryDirectory(void *symbol)
{
    Dl_info info;
    if (!dladdr(symbol, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

} // namespace

class tst_MediaPlayerStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void start_data();
    void start();

private:
    QTemporaryDir m_engineWithoutPlugins;
};

void tst_MediaPlayerStart::start_data()
{
    QTest::addColumn<bool>("pluginsPresent");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");

    QTest::newRow("engine starts") << true << 0 << QStringLiteral("document loaded");
    QTest::newRow("plug-ins missing") << false << 1
                                      << QStringLiteral("The media engine could not start: ");
}

void tst_MediaPlayerStart::start()
{
    QFETCH(bool, pluginsPresent);
    QFETCH(int, exitCode);
    QFETCH(QString, line);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), QStringLiteral("1"));
    if (!pluginsPresent) {
        // libVLC looks for its plug-ins beside its core library: copies of
        // the two libraries in a directory of their own find none.
        const QString directory = libraryDirectory(dlsym(RTLD_DEFAULT, "libvlc_new"));
        QVERIFY(!directory.isEmpty());
        // QFile::copy() refuses to overwrite, hence the check for a copy that is already in the
        // directory.
        for (const QString &name : {QStringLiteral("libvlc.so.5"), QStringLiteral("libvlccore.so.9")}) {
            const QString copy = m_engineWithoutPlugins.filePath(name);
            QVERIFY(QFile::exists(copy) || QFile::copy(QDir(directory).filePath(name), copy));
        }
        // The dynamic loader reads this variable when a process starts, which is why the case
        // needs a child. A plug-in path inherited from the caller would lead the copies back to
        // installed plug-ins, so it is removed.
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), m_engineWithoutPlugins.path());
        environment.remove(QStringLiteral("VLC_PLUGIN_PATH"));
    }

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());

    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == exitCode, qPrintable(output + QString::fromUtf8(child.readAllStandardError())));
    QVERIFY2(output.contains(line), qPrintable(output));
}

int main(int argc, char *argv[])
{
    // Decided before any application object is made: a process may hold only one, and runChild()
    // creates a QGuiApplication of its own.
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    tst_MediaPlayerStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediaplayerstart.moc"
