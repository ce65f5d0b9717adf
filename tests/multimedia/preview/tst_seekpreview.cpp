/*
 * Asks a SeekPreview for pictures at positions in real clips and checks time, colour, shape and
 * orientation of what comes back. Pictures arrive later through the event loop, so most tests set
 * a source, then a position, and poll until the picture fits or 20 seconds pass. The time-coded
 * clip is fetched once before the tests and only read by them. The later tests cover refused
 * buffers, a main player running alongside, and previews destroyed in the middle of their work.
 */
#include "enginemedia.h"
#include "enginetest.h"
#include "mediaplayer.h"
#include "preview/seekpreview.h"
#include "preview/seekpreview_p.h"
#include "testmedia.h"

#include <QtCore/QProcess>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using Korvo::MediaPlayer;
using Korvo::SeekPreview;

namespace {

// A preview without a picture gives an invalid colour, so the failure messages can call this at
// any time.
QColor centreColour(const QImage &picture)
{
    if (picture.isNull())
        return QColor();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

// Time and colour must agree: 2500 ms counts as second 2 only if the centre has the colour of
// second 2. The check for a negative time is needed, since -1 / 1000 is 0 in C++ and "no picture"
// would pass as second 0.
bool shows(const SeekPreview &preview, int second)
{
    return preview.pictureTime() >= 0 && preview.pictureTime() / 1000 == second
        && EngineMedia::nearColour(centreColour(preview.picture()), EngineMedia::timeColour(second));
}

// The streams the sound server plays right now.
int countSoundStreams()
{
    // Streams of every program on the sound server are counted, not just this one's, so other
    // sound playing during the test changes the result.
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                          QStringLiteral("sink-inputs")});
    // A missing or failing pactl gives -1, which can't be mistaken for a count of streams.
    if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
        return -1;
    const QByteArray output = pactl.readAllStandardOutput().trimmed();
    // One stream a line: after trimming, two lines hold one line break and count as 2. Empty
    // output needs its own case, or it would count as 1.
    return output.isEmpty() ? 0 : output.count('\n') + 1;
}

} // namespace

class tst_SeekPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void pictureOfTheTime_data();
    void pictureOfTheTime();
    void nothingUntilAsked();
    void newSourceLetsThePlayerGo();
    void turnedVideo_data();
    void turnedVideo();
    void transportStreamShape_data();
    void transportStreamShape();
    void sizeThatCannotBeMade();
    void mainPlaybackUndisturbed();
    void goesWithItsPlayerAnyTime_data();
    void goesWithItsPlayerAnyTime();

private:
    QString m_clip;
};

void tst_SeekPreview::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = EngineMedia::timeCodedClip();
    // A failure here makes Qt Test skip the tests, which all rely on this clip or on the engine
    // behind it.
    QVERIFY(!m_clip.isEmpty());
}

void tst_SeekPreview::pictureOfTheTime_data()
{
    QTest::addColumn<QList<qint64>>("positions");
    // The second belongs to the last position of the row: 7200 then 1200 expects 1200 / 1000 = 1.
    QTest::addColumn<int>("second");

    QTest::newRow("one position") << QList<qint64>{2500} << 2;
    QTest::newRow("the start") << QList<qint64>{0} << 0;
    QTest::newRow("near the end") << QList<qint64>{9600} << 9;
    QTest::newRow("back again") << QList<qint64>{7200, 1200} << 1;
    QList<qint64> sweep;
    // 33 positions, 0 to 8000 in steps of 250, so the sweep ends in second 8.
    for (qint64 position = 0; position <= 8000; position += 250)
        sweep.append(position);
    QTest::newRow("a sweep along the bar") << sweep << 8;
    QTest::newRow("as a local file URL") << QList<qint64>{4100} << 4;
}

