/*
 * Checks the start-up steps of ApplicationDelegate, partly in this process and partly in child
 * processes. Steps that depend on the environment, on standard output or on running before the
 * application object exists are left to the probe program, whose printed lines are compared; a
 * deliberately broken player shows the exit status of a failed start. The in-process tests share
 * the names and fonts that initTestCase() registers once, so that slot has to run first. The
 * settings test works on files of its own and counts the warnings that a temporary message handler
 * collects.
 */
#include "applicationconstants.h"
#include "applicationdelegate.h"
#include "smalldisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QFontDatabase>
#include <QtGui/QIcon>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

using Orvella::ApplicationConstants;
using Orvella::ApplicationDelegate;

namespace {

// Shared by all rows of the settings test, which empties it before the call it watches.
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

// Keeps the text of warnings only, and hands every message on to the handler it displaced, so the
// test log stays complete. Needs previousHandler, which the installing code fills from the return
// value of qInstallMessageHandler().
void collectWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg)
        warnings.append(message);
    previousHandler(type, context, message);
}

// A file that is missing or cannot be opened gives the same empty array as an empty file. The
// settings test relies on this: an empty expected copy also stands for "no copy was made".
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. The folder has to exist already, as QFile does not create it.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// QtTest runs the private slots in the order declared here, initTestCase() before the others. A
// slot ending in _data fills the table of rows for the slot of the same name, which then runs once
// per row. engineOf() stands outside the slots section, so it is not taken for a test.
class tst_ApplicationDelegate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void credentials();
    void attributes();
    void pluginPath_data();
    void pluginPath();
    void sceneGraphBackend_data();
    void sceneGraphBackend();
    void logLines();
    void fonts();
    void iconTheme_data();
    void iconTheme();
    void indonesianCatalogue();
    void showAndClose();
    void brokenWindowExitsWithOne();
    void settingsFileName();
    void unreadableSettingsFileKept_data();
    void unreadableSettingsFileKept();

private:
    static QQmlApplicationEngine *engineOf(ApplicationDelegate &delegate);
};

// Both calls change state of the whole process. fonts() counts font ids from 0, so no application
// font may be registered before this.
void tst_ApplicationDelegate::initTestCase()
{
    ApplicationDelegate::initializeCredentials();
    ApplicationDelegate::initializeFontDatabase();
}

// Finds the engine as a direct child of the delegate, whatever its object name. Null means that no
// engine exists, which is how the tests see that nothing was shown or that close() has removed it.
QQmlApplicationEngine *tst_ApplicationDelegate::engineOf(ApplicationDelegate &delegate)
{
    return delegate.findChild<QQmlApplicationEngine *>(QString(), Qt::FindDirectChildrenOnly);
}

void tst_ApplicationDelegate::credentials()
{
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Orvella Player"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Orvella Player"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("0.6.1"));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Orvella LLC"));
    QCOMPARE(QCoreApplication::organizationDomain(), ApplicationConstants::organizationDomain());
    QVERIFY(!ApplicationConstants::organizationDomain().isEmpty());
    // A slash would mean that a whole address, or one with a path, had been given where Qt expects
    // a bare domain.
    QVERIFY(!ApplicationConstants::organizationDomain().contains(QLatin1Char('/')));
}

void tst_ApplicationDelegate::attributes()
{
    // Set before the application object exists, hence in a process of its own.
    QProcess probe;
    probe.start(QStringLiteral(PROBE_PATH), {QStringLiteral("attributes")});
    // Also false where the probe could not be started, so a missing program fails here and not as
    // a puzzling empty output.
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.readAllStandardOutput(), QByteArray("high-dpi:1 no-help-button:1\n"));
}

void tst_ApplicationDelegate::pluginPath_data()
{
    QTest::addColumn<QString>("installDir");   // holds bin/ with the program
    QTest::addColumn<bool>("withPlugins");     // <installDir>/plugins/vlc exists
    QTest::addColumn<QByteArray>("inherited"); // VLC_PLUGIN_PATH given by the parent
    QTest::addColumn<QString>("expected");     // "unset", the inherited value, or "plugins"

    QTest::newRow("plugins beside the program") << "Player" << true << QByteArray() << "plugins";
    QTest::newRow("path with spaces") << "My Apps/Orvella Player" << true << QByteArray() << "plugins";
    // With a plug-in folder present the inherited value must lose; the last row has no such folder
    // and the same value must survive.
    QTest::newRow("inherited value is replaced") << "Player" << true << QByteArray("/elsewhere") << "plugins";
    // An expected value other than "plugins" is the probe's whole output, compared literally:
    // "unset" here, "set:/elsewhere" in the next row.
    QTest::newRow("no plugins: nothing set") << "Player" << false << QByteArray() << "unset";
    QTest::newRow("no plugins: inherited value kept") << "My Apps/Player" << false
                                                      << QByteArray("/elsewhere") << "set:/elsewhere";
}

