#include "history/lastplaylist.h"
#include "mediaplayer.h"
#include "smalldisk.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopedPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

using Korvo::LastPlaylist;
using Korvo::MediaPlayer;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// The playlist kept beside the settings file: what stays of it when the
// settings cannot be read or the disk takes nothing more.
class tst_LastPlaylist : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keptThroughUnreadableSettings_data();
    void keptThroughUnreadableSettings();
};

void tst_LastPlaylist::keptThroughUnreadableSettings_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty for a folder in its place
    QTest::addColumn<QString>("disk");        // "", "full" or "read-only"
    QTest::addColumn<QString>("operation");   // "clear", "save empty" or "save"
    QTest::addColumn<bool>("kept");           // the kept playlist as it was

    const QByteArray good = "[Player]\nrestoreLastPlaylist=false\nlastPlaylistEntry=1\n";
    const QByteArray invalid = "[Player]\nrestoreLastPlaylist=false\nnot a setting\n";
    const QByteArray garbage("\x01\xff[\x00\xfe\n\x80\x81\n", 9);

    // What a readable file lets go of.
    QTest::newRow("readable, cleared") << good << "" << "clear" << false;
    QTest::newRow("readable, emptied") << good << "" << "save empty" << false;
    QTest::newRow("invalid INI, cleared") << invalid << "" << "clear" << true;
    QTest::newRow("invalid INI, emptied") << invalid << "" << "save empty" << true;
    QTest::newRow("invalid INI, saved") << invalid << "" << "save" << true;
    QTest::newRow("binary garbage, cleared") << garbage << "" << "clear" << true;
    QTest::newRow("folder, cleared") << QByteArray() << "" << "clear" << true;
    QTest::newRow("folder, saved") << QByteArray() << "" << "save" << true;
    QTest::newRow("full disk, saved") << good << "full" << "save" << true;
    QTest::newRow("read-only disk, cleared") << good << "read-only" << "clear" << true;
    QTest::newRow("read-only disk, saved") << good << "read-only" << "save" << true;
}

void tst_LastPlaylist::keptThroughUnreadableSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, disk);
    QFETCH(QString, operation);
    QFETCH(bool, kept);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QScopedPointer<SmallDisk> smallDisk;
    if (!disk.isEmpty()) {
        smallDisk.reset(new SmallDisk(64 * 1024));
        if (!smallDisk->isMounted())
            QSKIP(qPrintable(smallDisk->error()));
    }
    const QString fileName = (smallDisk ? smallDisk->path() : folder.path()) + QStringLiteral("/orvellaplayer.ini");
    LastPlaylist last;
    last.setFileName(fileName);
    const QByteArray playlist = "#EXTM3U\n#EXTINF:2,Kept\n/media/kept.ogg\n";
    QVERIFY(write(last.playlistFileName(), playlist));
    if (settings.isEmpty()) {
        QVERIFY(QDir().mkpath(fileName));
        QVERIFY(write(fileName + QStringLiteral("/the user's"), "kept"));
    } else {
        QVERIFY(write(fileName, settings));
    }

    MediaPlayer player;
    player.setMuted(true);
    if (operation == QLatin1String("save")) {
        player.appendMedia(QUrl::fromLocalFile(TestMedia::tone()).toString());
        QTRY_COMPARE_WITH_TIMEOUT(player.playlist().size(), 1, 15000);
    }
    if (disk == QLatin1String("full"))
        QVERIFY(smallDisk->fill());
    if (disk == QLatin1String("read-only"))
        QVERIFY(smallDisk->makeReadOnly());

    if (operation == QLatin1String("clear"))
        last.clear();
    else
        QCOMPARE(last.save(&player), !kept);

    if (kept) {
        QCOMPARE(contents(last.playlistFileName()), playlist);
        QVERIFY(last.isKept());
    } else {
        QVERIFY(!QFile::exists(last.playlistFileName()));
    }
    // The settings file is as it was where it could not be written.
    if (settings.isEmpty())
        QCOMPARE(contents(fileName + QStringLiteral("/the user's")), QByteArray("kept"));
    else if (kept)
        QCOMPARE(contents(fileName), settings);
}

QTEST_MAIN(tst_LastPlaylist)
#include "tst_lastplaylist.moc"
