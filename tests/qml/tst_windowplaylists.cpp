#include "documentfixture.h"
#include "localnetworktypes.h"
#include "streamserver.h"

#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Half a minute of sound titled "Song <name>": long enough never to end
// within a test.
QString song(const QString &name)
{
    return TestMedia::ensure(QStringLiteral("window-playlist-song-%1.ogg").arg(name.toLower()),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=330:duration=30"), QStringLiteral("-c:a"),
                              QStringLiteral("libvorbis"), QStringLiteral("-metadata"),
                              QStringLiteral("title=Song %1").arg(name)});
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// Playlists and streams in the real window with the real media item: a
// location typed into its dialog, playlist files by every road of opening,
// saving, shuffling, reordering and removing from the drawer.
class tst_WindowPlaylists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void openLocation_data();
    void openLocation();
    void playlistFileByEveryRoad_data();
    void playlistFileByEveryRoad();
    void savedAndOpenedAgain();
    void shuffleFromTheWindow();
    void reorderAndRemoveWhilePlaying();
    void lastPlaylistKeptOnlyWhenWanted();

private:
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    QStringList playlist() const { return eval(QStringLiteral("player.playlist")).toStringList(); }
    // The titles the open drawer's rows show, top to bottom.
    QStringList drawerTitles() const
    {
        return eval(QStringLiteral("(function() { var view = mediaPlayerPlaylistView, titles = [];"
                                   " for (var i = 0; i < view.count; ++i) {"
                                   " var row = view.itemAtIndex(i); titles.push(row ? row.title : '?') }"
                                   " return titles })()"))
            .toStringList();
    }
    QString source() const { return eval(QStringLiteral("player.source")).toString(); }
    // The path of the file that plays, whichever form the source has.
    QString playingFile() const
    {
        const QString text = source();
        return text.startsWith(QLatin1String("file:")) ? QUrl(text).toLocalFile() : text;
    }
    // Songs A, B, C... in the playlist, in order; the first playing, muted.
    void playSongs(int count);
    bool openDrawer();
    // A button in the drawer whose `property` reads `value`.
    QQuickItem *drawerButton(const char *property, const QString &value) const;
    void click(QQuickItem *item);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString settingsFile() const
    {
        return m_home.filePath(QStringLiteral(".config/Orvella/orvellaplayer.ini"));
    }

    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    StreamServer m_server;
    DocumentFixture m_document;
};

void tst_WindowPlaylists::initTestCase()
{
    DocumentFixture::installMessageHandler();
    QVERIFY(m_home.isValid() && m_folder.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".cache"))));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(m_server.isValid());
    QVERIFY(m_server.start());

    // The songs beside the playlist files, under names with a space and
    // letters beyond ASCII.
    const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    for (const QString &name : names) {
        QVERIFY(!song(name).isEmpty());
        const QString copy = m_folder.filePath(QString::fromUtf8("songs/%1 ü.ogg").arg(name));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QVERIFY(QFile::copy(song(name), copy));
    }
}

void tst_WindowPlaylists::init()
{
    QFile::remove(settingsFile());
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    eval(QStringLiteral("player.muted = true"));
}

void tst_WindowPlaylists::cleanup()
{
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_WindowPlaylists::playSongs(int count)
{
    QStringList urls;
    for (int index = 0; index < count; ++index)
        urls.append(QUrl::fromLocalFile(song(QString(QChar(QLatin1Char('A' + index))))).toString());
    eval(QStringLiteral("root.openMedia(%1)")
             .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact))));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playlist.length")).toInt(), count, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(playlist().constFirst(), QStringLiteral("Song A"), 20000);
}

bool tst_WindowPlaylists::openDrawer()
{
    eval(QStringLiteral("mediaPlayerPlaylistDrawer.open()"));
    return QTest::qWaitFor([this] { return eval(QStringLiteral("mediaPlayerPlaylistDrawer.position")).toReal() >= 1.0; })
        && QTest::qWaitFor([this] { return eval(QStringLiteral("mediaPlayerPlaylistView.activeFocus")).toBool(); });
}