void tst_ApplicationDelegate::pluginPath()
{
    QFETCH(QString, installDir);
    QFETCH(bool, withPlugins);
    QFETCH(QByteArray, inherited);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString install = root.filePath(installDir);
    QVERIFY(QDir().mkpath(install + QStringLiteral("/bin")));
    if (withPlugins)
        QVERIFY(QDir().mkpath(install + QStringLiteral("/plugins/vlc")));
    // The probe is copied into the made-up installation because the expected folder lies beside
    // the program's own: <install>/bin/probe has to find <install>/plugins/vlc. QFile::copy()
    // takes the permissions along, so the copy can be run.
    const QString program = install + QStringLiteral("/bin/probe");
    QVERIFY(QFile::copy(QStringLiteral(PROBE_PATH), program));

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A value set in the shell that runs the tests would otherwise turn "unset" into "set:...".
    env.remove(QStringLiteral("VLC_PLUGIN_PATH"));
    if (!inherited.isEmpty())
        env.insert(QStringLiteral("VLC_PLUGIN_PATH"), QString::fromUtf8(inherited));
    probe.setProcessEnvironment(env);
    probe.start(program, {QStringLiteral("env")});
    QVERIFY(probe.waitForFinished(30000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();

    if (expected == QLatin1String("plugins")) {
        // Resolves symbolic links, since the temporary directory may itself be reached through
        // one; the probe has to print the resolved path as well.
        const QString plugins = QDir(install + QStringLiteral("/plugins/vlc")).canonicalPath();
        // The engine splits the variable on the path separator and never
        // unescapes, so the path must stand exactly as it is on disk.
        QCOMPARE(output, QStringLiteral("set:") + plugins);
        QVERIFY(!output.contains(QLatin1Char('\\')));
    } else {
        QCOMPARE(output, expected);
    }
}

void tst_ApplicationDelegate::sceneGraphBackend_data()
{
    QTest::addColumn<QString>("variable"); // set for the probe as NAME=value
    QTest::addColumn<QString>("expected"); // as QQuickWindow::sceneGraphBackend() gives it

    // Qt's own default (OpenGL) reads as empty.
    QTest::newRow("X display without direct rendering") << QString() << "software";
    QTest::newRow("software asked for") << "QT_QUICK_BACKEND=software" << "software";
    QTest::newRow("OpenGL asked for") << "QT_QUICK_BACKEND=opengl" << "";
    QTest::newRow("not an X display") << "QT_QPA_PLATFORM=offscreen" << "";
}

void tst_ApplicationDelegate::sceneGraphBackend()
{
    QFETCH(QString, variable);
    QFETCH(QString, expected);

    // The test display is a virtual X server; one with direct rendering
    // (DRI2 or DRI3) keeps OpenGL, and the first row does not apply there.
    QProcess xdpyinfo;
    // Asked in every row, so xdpyinfo has to be installed even for the rows that ignore its
    // answer.
    xdpyinfo.start(QStringLiteral("xdpyinfo"), {QStringLiteral("-queryExtensions")});
    QVERIFY(xdpyinfo.waitForFinished(30000));
    if (variable.isEmpty() && xdpyinfo.readAllStandardOutput().contains("DRI"))
        QSKIP("The test display offers direct rendering");

    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each of these could settle the drawing method before the display is looked at.
    // LIBGL_ALWAYS_SOFTWARE=1, for instance, makes Platform::openGLDrawsOnTheCpu() return true
    // without asking the X server.
    for (const char *name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "LIBGL_ALWAYS_SOFTWARE"})
        env.remove(QString::fromLatin1(name));
    // "QT_QUICK_BACKEND=software" is split into the name before the first equals sign and
    // everything after it. The first row has no variable and leaves the choice to the display.
    // This comes after the removal above, which would otherwise drop the row's own setting.
    if (!variable.isEmpty())
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(PROBE_PATH), {QStringLiteral("backend")});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(), QStringLiteral("backend:") + expected);
}

