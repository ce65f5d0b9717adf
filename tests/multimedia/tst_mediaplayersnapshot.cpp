/*
 * Plays test clips, pauses them, calls takeSnapshot() and checks the PNG it saves: its path, size
 * and colours. initTestCase() moves the pictures folder into a temporary home before any player
 * exists, and init() deletes that folder before each row, so no row sees another's files. Playback
 * is asynchronous, so the rows that play something poll until the time advances. The video rows
 * then pause as well, so the picture checked is the picture saved.
 */
#include "enginemedia.h"
#include "enginetest.h"
#include "mediaplayer.h"
#include "video/videocontrol.h"
#include "mediaplayer_p.h"
#include "testmedia.h"
#include "testtext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

using TestText::list;
using TestText::text;

namespace {

// Takes the centre pixel of the frame on show, for example (160, 120) of a 320x240 frame. With no
// frame yet it returns an invalid colour instead of failing, so it can be polled while a seek is
// under way.
QColor shownColour(MediaPlayer &player)
{
    // The shared pointer keeps this frame alive during the conversion, even if the player moves on
    // to another.
    const QSharedPointer<Korvo::VideoFrame> frame = MediaPlayerPrivate::get(&player)->shownFrame();
    if (!frame)
        return QColor();
    QImage image;
    frame->toImage(&image, frame->format().size);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Hidden files count too, so a leftover whose name starts with a dot is noticed. A folder that
// does not exist gives an empty list, which nothingWithoutVideo() relies on.
QStringList folderContents(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class tst_MediaPlayerSnapshot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void savesThePictureOnShow_data();
    void savesThePictureOnShow();
    void turnedVideo_data();
    void turnedVideo();
    void nothingWithoutVideo_data();
    void nothingWithoutVideo();

private:
    // Lives as long as the test object, so the folder outlasts every row, and is deleted with its
    // contents at the end.
    QTemporaryDir m_home;
    QString m_pictures;
};

void tst_MediaPlayerSnapshot::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(m_home.isValid());
    // The user's pictures folder, in a home of our own.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // On Linux, QStandardPaths reads user-dirs.dirs from this directory. With an inherited value,
    // the pictures folder could still be the real one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    m_pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // init() deletes this folder recursively, so it must lie in the temporary home. A failure here
    // keeps QtTest from running init() and the rows at all.
    QVERIFY(m_pictures.startsWith(m_home.path()));
    QVERIFY(!EngineMedia::timeCodedClip().isEmpty());
    QVERIFY(!TestMedia::tone().isEmpty());
}

// removeRecursively() also returns true for a folder that does not exist, so this passes before
// the first row.
void tst_MediaPlayerSnapshot::init()
{
    // Each case starts without the folder: the snapshot makes it.
    QVERIFY(QDir(m_pictures).removeRecursively());
}

// The expected name holds the clip's base name and the position cut to whole seconds: 2500 ms
// gives 00-00-02 and 7200 ms gives 00-00-07. When that name is taken, counting starts at (2) and
// goes on to the first free number.
void tst_MediaPlayerSnapshot::savesThePictureOnShow_data()
{
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expectedName");

    QTest::newRow("at 2.5 s") << qint64(2500) << list({}) << text("time-coded-flipping-10s 00-00-02.png");
    QTest::newRow("at 7.2 s") << qint64(7200) << list({}) << text("time-coded-flipping-10s 00-00-07.png");
    QTest::newRow("name taken") << qint64(2500) << list({"time-coded-flipping-10s 00-00-02.png"})
                                << text("time-coded-flipping-10s 00-00-02 (2).png");
    QTest::newRow("two names taken")
        << qint64(2500) << list({"time-coded-flipping-10s 00-00-02.png", "time-coded-flipping-10s 00-00-02 (2).png"})
        << text("time-coded-flipping-10s 00-00-02 (3).png");
}

void tst_MediaPlayerSnapshot::savesThePictureOnShow()
{
    QFETCH(qint64, time);
    QFETCH(QStringList, existing);
    QFETCH(QString, expectedName);

    // The user's own files by those names are kept as they are.
    QVERIFY(QDir().mkpath(m_pictures));
    for (const QString &name : existing) {
        QFile file(QDir(m_pictures).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }

    MediaPlayer player;
    player.setMuted(true);
    player.play(EngineMedia::timeCodedClip());
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    // Paused once pictures flow, a seek shows the picture sought.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 300, 20000);
    player.pause();
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
    player.setTime(time);
    // The clip's colour depends on the whole second, by integer division: 2500 / 1000 is 2 and
    // 7200 / 1000 is 7.
    const QColor expected = EngineMedia::timeColour(int(time / 1000));
    // The seek takes effect later, so the frame itself is polled. Taking the snapshot before this
    // could save the picture from before the seek.
    QTRY_VERIFY2_WITH_TIMEOUT(EngineMedia::nearColour(shownColour(player), expected),
                              qPrintable(QStringLiteral("%1 at %2").arg(shownColour(player).name()).arg(player.time())),
                              20000);

    const QString path = player.video()->takeSnapshot();
    QCOMPARE(path, QDir::toNativeSeparators(QDir(m_pictures).filePath(expectedName)));

    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    // The video's own size, not the item's.
    QCOMPARE(picture.size(), QSize(320, 240));
    // Two opposite corners, 10 pixels in from the edges, and the centre must all have the colour
    // of that second.
    for (const QPoint &point : {QPoint(10, 10), QPoint(160, 120), QPoint(310, 230)})
        QVERIFY2(EngineMedia::nearColour(picture.pixelColor(point), expected),
                 qPrintable(picture.pixelColor(point).name()));

    // The same bytes as before show that the snapshot neither replaced nor appended to a file
    // already there.
    for (const QString &name : existing) {
        QFile file(QDir(m_pictures).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the user's own"));
    }
    // Nothing else is left behind.
    QCOMPARE(folderContents(m_pictures).size(), existing.size() + 1);
}

// A quarter turn swaps width and height, a half turn keeps them.
void tst_MediaPlayerSnapshot::turnedVideo_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QSize>("size");

    // Stored 640x360: saved as shown, upright.
    QTest::newRow("90") << 90 << QSize(360, 640);
    QTest::newRow("180") << 180 << QSize(640, 360);
    QTest::newRow("270") << 270 << QSize(360, 640);
}

// Nothing here makes the pictures folder after init() removed it, so a saved file also shows that
// takeSnapshot() creates it.
void tst_MediaPlayerSnapshot::turnedVideo()
{
    QFETCH(int, degrees);
    QFETCH(QSize, size);

    const QString clip = EngineMedia::turnedClip(degrees);
    QVERIFY(!clip.isEmpty());
    QImage reference;
    QVERIFY(reference.load(EngineMedia::pictureAsShown(clip)));

    MediaPlayer player;
    player.setMuted(true);
    player.play(clip);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 300 && player.video()->hasVideo(), 20000);
    player.pause();
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);