void tst_SeekPreview::pictureOfTheTime()
{
    QFETCH(QList<qint64>, positions);
    QFETCH(int, second);

    SeekPreview preview;
    // The picture must fit into this 16:9 box and keep its shape. The expected 144x108 is 4:3 at
    // full height: 108 * 4 / 3 = 144.
    preview.setMaximumPictureSize(QSize(192, 108));
    // The first time it tells is where it started, with that time's picture:
    // never the media's very first, shown before the engine got there.
    QString first;
    // Connected before the source is set, so no change is missed. Changes without a time are
    // passed over; the first with one fixes the verdict, and later pictures can't alter it.
    connect(&preview, &SeekPreview::pictureChanged, this, [&] {
        if (first.isEmpty() && preview.pictureTime() >= 0 && !shows(preview, int(preview.pictureTime() / 1000)))
            first = QStringLiteral("%1 at %2").arg(centreColour(preview.picture()).name()).arg(preview.pictureTime());
        else if (first.isEmpty() && preview.pictureTime() >= 0)
            first = QStringLiteral("right");
    });
    // The row's name picks the way the source is given, so the word URL in it matters.
    if (QByteArray(QTest::currentDataTag()).contains("URL"))
        preview.setSource(QUrl::fromLocalFile(m_clip).toString());
    else
        preview.setSource(m_clip);
    for (const qint64 position : positions) {
        preview.setPosition(position);
        // The pointer moves on before the picture comes.
        QCoreApplication::processEvents();
    }
    // Pictures of earlier positions may come first; polling goes on until the last one asked for
    // is shown.
    QTRY_VERIFY2_WITH_TIMEOUT(shows(preview, second),
                              qPrintable(QStringLiteral("%1 at %2").arg(centreColour(preview.picture()).name())
                                             .arg(preview.pictureTime())),
                              20000);
    // Small, in the video's shape.
    QCOMPARE(preview.picture().size(), QSize(144, 108));
    QCOMPARE(first, QStringLiteral("right"));
}

void tst_SeekPreview::nothingUntilAsked()
{
    SeekPreview preview;
    QSignalSpy pictures(&preview, &SeekPreview::pictureChanged);
    preview.setSource(m_clip);
    // Nothing can be waited for when nothing should happen, so the test allows half a second for a
    // stray picture. The count of 0 also means that setting a source does not signal a change.
    QTest::qWait(500);
    QCOMPARE(pictures.count(), 0);
    QCOMPARE(preview.pictureTime(), qint64(-1));
    QVERIFY(preview.picture().isNull());

    // Nothing to show without a source, however often asked.
    SeekPreview empty;
    // The second request matters too: the first must not leave something behind that makes a later
    // one answer.
    empty.setPosition(1000);
    empty.setPosition(2000);
    QTest::qWait(300);
    QCOMPARE(empty.pictureTime(), qint64(-1));
}

void tst_SeekPreview::newSourceLetsThePlayerGo()
{
    SeekPreview preview;
    preview.setSource(m_clip);
    preview.setPosition(3300);
    QTRY_VERIFY_WITH_TIMEOUT(shows(preview, 3), 20000);

    // Another media: the old picture goes at once, the new one comes on
    // the next request.
    const QString other = TestMedia::clip();
    preview.setSource(other);
    // Read straight after the call, with no events processed in between, so setSource() itself has
    // to drop the old picture.
    QCOMPARE(preview.pictureTime(), qint64(-1));
    QVERIFY(preview.picture().isNull());
    preview.setPosition(1000);
    QTRY_VERIFY_WITH_TIMEOUT(preview.pictureTime() >= 0, 20000);
    // No maximum size was set in this test, so this also holds the default one to 144x108.
    QCOMPARE(preview.picture().size(), QSize(144, 108));

    // An empty source clears the picture at once, too.
    preview.setSource(QString());
    QCOMPARE(preview.pictureTime(), qint64(-1));
}

void tst_SeekPreview::turnedVideo_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QSize>("size");

    // 640x360 as stored; turned a quarter, 360x640 as shown.
    QTest::newRow("90") << 90 << QSize(60, 108);
    // A half turn keeps 640x360, which fills 192x108 exactly. A quarter turn gives a width of 108
    // * 360 / 640 = 60.75, for which 60 is expected: the fraction is dropped, not rounded.
    QTest::newRow("180") << 180 << QSize(192, 108);
    QTest::newRow("270") << 270 << QSize(60, 108);
}