void tst_ApplicationDelegate::logLines()
{
    QProcess probe;
    probe.start(QStringLiteral(PROBE_PATH), {QStringLiteral("log")});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    // Standard error stays empty even for the warning and the critical message: all types go to
    // standard output.
    QCOMPARE(probe.readAllStandardError(), QByteArray());
    // Bare text, one end of line per message, whatever its type.
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()),
             QStringLiteral("[SU]: temporary file path is \"/tmp/x\"\n"
                            "first line\nsecond line\n"
                            "Grüße ✓\n"
                            "critical\n"));
}

void tst_ApplicationDelegate::fonts()
{
    // Registered in order, so the first twelve application fonts are ours.
    for (int id = 0; id < 12; ++id)
        QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Roboto")});
    // Ids 0 to 11 are taken by the twelve fonts, so 12 is the first unknown one. Adding a font to
    // the program means raising both numbers.
    QVERIFY(QFontDatabase::applicationFontFamilies(12).isEmpty());

    QFontDatabase database;
    QVERIFY(database.families().contains(QStringLiteral("Roboto")));
    // All the files share one family name, so a font that is missing or registered twice shows
    // only in the styles. The style is passed as the failure message to name the one not found.
    for (const char *style : {"Thin", "Light", "Regular", "Medium", "Bold", "Black",
                              "Thin Italic", "Italic", "Black Italic"})
        QVERIFY2(database.styles(QStringLiteral("Roboto")).contains(QLatin1String(style)), style);
}

void tst_ApplicationDelegate::iconTheme_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");

    for (const char *name : {"more_vert", "vertical_align_bottom", "add", "format_list_bulleted",
                             "cached", "skip_previous", "fast_rewind", "fast_forward", "skip_next",
                             "play_arrow", "pause", "volume_off", "volume_mute", "volume_down",
                             "volume_up", "subtitles", "settings", "fullscreen", "fullscreen_exit",
                             "close", "radio_button_checked", "radio_button_unchecked",
                             "help_outline", "feedback", "keyboard", "shuffle"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // The counter-example: without it a lookup that accepts any name would pass.
    QTest::newRow("unknown name") << QStringLiteral("no_such_icon") << false;
}

void tst_ApplicationDelegate::iconTheme()
{
    QFETCH(QString, name);
    QFETCH(bool, found);

    ApplicationDelegate delegate;
    QCOMPARE(QIcon::themeName(), QStringLiteral("MaterialIcons"));
    QVERIFY(QIcon::themeSearchPaths().endsWith(QStringLiteral(":/resources/icons")));
    QCOMPARE(QFile::exists(QStringLiteral(":/resources/icons/MaterialIcons/rounded/%1.svg").arg(name)),
             found);

    const QIcon icon = QIcon::fromTheme(name);
    QCOMPARE(icon.isNull(), !found);
    if (found) {
        // Scalable: drawn at any size from the one SVG.
        const QImage image = icon.pixmap(48, 48).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        // An icon that is found but fails to draw can still give a fully transparent image of the
        // right size. The scan stops at the first pixel that is not fully transparent.
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x)
                painted = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(painted);
    }
}

void tst_ApplicationDelegate::indonesianCatalogue()
{
    QTranslator translator;
    QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                            QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
    // load() falls back to shorter file names when the exact one is missing, so success alone does
    // not tell which catalogue was taken.
    QCOMPARE(translator.filePath(), QStringLiteral(":/resources/l10n/orvellaplayer_id.qm"));
}

void tst_ApplicationDelegate::showAndClose()
{
    // close() without an earlier show() must be harmless and must not create an engine.
    ApplicationDelegate neverShown;
    neverShown.close();
    QVERIFY(!engineOf(neverShown));

    ApplicationDelegate delegate;
    QVERIFY(delegate.show());
    QQmlApplicationEngine *engine = engineOf(delegate);
    QVERIFY(engine);
    QVERIFY(engine->importPathList().contains(QStringLiteral("qrc:/lib")));
    QCOMPARE(engine->rootObjects().size(), 1);
    // Turns null when the window is deleted, which makes the check after close() possible without
    // touching a dangling pointer.
    QPointer<QObject> window = engine->rootObjects().first();
    QCOMPARE(window->property("title").toString(), QStringLiteral("Orvella Player"));

    // A second show() leaves the loaded window alone.
    QVERIFY(!delegate.show());
    QCOMPARE(engineOf(delegate), engine);
    QCOMPARE(engine->rootObjects().size(), 1);
    QVERIFY(window);

    delegate.close();
    // The test runs no event loop between close() and these checks, so both the engine and its
    // window have to be gone when close() returns.
    QVERIFY(!engineOf(delegate));
    QVERIFY(!window);

    // ... and after close() a fresh window comes up.
    QVERIFY(delegate.show());
    QVERIFY(engineOf(delegate));
    QCOMPARE(engineOf(delegate)->rootObjects().size(), 1);
}

