/*
 * Checks how the media engine starts, with and without its plug-ins, by running this same
 * executable again as a child process. start() prepares the child's environment, and main() reads
 * it there and enters runChild() or runWindowChild() instead of the tests. A process of its own is
 * needed because the dynamic linker reads its search path at process start, and because a failed
 * start may end the process. The child answers through its exit code and the lines it prints,
 * which start() compares with the row.
 */
#include "enginetest.h"
#include "mediaplayer.h"
#include "video/videocontrol.h"
#include "mediaplayer_p.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <dlfcn.h>
#include <link.h>

namespace {

// Set only in the child's environment: "window" selects runWindowChild(), any other value
// runChild(), and without it the tests run.
const char childVariable[] = "ORVELLA_ENGINE_START_CHILD";

// What the application does from the module's registration to the window
// document: a document that cannot be loaded ends the process with 1.
int runChild(int argc, char *argv[])
{
    // Messages go to standard output, where start() looks for the expected line. The temporary
    // stream flushes when it is destroyed, so each message is out even if the process ends right
    // after it.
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
    // A document that failed to load leaves no root object. The line below is then not printed,
    // and the exit code is the 1 that the row without plug-ins expects.
    if (engine.rootObjects().isEmpty())
        return 1;
    qDebug("document loaded");
    return 0;
}

// An item made in a window without the registration's check, as if its
// engine had started there and failed: it shows its fill colour and nothing
// else, whatever it is asked to do.
int runWindowChild(int argc, char *argv[])
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        QTextStream(stdout) << message << '\n';
    });
    QGuiApplication application(argc, argv);
    // Differs from the window's white, so any area the item leaves unpainted shows up in the grab.
    const QColor fill(32, 64, 96);
    QQuickWindow window;
    window.setColor(Qt::white);
    window.resize(320, 240);
    Korvo::MediaPlayer player(window.contentItem());
    player.setSize(QSizeF(320, 240));
    player.setFillColor(fill);
    // The engine did not start: the item has none.
    if (Korvo::MediaPlayerPrivate::get(&player)->engine())
        return 5;
    window.show();
    // Each failure has its own exit code: 5 for an engine that exists, 3 for a window never
    // exposed, 4 for a snapshot that returned a path, 2 for a wrong pixel.
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;

    const QString clip = qEnvironmentVariable("ORVELLA_ENGINE_START_CLIP");
    player.appendMedia(clip);
    // Playback is asked for both by playlist index and by source. A crash in any of these calls
    // reaches start() as an exit status other than NormalExit.
    player.play(0);
    player.play(clip);
    player.setVolume(40);
    player.setMuted(true);
    player.setTime(1000);
    player.setSubtitles(1);
    player.playback()->setRate(2.0);
    if (!player.video()->takeSnapshot().isEmpty())
        return 4;
    player.update();
    // Runs the event loop, so that the redraw and whatever the calls above queued happen before
    // the window is grabbed.
    QTest::qWait(500);

    // RGB32 has no transparency, so every pixel reads as opaque and can be compared exactly with
    // the opaque fill colour.
    const QImage grabbed = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < grabbed.height(); ++y) {
        for (int x = 0; x < grabbed.width(); ++x) {
            if (grabbed.pixelColor(x, y) != fill) {
                qDebug("%s at %d,%d", qPrintable(grabbed.pixelColor(x, y).name()), x, y);
                return 2;
            }
        }
    }
    qDebug("only the fill colour");
    return 0;
}

// The directory a loaded library was mapped from.
QString libraryDirectory(void *symbol)
{
    Dl_info info;
    // On failure dladdr() returns 0 and info must not be read. A symbol that was not found ends
    // here too, as an empty path.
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
    // Shared by the rows without plug-ins: the first one fills it, the next finds the copies
    // there.
    QTemporaryDir m_engineWithoutPlugins;
};

// The line only has to occur somewhere in the output, so the reason after "could not start: " may
// vary. The window row expects 0 despite the missing plug-ins, since that child skips the
// registration and must survive without an engine.
void tst_MediaPlayerStart::start_data()
{
    QTest::addColumn<bool>("pluginsPresent");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("line");

    QTest::addColumn<QString>("childKind");

    QTest::newRow("engine starts") << true << 0 << QStringLiteral("document loaded") << QStringLiteral("document");
    QTest::newRow("plug-ins missing") << false << 1
                                      << QStringLiteral("The media engine could not start: ")
                                      << QStringLiteral("document");
    QTest::newRow("plug-ins missing, item in a window")
        << false << 0 << QStringLiteral("only the fill colour") << QStringLiteral("window");
}

void tst_MediaPlayerStart::start()
{
    QFETCH(bool, pluginsPresent);
    QFETCH(int, exitCode);
    QFETCH(QString, line);
    QFETCH(QString, childKind);

    const QString clip = TestMedia::clip();
    QVERIFY(!clip.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), childKind);
    environment.insert(QStringLiteral("ORVELLA_ENGINE_START_CLIP"), clip);
    // Drawn in software: the OpenGL of the test's X server is no part of it.
    if (childKind == QLatin1String("window"))
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    if (!pluginsPresent) {
        // libVLC looks for its plug-ins beside its core library: copies of
        // the two libraries in a directory of their own find none.
        const QString directory = libraryDirectory(dlsym(RTLD_DEFAULT, "libvlc_new"));
        QVERIFY(!directory.isEmpty());
        for (const QString &name : {QStringLiteral("libvlc.so.5"), QStringLiteral("libvlccore.so.9")}) {
            const QString copy = m_engineWithoutPlugins.filePath(name);
            // QFile::copy() does not overwrite and returns false when the target exists, hence the
            // check for a copy from an earlier row.
            QVERIFY(QFile::exists(copy) || QFile::copy(QDir(directory).filePath(name), copy));
        }
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), m_engineWithoutPlugins.path());
        // An inherited value would lead the copied libraries to the installed plug-ins after all.
        environment.remove(QStringLiteral("VLC_PLUGIN_PATH"));
    }

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());

    // Checked first, because the exit code means something only after a normal exit.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == exitCode, qPrintable(output + QString::fromUtf8(child.readAllStandardError())));
    QVERIFY2(output.contains(line), qPrintable(output));
}

int main(int argc, char *argv[])
{
    // Decided before any application object exists: a process may have only one, and the children
    // create a QGuiApplication of their own.
    if (qEnvironmentVariable(childVariable) == QLatin1String("window"))
        return runWindowChild(argc, argv);
    if (qEnvironmentVariableIsSet(childVariable))
        return runChild(argc, argv);
    QCoreApplication application(argc, argv);
    tst_MediaPlayerStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediaplayerstart.moc"