void tst_SeekPreview::turnedVideo()
{
    QFETCH(int, degrees);
    QFETCH(QSize, size);

    const QString clip = EngineMedia::turnedClip(degrees);
    QVERIFY(!clip.isEmpty());
    // The reference has its own size, so corners are compared by their place in each picture, not
    // by equal coordinates.
    QImage reference;
    QVERIFY(reference.load(EngineMedia::pictureAsShown(clip)));

    SeekPreview preview;
    preview.setMaximumPictureSize(QSize(192, 108));
    preview.setSource(clip);
    preview.setPosition(1000);
    QTRY_VERIFY_WITH_TIMEOUT(preview.pictureTime() >= 0, 20000);
    // In the shape shown, upright: the red corner where ffmpeg shows it.
    const QImage picture = preview.picture();
    QCOMPARE(picture.size(), size);
    // Three pixels in from the edges, clear of colours blended there by scaling. A 60x108 picture
    // is read at (3, 3), (56, 3), (56, 104) and (3, 104). Both pictures use the same clockwise
    // order, so equal indexes belong together.
    const auto corners = [](const QRect &rect) {
        const QRect inner = rect.adjusted(3, 3, -3, -3);
        return QVector<QPoint>{inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft()};
    };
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

void tst_SeekPreview::transportStreamShape_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("displayAspect");
    QTest::addColumn<QSize>("size");

    const QString mpeg2 = QStringLiteral("mpeg2video"), h264 = QStringLiteral("libx264");
    // The stored pixels are not square. 720x576 taken as it is would come out 108 * 720 / 576 =
    // 135 wide, and 1440x1080 would come out 144; the widths expected follow the display aspect
    // instead.
    QTest::newRow("MPEG-2, 720x576, 16:9") << mpeg2 << QSize(720, 576) << QStringLiteral("16/9") << QSize(192, 108);
    QTest::newRow("MPEG-2, 720x576, 4:3") << mpeg2 << QSize(720, 576) << QStringLiteral("4/3") << QSize(144, 108);
    QTest::newRow("H.264, 720x576, 16:9") << h264 << QSize(720, 576) << QStringLiteral("16/9") << QSize(192, 108);
    QTest::newRow("H.264, 1440x1080, 16:9") << h264 << QSize(1440, 1080) << QStringLiteral("16/9")
                                            << QSize(192, 108);
}

void tst_SeekPreview::transportStreamShape()
{
    QFETCH(QString, codec);
    QFETCH(QSize, stored);
    QFETCH(QString, displayAspect);
    QFETCH(QSize, size);

    const QString clip = EngineMedia::crossStream(codec, stored, displayAspect);
    QVERIFY(!clip.isEmpty());
    SeekPreview preview;
    preview.setMaximumPictureSize(QSize(192, 108));
    preview.setSource(clip);
    preview.setPosition(1000);
    QTRY_VERIFY_WITH_TIMEOUT(preview.pictureTime() >= 0, 20000);
    // In the shape the decoder tells, though the engine made its buffer
    // before it knew it; the cross's column where the clip has it.
    const QImage picture = preview.picture();
    QCOMPARE(picture.size(), size);
    // In a 192x108 picture these points are (54, 13) for grey and (24, 13) for white. Given as
    // fractions, they fit the 144 wide picture too; a picture cropped or padded instead of scaled
    // would put the grey column elsewhere.
    const QColor grey = picture.pixelColor(picture.width() * 9 / 32, picture.height() / 8);
    const QColor white = picture.pixelColor(picture.width() / 8, picture.height() / 8);
    QVERIFY2(EngineMedia::nearColour(grey, QColor(128, 128, 128), 24), qPrintable(grey.name()));
    QVERIFY2(EngineMedia::nearColour(white, Qt::white, 24), qPrintable(white.name()));
}