void tst_ApplicationDelegate::brokenWindowExitsWithOne()
{
    QProcess player;
    player.start(QStringLiteral(BROKEN_PLAYER_PATH), QStringList());
    QVERIFY(player.waitForFinished(60000));
    // Checked before the exit code, which means something only when the process ended by itself
    // and did not crash.
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), 1);
    // The QML engine's complaint reaches standard output as a bare line.
    const QString output = QString::fromUtf8(player.readAllStandardOutput());
    QVERIFY2(output.contains(QLatin1String("NoSuchType is not a type")), qPrintable(output));
    QVERIFY2(!output.contains(QLatin1String("Warning:")), qPrintable(output));
}

void tst_ApplicationDelegate::settingsFileName()
{
    // Where the window's document keeps its settings.
    QCOMPARE(ApplicationDelegate::settingsFileName(),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                 + QStringLiteral("/Orvella/orvellaplayer.ini"));
}

void tst_ApplicationDelegate::unreadableSettingsFileKept_data()
{
    QTest::addColumn<QString>("state");       // "file", "folder" or "none"
    QTest::addColumn<QByteArray>("stored");   // the file's bytes
    QTest::addColumn<QString>("disk");        // "", "full" or "read-only"
    QTest::addColumn<QByteArray>("olderCopy"); // a ".broken" from before, if any
    QTest::addColumn<bool>("copied");         // kept as ".broken"
    QTest::addColumn<int>("warned");          // lines in the log
    // What the settings file holds afterwards, where it reads.
    QTest::addColumn<QVariant>("restoreLastPlaylist");

    const QByteArray good = "[Player]\nrestoreLastPlaylist=true\nvolume=40\n\n[User]\nuuid=1234\n";
    // What QSettings reads of it, and what it does not: a line without a
    // value, a section that does not end.
    const QByteArray invalid = "[Player]\nrestoreLastPlaylist=true\nvolume=40\nnot a setting\n[User\nuuid=1234\n";
    // The length is given because the first byte is zero: taken as a C string, the literal would
    // be empty.
    QByteArray garbage("\x00\x01\xff\xfe[\x7f", 6);
    // A fixed sequence, so each run tests the same bytes: 11, 48, 85 and so on. As 37 is odd, 256
    // steps go through every byte value once, and 2048 steps do so eight times.
    for (int i = 0; i < 2048; ++i)
        garbage += char((i * 37 + 11) % 256);
    const QVariant none;
    // A string and not a bool, because QSettings gives back INI values as text. The invalid
    // variant above stands for a key that is absent.
    const QVariant on(QStringLiteral("true"));

    QTest::newRow("good") << "file" << good << "" << QByteArray() << false << 0 << on;
    QTest::newRow("missing") << "none" << QByteArray() << "" << QByteArray() << false << 0 << none;
    QTest::newRow("folder") << "folder" << QByteArray() << "" << QByteArray() << false << 1 << none;
    QTest::newRow("invalid INI") << "file" << invalid << "" << QByteArray() << true << 1 << on;
    QTest::newRow("binary garbage") << "file" << garbage << "" << QByteArray() << true << 1 << none;
    QTest::newRow("older copy replaced") << "file" << invalid << "" << QByteArray("older") << true << 1 << on;
    QTest::newRow("good on a full disk") << "file" << good << "full" << QByteArray() << false << 0 << on;
    // No copy can be made here, so the older one has to survive along with the settings file, and
    // the one warning is still due.
    QTest::newRow("invalid INI on a full disk") << "file" << invalid << "full" << QByteArray("older") << false << 1 << on;
    QTest::newRow("invalid INI on a read-only disk") << "file" << invalid << "read-only" << QByteArray("older") << false << 1
                                                     << on;
}

