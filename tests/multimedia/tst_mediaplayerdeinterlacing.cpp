// Deinterlacing on the real engine: combing measured in the window's
// picture, and how many pictures a second the engine delivers.

#include "enginetest.h"
#include "mediaplayer.h"
#include "video/videocontrol.h"
#include "mediaplayer_p.h"
#include "video/mediaplayerrenderer_p.h"
#include "testmedia.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using Korvo::MediaPlayer;
using Korvo::VideoControl;
using Korvo::MediaPlayerPrivate;

namespace {

const QSize clipSize(320, 240);

// How much each line differs from the mean of the lines above and below it,
// averaged over the picture: two fields of different moments woven into
// one picture comb every moving edge.
double combing(const QImage &picture)
{
    double sum = 0;
    for (int y = 1; y + 1 < picture.height(); ++y) {
        const QRgb *above = reinterpret_cast<const QRgb *>(picture.constScanLine(y - 1));
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        const QRgb *below = reinterpret_cast<const QRgb *>(picture.constScanLine(y + 1));
        for (int x = 0; x < picture.width(); ++x)
            sum += qAbs(2 * qGreen(line[x]) - qGreen(above[x]) - qGreen(below[x]));
    }
    return sum / (double(picture.width()) * (picture.height() - 2));
}

} // namespace

class tst_MediaPlayerDeinterlacing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void chosenBeforePlaying_data();
    void chosenBeforePlaying();
    void switchedWhilePlaying();
    void choiceHoldsForTheNextEntry();

private:
    QImage grab() { return m_window->grabWindow().convertToFormat(QImage::Format_RGB32); }
    // The most combing in a few grabs while the bar moves.
    double measuredCombing();
    // Pictures the engine delivers per second of playback.
    double picturesPerSecond();
    bool playClip(bool interlaced);

    std::unique_ptr<QQuickWindow> m_window;
    MediaPlayer *m_player = nullptr;
};

void tst_MediaPlayerDeinterlacing::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!TestMedia::sweepClip(clipSize, 10, true).isEmpty());
    QVERIFY(!TestMedia::sweepClip(clipSize, 10, false).isEmpty());
}

void tst_MediaPlayerDeinterlacing::init()
{
    m_window.reset(new QQuickWindow);
    m_player = new MediaPlayer(m_window->contentItem());
    m_player->setFillColor(Qt::black);
    m_player->setMuted(true);
    m_player->setPlaybackMode(MediaPlayer::Sequential);
    MediaPlayerPrivate::get(m_player)->setShaderOnCpuRasteriser(true);
    // The picture drawn pixel for pixel: no scaling blurs the fields.
    m_window->resize(clipSize);
    m_player->setSize(clipSize);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void tst_MediaPlayerDeinterlacing::cleanup()
{
    delete m_player;
    m_player = nullptr;
    m_window.reset();
}

bool tst_MediaPlayerDeinterlacing::playClip(bool interlaced)
{
    m_player->play(TestMedia::sweepClip(clipSize, 10, interlaced));
    return QTest::qWaitFor(
        [this] { return m_player->isPlaying() && !MediaPlayerPrivate::get(m_player)->shownFrame().isNull(); },
        10000);
}

double tst_MediaPlayerDeinterlacing::measuredCombing()
{
    double most = 0;
    for (int sample = 0; sample < 5; ++sample) {
        QTest::qWait(120);
        most = qMax(most, combing(grab()));
    }
    return most;
}

double tst_MediaPlayerDeinterlacing::picturesPerSecond()
{
    const MediaPlayerPrivate::Renderer &renderer = *MediaPlayerPrivate::get(m_player)->pictureRenderer();
    const quint64 before = renderer.statistics().picturesDisplayed;
    QElapsedTimer timer;
    timer.start();
    QTest::qWait(2000);
    return double(renderer.statistics().picturesDisplayed - before) * 1000.0 / double(timer.elapsed());
}

void tst_MediaPlayerDeinterlacing::chosenBeforePlaying_data()
{
    QTest::addColumn<bool>("interlaced");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("combed");
    // One picture per field: twice the frames' rate.
    QTest::addColumn<bool>("doubled");

    QTest::newRow("interlaced, off") << true << int(VideoControl::DeinterlacingOff) << true << false;
    QTest::newRow("interlaced, automatic") << true << int(VideoControl::DeinterlacingAutomatic) << false << true;
    QTest::newRow("interlaced, on") << true << int(VideoControl::DeinterlacingOn) << false << true;
    // Progressive video is left as it is, unless deinterlacing is forced.
    QTest::newRow("progressive, off") << false << int(VideoControl::DeinterlacingOff) << false << false;
    QTest::newRow("progressive, automatic") << false << int(VideoControl::DeinterlacingAutomatic) << false << false;
    QTest::newRow("progressive, on") << false << int(VideoControl::DeinterlacingOn) << false << true;
}

void tst_MediaPlayerDeinterlacing::chosenBeforePlaying()
{
    QFETCH(bool, interlaced);
    QFETCH(int, mode);
    QFETCH(bool, combed);
    QFETCH(bool, doubled);

    m_player->video()->setDeinterlacing(VideoControl::Deinterlacing(mode));
    QCOMPARE(int(m_player->video()->deinterlacing()), mode);
    QVERIFY(playClip(interlaced));
    QTest::qWait(300);

    const double measured = measuredCombing();
    if (combed)
        QVERIFY2(measured > 4, qPrintable(QString::number(measured)));
    else
        QVERIFY2(measured < 1.5, qPrintable(QString::number(measured)));
    // 25 frames a second, 50 fields.
    const double rate = picturesPerSecond();
    qInfo("combing %.2f, %.1f pictures a second", measured, rate);
    if (doubled)
        QVERIFY2(rate > 35, qPrintable(QString::number(rate)));
    else
        QVERIFY2(rate < 30, qPrintable(QString::number(rate)));
}

void tst_MediaPlayerDeinterlacing::switchedWhilePlaying()
{
    QSignalSpy changed(m_player->video(), &VideoControl::deinterlacingChanged);
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingOff);
    QVERIFY(playClip(true));
    QTRY_VERIFY(measuredCombing() > 4);

    // Back to the engine's own choice, on the video output already open.
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingAutomatic);
    QTRY_VERIFY(measuredCombing() < 1.5);
    QVERIFY(picturesPerSecond() > 35);
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingOff);
    QTRY_VERIFY(measuredCombing() > 4);
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingOn);
    QTRY_VERIFY(measuredCombing() < 1.5);
    QCOMPARE(changed.count(), 4);

    // The same again, or no such choice: nothing.
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingOn);
    m_player->video()->setDeinterlacing(VideoControl::Deinterlacing(7));
    QCOMPARE(changed.count(), 4);
}

void tst_MediaPlayerDeinterlacing::choiceHoldsForTheNextEntry()
{
    // Switched back to automatic during one entry, the next one follows the
    // stream's flags again: progressive left alone, interlaced deinterlaced.
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingOn);
    QVERIFY(playClip(true));
    m_player->video()->setDeinterlacing(VideoControl::DeinterlacingAutomatic);
    QVERIFY(playClip(false));
    QTest::qWait(300);
    QVERIFY(picturesPerSecond() < 30);
    QVERIFY(playClip(true));
    QTest::qWait(300);
    QVERIFY(measuredCombing() < 1.5);
    QCOMPARE(m_player->video()->deinterlacing(), VideoControl::DeinterlacingAutomatic);
}

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    tst_MediaPlayerDeinterlacing test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediaplayerdeinterlacing.moc"