    const QString path = player.video()->takeSnapshot();
    QVERIFY(!path.isEmpty());
    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    QCOMPARE(picture.size(), size);
    // The red corner where ffmpeg shows it.
    const auto corners = [](const QRect &rect) {
        // Points 10 pixels inside the edges: a 360x640 picture has the rectangle (0, 0) to (359,
        // 639), which gives (10, 10) to (349, 629).
        const QRect inner = rect.adjusted(10, 10, -10, -10);
        return QVector<QPoint>{inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    };
    // Each list is computed from its own picture and runs clockwise from the top left, so equal
    // indexes mean the same corner even if the two sizes differ.
    const QVector<QPoint> seen = corners(picture.rect());
    const QVector<QPoint> wanted = corners(reference.rect());
    for (int index = 0; index < 4; ++index) {
        const QColor expected = reference.pixelColor(wanted.at(index));
        QVERIFY2(EngineMedia::nearColour(picture.pixelColor(seen.at(index)), expected, 40),
                 qPrintable(QStringLiteral("corner %1: %2, ffmpeg shows %3")
                                .arg(index)
                                .arg(picture.pixelColor(seen.at(index)).name(), expected.name())));
    }
}

void tst_MediaPlayerSnapshot::nothingWithoutVideo_data()
{
    QTest::addColumn<QString>("media");

    QTest::newRow("nothing loaded") << QString();
    QTest::newRow("sound only") << TestMedia::tone();
}

// An empty media name skips playback altogether. The other row waits until the sound has advanced,
// so the snapshot is asked of a player that is really playing.
void tst_MediaPlayerSnapshot::nothingWithoutVideo()
{
    QFETCH(QString, media);

    MediaPlayer player;
    player.setMuted(true);
    if (!media.isEmpty()) {
        player.play(media);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.time() > 300, 20000);
    }
    QCOMPARE(player.video()->takeSnapshot(), QString());
    QVERIFY(folderContents(m_pictures).isEmpty());
}

QTEST_MAIN(tst_MediaPlayerSnapshot)
#include "tst_mediaplayersnapshot.moc"
