#include "documentfixture.h"
#include "localnetworktypes.h"

#include "applicationdelegate.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

namespace {

const char clipName[] = "startup-window-green.mp4";

// Half a minute of one flat colour, so the picture is told from the window
// around it anywhere in the video area.
QString clip()
{
    return TestMedia::ensure(QString::fromLatin1(clipName),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("color=c=0x00ff00:size=320x180:rate=25:duration=30"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=30"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Green")});
}

bool isClipColour(const QColor &colour)
{
    return colour.green() > 200 && colour.red() < 80 && colour.blue() < 80;
}

} // namespace

// The window started as a user starts it with a clip: the window, the media
// item and the clip's playback come first, the controls after them. How
// soon each comes is the start-up benchmark's business.
class tst_WindowStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void pictureFirstThenControls();

private:
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    // Brings the bars in as a user would, then clicks `item`.
    void click(QQuickItem *item);

    QTemporaryDir m_config;
    DocumentFixture m_document;
};

void tst_WindowStartup::initTestCase()
{
    DocumentFixture::installMessageHandler();
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The command line names it already; the window reads it when it loads.
    QCOMPARE(QCoreApplication::arguments().value(1), clip());
}

void tst_WindowStartup::cleanup()
{
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_WindowStartup::click(QQuickItem *item)
{
    QVERIFY(item);
    QQuickWindow *window = m_document.window();
    QTest::mouseMove(window, QPoint(window->width() / 2 + 3, window->height() / 3));
    QTRY_VERIFY(eval(QStringLiteral("_m.keepToolBarVisible")).toBool());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_document.centreOf(item));
}

void tst_WindowStartup::pictureFirstThenControls()
{
    QVERIFY(m_document.load());

    // Once the document is made, the window shows and the clip is on its way
    // to the screen, while none of the controls exists yet: they are made
    // from the event loop, after.
    QQuickWindow *window = m_document.window();
    QVERIFY(window->isVisible());
    QCOMPARE(eval(QStringLiteral("player.playlist.length")).toInt(), 1);
    QVERIFY(!m_document.controlsReady());
    const QStringList controls{
        QStringLiteral("mediaPlayerTitleBar"),          QStringLiteral("mediaPlayerStartScreen"),
        QStringLiteral("mediaPlayerToolBar"),           QStringLiteral("mediaPlayerSnapshotNotice"),
        QStringLiteral("mediaPlayerPlaylistDrawer"),    QStringLiteral("mediaPlayerTitleBarContextMenu"),
        QStringLiteral("mediaPlayerSubtitlesContextMenu"), QStringLiteral("mediaPlayerSettingsContextMenu"),
        QStringLiteral("mediaPlayerFileDialogs"),       QStringLiteral("updaterPopup"),
        QStringLiteral("mediaPlayerLoopNotice"),        QStringLiteral("mediaPlayerOpenLocationDialog"),
        QStringLiteral("mediaPlayerSavePlaylistDialog"), QStringLiteral("mediaPlayerBufferingIndicator"),
    };
    for (const QString &control : controls)
        QVERIFY2(!m_document.object(control), qPrintable(control));
    // What acts on the first playback is there from the start.
    for (const QString &part : {QStringLiteral("settings"), QStringLiteral("mediaPlayerResumeNotice"),
                                QStringLiteral("mediaPlayerPlaybackNotice"), QStringLiteral("mediaPlayerShortcuts")})
        QVERIFY2(m_document.object(part), qPrintable(part));

    // The picture comes...
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto showsClip = [window] {
        const QImage image = window->grabWindow();
        return !image.isNull() && isClipColour(image.pixelColor(image.width() / 2, image.height() / 3));
    };
    QTRY_VERIFY_WITH_TIMEOUT(showsClip(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.source")).toString(), clip(), 20000);

    // ... and every control is there ...
    QTRY_VERIFY(m_document.controlsReady());
    for (const QString &control : controls)
        QVERIFY2(m_document.object(control), qPrintable(control));
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));

    // ... and answers: the tool bar's buttons, the menus they open, the
    // title bar's menu, the playlist, the open dialog by its key.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QQuickItem *playPause = m_document.item(QStringLiteral("mediaPlayerPlayPauseButton"));
    click(playPause);
    QTRY_VERIFY(!eval(QStringLiteral("player.playing")).toBool());
    click(playPause);
    QTRY_VERIFY(eval(QStringLiteral("player.playing")).toBool());

    QQuickItem *mute = m_document.buttonWithIcon(QStringLiteral("volume_up"));
    click(mute);
    QTRY_VERIFY(eval(QStringLiteral("player.muted")).toBool());
    click(mute);
    QTRY_VERIFY(!eval(QStringLiteral("player.muted")).toBool());

    const auto opens = [this](const QString &button, const QString &popup) {
        click(m_document.item(button));
        QTRY_VERIFY2(eval(popup + QStringLiteral(".opened")).toBool(), qPrintable(popup));
        QTest::keyClick(m_document.window(), Qt::Key_Escape);
        QTRY_VERIFY2(!eval(popup + QStringLiteral(".visible")).toBool(), qPrintable(popup));
    };
    opens(QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"));
    opens(QStringLiteral("mediaPlayerSubtitlesButton"), QStringLiteral("mediaPlayerSubtitlesContextMenu"));
    opens(QStringLiteral("mediaPlayerTitleBarMenuButton"), QStringLiteral("mediaPlayerTitleBarContextMenu"));

    click(m_document.buttonWithIcon(QStringLiteral("format_list_bulleted")));
    QTRY_COMPARE(eval(QStringLiteral("mediaPlayerPlaylistDrawer.position")).toReal(), 1.0);
    QTRY_COMPARE(eval(QStringLiteral("mediaPlayerPlaylistView.count")).toInt(), 1);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerPlaylistDrawer.visible")).toBool());

    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QTRY_VERIFY(eval(QStringLiteral("mediaFinder.visible")).toBool());
    eval(QStringLiteral("mediaFinder.close()"));
    QTRY_VERIFY(!eval(QStringLiteral("mediaFinder.visible")).toBool());
}

int main(int argc, char *argv[])
{
    // The window plays what its command line names: the clip goes to the
    // application, the test's own arguments to the test.
    QByteArray clipPath = QFile::encodeName(QDir(TestMedia::dataDirectory()).filePath(QString::fromLatin1(clipName)));
    int applicationArgc = 2;
    char *applicationArgv[] = {argv[0], clipPath.data(), nullptr};
    Orvella::ApplicationDelegate::initializeAttributes();
    QApplication application(applicationArgc, applicationArgv);
    tst_WindowStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowstartup.moc"