QQuickItem *tst_WindowPlaylists::drawerButton(const char *property, const QString &value) const
{
    QObject *drawer = m_document.object(QStringLiteral("mediaPlayerPlaylistDrawer"));
    for (QQuickItem *item : drawer->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickAbstractButton") && item->isVisible()
            && QQmlProperty::read(item, QLatin1String(property)).toString() == value)
            return item;
    }
    return nullptr;
}

void tst_WindowPlaylists::click(QQuickItem *item)
{
    QVERIFY(item);
    // The pointer comes over it first, as a hand's does.
    QTest::mouseMove(m_document.window(), m_document.centreOf(item));
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(item));
}

void tst_WindowPlaylists::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(m_document.window(), key, modifiers);
}

void tst_WindowPlaylists::openLocation_data()
{
    QTest::addColumn<QString>("address");  // "%1" for the server's port
    QTest::addColumn<QString>("outcome");  // "plays", "live" or the notice's text

    QTest::newRow("clip") << QStringLiteral("http://127.0.0.1:%1/clip.mp4") << QStringLiteral("plays");
    QTest::newRow("clip after a wait") << QStringLiteral("http://127.0.0.1:%1/slow/clip.mp4") << QStringLiteral("plays");
    QTest::newRow("clip behind a password") << QStringLiteral("http://user:secret@127.0.0.1:%1/private/clip.mp4")
                                            << QStringLiteral("plays");
    QTest::newRow("HLS with an end") << QStringLiteral("http://127.0.0.1:%1/vod/index.m3u8") << QStringLiteral("plays");
    QTest::newRow("HLS without an end") << QStringLiteral("http://127.0.0.1:%1/live/index.m3u8")
                                        << QStringLiteral("live");
    QTest::newRow("not found") << QStringLiteral("http://127.0.0.1:%1/missing.mp4")
                               << QStringLiteral("Cannot play missing.mp4");
    QTest::newRow("not found, with a password") << QStringLiteral("http://user:secret@127.0.0.1:%1/gone.mp4")
                                                << QStringLiteral("Cannot play gone.mp4");
}

void tst_WindowPlaylists::openLocation()
{
    QFETCH(QString, address);
    QFETCH(QString, outcome);
    address = address.arg(m_server.serverPort());

    // Ctrl+L asks; the address is typed and Enter opens it.
    key(Qt::Key_L, Qt::ControlModifier);
    QTRY_VERIFY(eval(QStringLiteral("mediaPlayerOpenLocationDialog.opened")).toBool());
    for (const QChar character : address)
        QTest::keyClick(m_document.window(), character.toLatin1());
    QCOMPARE(eval(QStringLiteral("mediaPlayerOpenLocationDialog.text")).toString(), address);
    key(Qt::Key_Return);
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerOpenLocationDialog.visible")).toBool());

    bool buffered = false;
    const auto watch = [&] {
        buffered = buffered || eval(QStringLiteral("mediaPlayerBufferingIndicator.visible")).toBool();
        return true;
    };
    if (outcome.startsWith(QLatin1String("Cannot play"))) {
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerPlaybackNotice.visible")).toBool(), 20000);
        QCOMPARE(eval(QStringLiteral("mediaPlayerPlaybackNotice.text")).toString(), outcome);
        QCOMPARE(eval(QStringLiteral("player.playing")).toBool(), false);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(watch() && eval(QStringLiteral("player.playing")).toBool()
                                     && eval(QStringLiteral("player.time")).toLongLong() > 300,
                                 20000);
        QCOMPARE(playlist().size(), 1);
        QVERIFY(!eval(QStringLiteral("mediaPlayerPlaybackNotice.visible")).toBool());
        const bool live = outcome == QLatin1String("live");
        QTRY_COMPARE(eval(QStringLiteral("player.playback.live")).toBool(), live);
        // A live stream: its time, no seek bar.
        QCOMPARE(eval(QStringLiteral("mediaPlayerSeekBar.visible")).toBool(), !live);
        QCOMPARE(eval(QStringLiteral("mediaPlayerLiveStreamTime.visible")).toBool(), live);
        if (!live)
            QTRY_VERIFY(eval(QStringLiteral("player.duration")).toLongLong() > 0);
        // The server's wait is shown, after a moment.
        if (address.contains(QLatin1String("/slow/")))
            QVERIFY(buffered);
        // The address joins the recent files, without what keeps it private.
        QTRY_VERIFY(!eval(QStringLiteral("settings.history.recentFiles")).toStringList().isEmpty());
        QVERIFY(eval(QStringLiteral("settings.history.recentFiles[0]")).toString().startsWith(QLatin1String("http://")));
    }

    // No password reaches the log, the usage events or the settings file.
    m_document.unload();
    for (const QString &line : DocumentFixture::messages())
        QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
    const QByteArray stored = contents(settingsFile());
    QVERIFY2(!stored.contains("secret"), stored.constData());
}