void tst_ApplicationDelegate::unreadableSettingsFileKept()
{
    QFETCH(QString, state);
    QFETCH(QByteArray, stored);
    QFETCH(QString, disk);
    QFETCH(QByteArray, olderCopy);
    QFETCH(bool, copied);
    QFETCH(int, warned);
    QFETCH(QVariant, restoreLastPlaylist);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Stays null in the rows without a special disk, which then use the plain temporary folder.
    // Being scoped, the disk is released at each of the early returns below.
    QScopedPointer<SmallDisk> smallDisk;
    if (!disk.isEmpty()) {
        smallDisk.reset(new SmallDisk(64 * 1024));
        // Where such a disk cannot be mounted the row is skipped, not failed.
        if (!smallDisk->isMounted())
            QSKIP(qPrintable(smallDisk->error()));
    }
    const QString base = smallDisk ? smallDisk->path() : folder.path();
    const QString fileName = base + QStringLiteral("/Orvella/orvellaplayer.ini");
    const QString broken = fileName + QStringLiteral(".broken");
    QVERIFY(QDir().mkpath(QFileInfo(fileName).absolutePath()));
    if (state == QLatin1String("file"))
        QVERIFY(write(fileName, stored));
    if (state == QLatin1String("folder")) {
        // A folder takes the settings file's own name, with a file inside that must come through
        // untouched.
        QVERIFY(QDir().mkpath(fileName));
        QVERIFY(write(fileName + QStringLiteral("/the user's"), "kept"));
    }
    if (!olderCopy.isEmpty())
        QVERIFY(write(broken, olderCopy));
    // Filling or locking the disk comes last, because the settings file and the older copy could
    // not be written afterwards.
    if (disk == QLatin1String("full"))
        QVERIFY(smallDisk->fill());
    if (disk == QLatin1String("read-only"))
        QVERIFY(smallDisk->makeReadOnly());

    warnings.clear();
    // Installed around this one call, so that the count below holds its warnings and no others.
    previousHandler = qInstallMessageHandler(collectWarning);
    ApplicationDelegate::initializeSettingsFile(fileName);
    qInstallMessageHandler(previousHandler);

    QCOMPARE(warnings.size(), warned);
    if (copied) {
        QCOMPARE(contents(broken), stored);
        // constFirst() needs a list that is not empty: each row that expects a copy also expects
        // one warning, and the count has just been checked.
        QVERIFY2(warnings.constFirst().contains(QDir::toNativeSeparators(broken)), qPrintable(warnings.constFirst()));
    } else {
        // Covers two cases: with an older copy, it must be unchanged; without one, the empty
        // result agrees with a file that was never made.
        QCOMPARE(contents(broken), olderCopy);
    }

    if (state == QLatin1String("folder")) {
        QVERIFY(QFileInfo(fileName).isDir());
        QCOMPARE(contents(fileName + QStringLiteral("/the user's")), QByteArray("kept"));
        QVERIFY(!QFile::exists(broken));
        return;
    }
    if (state == QLatin1String("none")) {
        // A missing settings file is no fault, and none may be created for it.
        QVERIFY(!QFile::exists(fileName));
        return;
    }
    if (!copied) {
        // Left as it was: it is read as it was, or not written over.
        QCOMPARE(contents(fileName), stored);
        // Only the rows that expect a copy go further, so restoreLastPlaylist is compared for
        // those alone.
        return;
    }
    // Written afresh with what could be read, and read whole now.
    QSettings settings(fileName, QSettings::IniFormat);
    // QSettings parses the sections of an INI file as they are needed. Listing all keys makes it
    // parse each one, so that status() reports an error in any of them.
    settings.allKeys();
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.value(QStringLiteral("Player/restoreLastPlaylist")), restoreLastPlaylist);
    // Skipped for the binary garbage, from which no setting is expected. In the invalid INI rows
    // the volume stands before the first bad line and has to be rescued too.
    if (restoreLastPlaylist.isValid())
        QCOMPARE(settings.value(QStringLiteral("Player/volume")), QVariant(QStringLiteral("40")));
}

// Creates the application object before any slot runs. The in-process tests need it for fonts,
// icons and QML, and it is also why attributes() has to use the probe.
QTEST_MAIN(tst_ApplicationDelegate)
#include "tst_applicationdelegate.moc"