void tst_SeekPreview::sizeThatCannotBeMade()
{
    // Asked for pictures larger than a picture can be made (QImage refuses
    // them without asking for memory), the preview refuses the engine's
    // format rather than hand it a buffer that is not there, and its next
    // player, of a sane size, shows pictures again.
    SeekPreview preview;
    preview.setMaximumPictureSize(QSize(100000000, 100000000));
    // The format call belongs to the private class, reached here through QObjectPrivate.
    auto *d = static_cast<Korvo::SeekPreviewPrivate *>(QObjectPrivate::get(&preview));
    // Four letters and the terminating zero, in an array because the call takes a pointer it may
    // write through.
    char chroma[5] = "I420";
    unsigned width = 320;
    unsigned height = 240;
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
    // 320x240 is an ordinary video size, so the refusal, 0, can come only from the maximum set
    // above.
    QCOMPARE(d->handleFormat(chroma, &width, &height, pitches, lines), 0u);

    preview.setSource(m_clip);
    preview.setPosition(2500);
    // A fixed wait, as the right outcome is that no picture comes.
    QTest::qWait(2000);
    QVERIFY(preview.picture().isNull());

    // The player that was refused is let go before the new size is set. The source is not set
    // again, so it has to outlast release().
    preview.release();
    preview.setMaximumPictureSize(QSize(192, 108));
    preview.setPosition(3300);
    QTRY_VERIFY_WITH_TIMEOUT(shows(preview, 3), 20000);
    QCOMPARE(preview.picture().size(), QSize(144, 108));
}

void tst_SeekPreview::mainPlaybackUndisturbed()
{
    // The main player plays a clip with sound, the preview sweeps another.
    MediaPlayer player;
    // The player must be heard: its one sound stream is what the later counts are compared with.
    player.setVolume(100);
    player.play(EngineMedia::longClip());
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 500, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(countSoundStreams(), 1, 20000);
    const QString source = player.source();

    SeekPreview preview;
    preview.setSource(m_clip);
    qint64 previous = player.time();
    int moves = 0;
    QElapsedTimer sweep;
    sweep.start();
    // Runs for at least three seconds and twenty moves, whichever takes longer. Positions stay
    // below 9500: after 9250 comes 9620 % 9500 = 120, so the sweep also jumps back.
    for (qint64 position = 0; sweep.elapsed() < 3000 || moves < 20; position = (position + 370) % 9500) {
        preview.setPosition(position);
        QTest::qWait(20);
        const qint64 now = player.time();
        // Forward only, and never by a leap: nothing sought the main player.
        QVERIFY2(now >= previous && now - previous < 2000,
                 qPrintable(QStringLiteral("%1 -> %2").arg(previous).arg(now)));
        // Each step is measured from the one before, so a leap shows at the move that caused it.
        previous = now;
        // Counted before the check below, which therefore runs at moves 10, 20 and so on, at least
        // twice in all. Each check starts a process, too slow for every move.
        ++moves;
        // No sound of its own.
        if (moves % 10 == 0)
            QCOMPARE(countSoundStreams(), 1);
    }
    // Without this, a preview that did nothing at all would pass as undisturbing.
    QVERIFY(preview.pictureTime() >= 0);
    QVERIFY(player.isPlaying());
    QCOMPARE(player.source(), source);
    QCOMPARE(countSoundStreams(), 1);
}

void tst_SeekPreview::goesWithItsPlayerAnyTime_data()
{
    QTest::addColumn<int>("delay");

    // Torn down while starting, while seeking, and while holding a picture.
    QTest::newRow("at once") << 0;
    QTest::newRow("while starting") << 30;
    QTest::newRow("while seeking") << 150;
    // No delay is named by -1: the test waits for a picture instead.
    QTest::newRow("holding a picture") << -1;
}

void tst_SeekPreview::goesWithItsPlayerAnyTime()
{
    QFETCH(int, delay);
    // Each round asks for another time, 2000, 3000 and 4000 ms, with a fresh preview.
    for (int round = 0; round < 3; ++round) {
        auto preview = std::make_unique<SeekPreview>();
        preview->setSource(m_clip);
        preview->setPosition(2000 + round * 1000);
        if (delay < 0) {
            QTRY_VERIFY_WITH_TIMEOUT(preview->pictureTime() >= 0, 20000);
        } else {
            QTest::qWait(delay);
            // A second request just before the end, so that the preview goes with work
            // outstanding.
            preview->setPosition(6000);
        }
        // Destroyed on the spot, not by deleteLater(), with no events processed between the last
        // request and the end.
        preview.reset();
        // Pictures still on their way find nobody.
        QTest::qWait(50);
    }
}

QTEST_MAIN(tst_SeekPreview)
#include "tst_seekpreview.moc"