void tst_WindowPlaylists::playlistFileByEveryRoad_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    // Relative entries resolve against the playlist's folder; the third is
    // absolute. A missing entry and the playlist itself are passed over.
    const QByteArray m3u = "#EXTM3U\r\n#EXTINF:30,First\r\nsongs/A \xc3\xbc.ogg\r\n"
                           "#EXTINF:30,Second\r\n./songs/B \xc3\xbc.ogg\r\nsongs/missing.ogg\r\n"
                           "%DIR%/songs/C \xc3\xbc.ogg\r\n%SELF%\r\n";
    const QByteArray pls = "\xef\xbb\xbf[playlist]\nFile1=songs/A \xc3\xbc.ogg\nTitle1=First\n"
                           "File2=songs/B%20%C3%BC.ogg\nFile3=%DIR%/songs/C \xc3\xbc.ogg\nNumberOfEntries=3\nVersion=2\n";
    const QByteArray xspf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
                            "<track><location>songs/A%20%C3%BC.ogg</location><title>First</title></track>\n"
                            "<track><location>songs/B%20%C3%BC.ogg</location></track>\n"
                            "<track><location>%URLDIR%/songs/C%20%C3%BC.ogg</location></track>\n"
                            "</trackList></playlist>\n";
    for (const char *road : {"open dialog", "add dialog", "drop", "hand-over"}) {
        QTest::addRow("%s, m3u", road) << QString::fromLatin1(road) << QStringLiteral("list one.m3u") << m3u;
        QTest::addRow("%s, pls", road) << QString::fromLatin1(road) << QStringLiteral("list two.pls") << pls;
        QTest::addRow("%s, xspf", road) << QString::fromLatin1(road) << QString::fromUtf8("list ä.xspf") << xspf;
    }
}

void tst_WindowPlaylists::playlistFileByEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    const QString path = m_folder.filePath(name);
    content.replace("%DIR%", m_folder.path().toUtf8());
    content.replace("%URLDIR%", QUrl::fromLocalFile(m_folder.path()).toEncoded());
    content.replace("%SELF%", name.toUtf8());
    QVERIFY(write(path, content));
    const QString url = QUrl::fromLocalFile(path).toString();
    const QString list = QStringLiteral("[%1]").arg(jsString(url));

    if (road == QLatin1String("open dialog"))
        eval(QStringLiteral("mediaPlayerFileDialogs.mediaChosen(%1)").arg(list));
    else if (road == QLatin1String("add dialog"))
        eval(QStringLiteral("mediaPlayerFileDialogs.playlistFilesChosen(%1)").arg(list));
    else if (road == QLatin1String("drop"))
        QVERIFY(m_document.drop({QUrl(url)}));
    else
        eval(QStringLiteral("root.openMedia(%1)").arg(list));  // what a second start hands over

    // Its entries, in order, under their own titles once read; what was
    // passed over named in the notice meanwhile.
    const QStringList titles{QStringLiteral("Song A"), QStringLiteral("Song B"), QStringLiteral("Song C")};
    QString notice;
    const auto watch = [&] {
        if (eval(QStringLiteral("mediaPlayerPlaybackNotice.visible")).toBool())
            notice = eval(QStringLiteral("mediaPlayerPlaybackNotice.text")).toString();
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(watch() && playlist() == titles, 20000);
    if (content.contains("missing.ogg"))
        QTRY_VERIFY(watch() && notice == QStringLiteral("Cannot play missing.ogg, %1").arg(name));
    else
        QVERIFY2(notice.isEmpty(), qPrintable(notice));
    QVERIFY(openDrawer());
    QCOMPARE(drawerTitles(), titles);
    QCOMPARE(eval(QStringLiteral("mediaPlayerPlaylistView.count")).toInt(), 3);
    // The rows are the item's model itself: a change of one entry is a
    // change of one row, never a list made anew.
    QObject *const view = m_document.object(QStringLiteral("mediaPlayerPlaylistView"));
    QVERIFY(view);
    QObject *const model = view->property("model").value<QObject *>();
    QVERIFY(qobject_cast<QAbstractItemModel *>(model));
    QCOMPARE(model, eval(QStringLiteral("player.playlistModel")).value<QObject *>());
    if (road == QLatin1String("add dialog")) {
        // Added, not played.
        QTest::qWait(500);
        QVERIFY(!eval(QStringLiteral("player.playing")).toBool());
        return;
    }
    // The first entry plays, and the drawer marks it.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QCOMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), 0);
    QCOMPARE(eval(QStringLiteral("mediaPlayerPlaylistDrawer.currentIndex")).toInt(), 0);
    QCOMPARE(playingFile(), m_folder.filePath(QString::fromUtf8("songs/A ü.ogg")));
}

void tst_WindowPlaylists::savedAndOpenedAgain()
{
    playSongs(3);
    QVERIFY(openDrawer());
    // The drawer's button asks where.
    QObject *flow = m_document.object(QStringLiteral("mediaPlayerSavePlaylistDialog"));
    QVERIFY(flow);
    QSignalSpy requested(flow, SIGNAL(saveRequested(QString)));
    QVERIFY(drawerButton("text", QStringLiteral("Save playlist...")));

    // Where the file dialog would say: the type is added.
    const QString target = m_folder.filePath(QStringLiteral("saved/mine"));
    QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
    eval(QStringLiteral("mediaPlayerSavePlaylistDialog.save(%1)").arg(jsString(QUrl::fromLocalFile(target).toString())));
    QCOMPARE(requested.count(), 1);
    const QByteArray saved = contents(target + QStringLiteral(".m3u8"));
    QVERIFY2(saved.startsWith("#EXTM3U\n#EXTINF:30,Song A\n"), saved.constData());
    QCOMPARE(eval(QStringLiteral("mediaPlayerSavePlaylistDialog.showing")).toBool(), false);

    // "Clear" empties the list; nothing plays.
    click(drawerButton("text", QStringLiteral("Clear")));
    QTRY_COMPARE(playlist(), QStringList());
    QTRY_COMPARE(source(), QString());
    QVERIFY(!eval(QStringLiteral("player.playing")).toBool());

    // Opened again: the same entries, in the same order, the same titles.
    eval(QStringLiteral("mediaPlayerFileDialogs.mediaChosen([%1])")
             .arg(jsString(QUrl::fromLocalFile(target + QStringLiteral(".m3u8")).toString())));
    QTRY_COMPARE_WITH_TIMEOUT(playlist(), (QStringList{QStringLiteral("Song A"), QStringLiteral("Song B"),
                                                       QStringLiteral("Song C")}),
                              20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QCOMPARE(playingFile(), song(QStringLiteral("A")));

    // A folder that cannot be written (or, for root, for whom every folder
    // can, a file size limit that stops the new text): the old file stays
    // whole, and the window says why.
    eval(QStringLiteral("player.removeMediaAt(2)"));
    QTRY_COMPARE(playlist().size(), 2);
    const bool root = geteuid() == 0;
    struct rlimit unlimited;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    if (root) {
        struct rlimit limited = unlimited;
        limited.rlim_cur = rlim_t(16);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    } else {
        QVERIFY(QFile::setPermissions(QFileInfo(target).absolutePath(), QFile::ReadOwner | QFile::ExeOwner));
    }
    eval(QStringLiteral("mediaPlayerSavePlaylistDialog.save(%1)").arg(jsString(QUrl::fromLocalFile(target).toString())));
    if (root)
        setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, previous);
    QTRY_VERIFY(eval(QStringLiteral("mediaPlayerSavePlaylistDialog.showing")).toBool());
    const QString error = eval(QStringLiteral("mediaPlayerSavePlaylistDialog.errorText")).toString();
    QVERIFY2(error.startsWith(QStringLiteral("The playlist could not be saved to %1")
                                  .arg(QDir::toNativeSeparators(target + QStringLiteral(".m3u8")))),
             qPrintable(error));
    QFile::setPermissions(QFileInfo(target).absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(contents(target + QStringLiteral(".m3u8")), saved);
}

void tst_WindowPlaylists::shuffleFromTheWindow()
{
    playSongs(4);
    eval(QStringLiteral("player.playbackMode = MediaPlayer.Loop"));
    QVERIFY(openDrawer());
    QQuickItem *shuffle = drawerButton("icon.name", QStringLiteral("shuffle"));
    click(shuffle);
    QTRY_VERIFY(eval(QStringLiteral("player.order.shuffle")).toBool());
    QVERIFY(shuffle->property("checked").toBool());
    QTRY_VERIFY(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Player/shuffle")).toBool());
    eval(QStringLiteral("mediaPlayerPlaylistDrawer.close()"));
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerPlaylistDrawer.visible")).toBool());

    // N goes on: every entry once a round; with repeat-all, rounds follow.
    const auto next = [this](Qt::Key key) {
        const QString before = source();
        this->key(key);
        return QTest::qWaitFor([&] { return source() != before && !source().isEmpty(); }, 20000);
    };
    QStringList played{source()};
    for (int step = 1; step < 12; ++step) {
        QVERIFY(next(Qt::Key_N));
        played.append(source());
    }
    for (int round = 0; round < 3; ++round) {
        QStringList entries = played.mid(round * 4, 4);
        entries.sort();
        entries.removeDuplicates();
        QVERIFY2(entries.size() == 4, qPrintable(played.join(QLatin1Char('\n'))));
    }
    // P walks back the order played.
    for (int step = 10; step >= 9; --step) {
        QVERIFY(next(Qt::Key_P));
        QCOMPARE(source(), played.at(step));
    }

    // Off: on in list order from the entry that plays.
    QVERIFY(openDrawer());
    click(shuffle);
    QTRY_VERIFY(!eval(QStringLiteral("player.order.shuffle")).toBool());
    eval(QStringLiteral("mediaPlayerPlaylistDrawer.close()"));
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerPlaylistDrawer.visible")).toBool());
    const int current = eval(QStringLiteral("player.playlistModel.currentIndex")).toInt();
    QVERIFY(next(Qt::Key_N));
    QCOMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), (current + 1) % 4);
    QTRY_VERIFY(!QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Player/shuffle")).toBool());
}

void tst_WindowPlaylists::reorderAndRemoveWhilePlaying()
{
    playSongs(4);
    eval(QStringLiteral("player.play(1)"));
    QTRY_COMPARE_WITH_TIMEOUT(playingFile(), song(QStringLiteral("B")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QVERIFY(openDrawer());
    QCOMPARE(eval(QStringLiteral("mediaPlayerPlaylistDrawer.currentIndex")).toInt(), 1);

    // The first Down selects the entry that plays; Ctrl+Down moves it twice,
    // and it plays on, marked where it went.
    key(Qt::Key_Down);
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    const QStringList moved{QStringLiteral("Song A"), QStringLiteral("Song C"), QStringLiteral("Song D"),
                            QStringLiteral("Song B")};
    QTRY_COMPARE(playlist(), moved);
    QCOMPARE(drawerTitles(), moved);
    QCOMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), 3);
    QCOMPARE(eval(QStringLiteral("mediaPlayerPlaylistDrawer.currentIndex")).toInt(), 3);
    QCOMPARE(playingFile(), song(QStringLiteral("B")));
    QVERIFY(eval(QStringLiteral("player.playing")).toBool());

    // Ctrl+Up once, then two others selected with Shift and removed: it
    // plays on.
    key(Qt::Key_Up, Qt::ControlModifier);
    QTRY_COMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), 2);
    key(Qt::Key_Up);
    key(Qt::Key_Up, Qt::ShiftModifier);
    key(Qt::Key_Delete);
    QTRY_COMPARE(playlist(), (QStringList{QStringLiteral("Song B"), QStringLiteral("Song D")}));
    QCOMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), 0);
    QCOMPARE(playingFile(), song(QStringLiteral("B")));
    QVERIFY(eval(QStringLiteral("player.playing")).toBool());

    // Removing the entry that plays plays the next one.
    key(Qt::Key_Up);
    key(Qt::Key_Delete);
    QTRY_COMPARE(playlist(), QStringList{QStringLiteral("Song D")});
    QTRY_COMPARE_WITH_TIMEOUT(playingFile(), song(QStringLiteral("D")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QCOMPARE(eval(QStringLiteral("mediaPlayerPlaylistDrawer.currentIndex")).toInt(), 0);
}

void tst_WindowPlaylists::lastPlaylistKeptOnlyWhenWanted()
{
    if (!eval(QStringLiteral("commandLine.sources")).toStringList().isEmpty())
        QSKIP("the test's own arguments are the window's command line: a start without files needs none");
    const QString kept = m_home.filePath(QStringLiteral(".config/Orvella/orvellaplayer.playlist.m3u8"));
    QFile::remove(kept);
    playSongs(3);
    eval(QStringLiteral("player.play(1)"));
    QTRY_COMPARE_WITH_TIMEOUT(playingFile(), song(QStringLiteral("B")), 20000);

    // The drawer's switch turns it on, and it is remembered.
    QVERIFY(openDrawer());
    click(drawerButton("text", QStringLiteral("Restore the last playlist")));
    QTRY_VERIFY(eval(QStringLiteral("settings.remembered.restoreLastPlaylist")).toBool());
    QTRY_VERIFY(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Player/restoreLastPlaylist")).toBool());
    QVERIFY(eval(QStringLiteral("mediaPlayerPlaylistDrawer.restoreLastPlaylist")).toBool());

    // Closed on the second entry, started again without files: all three,
    // the second current and paused.
    QVERIFY(QMetaObject::invokeMethod(m_document.root(), "close"));
    QTRY_VERIFY(QFile::exists(kept));
    QVERIFY(m_document.loadShown(true));
    const QStringList titles{QStringLiteral("Song A"), QStringLiteral("Song B"), QStringLiteral("Song C")};
    QTRY_COMPARE_WITH_TIMEOUT(playlist(), titles, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(playingFile(), song(QStringLiteral("B")), 20000);
    QCOMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), 1);
    QTest::qWait(500);
    QVERIFY(!eval(QStringLiteral("player.playing")).toBool());
    QTRY_VERIFY(m_document.controlsReady());

    // Turned off, the next close forgets it; the start after is empty.
    QVERIFY(openDrawer());
    click(drawerButton("text", QStringLiteral("Restore the last playlist")));
    QTRY_VERIFY(!eval(QStringLiteral("settings.remembered.restoreLastPlaylist")).toBool());
    QVERIFY(QMetaObject::invokeMethod(m_document.root(), "close"));
    QTRY_VERIFY(!QFile::exists(kept));
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    QTest::qWait(500);
    QCOMPARE(playlist(), QStringList());
}

QTEST_MAIN(tst_WindowPlaylists)

#include "tst_windowplaylists.moc"
