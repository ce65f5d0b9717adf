#include "documentfixture.h"
#include "localnetworktypes.h"

#include "applicationdelegate.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

// The window as a user on an English-language system sees it: in Indonesian
// while the catalogue is installed, in its English source texts without it.
class tst_TranslatedWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void texts_data();
    void texts();
    void menusFitTheirEntries_data();
    void menusFitTheirEntries();
    void tracksAndNumbers_data();
    void tracksAndNumbers();

private:
    QStringList allTexts() const;
    // The texts of `menuId`'s entries that are cut short; empty when none is.
    QStringList elidedEntries(const QString &menuId) const;

    QTemporaryDir m_config;
    DocumentFixture m_document;
};

void tst_TranslatedWindow::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    // Nothing listens there: hits and the release check go nowhere.
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
}

QStringList tst_TranslatedWindow::allTexts() const
{
    QStringList texts;
    const QList<QObject *> objects = m_document.root()->findChildren<QObject *>();
    for (QObject *object : objects) {
        const QVariant text = object->property("text");
        if (text.isValid())
            texts.append(text.toString());
    }
    return texts;
}

void tst_TranslatedWindow::texts_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("playlistToolTip");
    QTest::addColumn<QString>("fullScreenHint");
    QTest::addColumn<QString>("dropButton");
    QTest::addColumn<QString>("openButton");
    // Subtitle files in the window's language are chosen first.
    QTest::addColumn<QString>("subtitleLanguage");
    QTest::addColumn<QString>("subtitleName");

    QTest::newRow("Indonesian catalogue")
        << true << "Tampilkan daftar putar" << "Tekan <b>Esc</b> untuk menutup layar penuh"
        << "Letakkan berkas audio atau video di sini" << "Buka berkas audio atau video..."
        << "id" << "Bahasa Indonesia (clip.id.srt)";
    QTest::newRow("no catalogue")
        << false << "Show playlist" << "Press <b>Esc</b> to exit full screen"
        << "Drop audio or video file here..." << "Open audio or video file..."
        << "en" << "Indonesian (clip.id.srt)";
}

void tst_TranslatedWindow::texts()
{
    QFETCH(bool, catalogue);
    QFETCH(QString, playlistToolTip);
    QFETCH(QString, fullScreenHint);
    QFETCH(QString, dropButton);
    QFETCH(QString, openButton);
    QFETCH(QString, subtitleLanguage);
    QFETCH(QString, subtitleName);

    QCOMPARE(QLocale::system().language(), QLocale::English);

    // As the start-up installs it: before the window exists.
    QTranslator translator;
    if (catalogue) {
        QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                                QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    QTRY_VERIFY(m_document.controlsReady());
    QQuickItem *playlistButton = m_document.buttonWithIcon(QStringLiteral("format_list_bulleted"));
    QVERIFY(playlistButton);
    QCOMPARE(m_document.evaluate(QStringLiteral("ToolTip.text"), playlistButton).toString(),
             playlistToolTip);

    const QStringList texts = allTexts();
    QVERIFY2(texts.contains(fullScreenHint), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(dropButton));
    QVERIFY(texts.contains(openButton));
    QCOMPARE(m_document.evaluate(QStringLiteral("player.subtitleLanguage")).toString(), subtitleLanguage);
    QCOMPARE(m_document.evaluate(QStringLiteral(
                 "mediaPlayerSubtitleNaming.name({fileName: 'clip.id.srt', language: 'id'}, 'Track 1')"))
                 .toString(),
             subtitleName);
    // Not translatable: the same in every language.
    QVERIFY(texts.contains(QStringLiteral("<font color='#FFC107'>ORV</font><font color='#F0F0F0'>ELLA</font>")));

    // The update prompt holds its buttons whatever their translation's length.
    QObject *updater = m_document.object(QStringLiteral("updater"));
    QVERIFY(QMetaObject::invokeMethod(updater, "updateAvailable",
                                      Q_ARG(QString, QStringLiteral("0.6.1")),
                                      Q_ARG(QString, QStringLiteral("0.7.0"))));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("updaterPopup.opened")).toBool());
    const QRectF content = m_document.evaluate(QStringLiteral(
        "updaterPopup.content.mapToItem(updaterPopup.background, 0, 0, "
        "updaterPopup.content.width, updaterPopup.content.height)")).toRectF();
    const QSizeF background(m_document.evaluate(QStringLiteral("updaterPopup.background.width")).toReal(),
                            m_document.evaluate(QStringLiteral("updaterPopup.background.height")).toReal());
    QVERIFY2(QRectF(QPointF(), background).contains(content),
             qPrintable(QStringLiteral("content %1,%2 %3x%4 outside %5x%6")
                            .arg(content.x()).arg(content.y()).arg(content.width())
                            .arg(content.height()).arg(background.width()).arg(background.height())));
    QCOMPARE(m_document.evaluate(QStringLiteral("updaterPopup.width")).toReal() >= 420, true);

    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
    m_document.unload();
    if (catalogue)
        QCoreApplication::removeTranslator(&translator);
}

namespace {

// Audio tracks whose names run long, as real releases name them.
QString clipWithLongTrackNames()
{
    return TestMedia::ensure(
        QStringLiteral("translated-window-long-tracks.mkv"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=160x120:rate=15:duration=30"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=30"),
         QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
         QStringLiteral("-map"), QStringLiteral("1:a"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
         QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
         QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=English (full) with the director's commentary"),
         QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=ind"),
         QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Bahasa Indonesia (lengkap) dengan komentar sutradara"),
         QStringLiteral("-metadata"), QStringLiteral("title=Long Tracks")});
}

} // namespace

QStringList tst_TranslatedWindow::elidedEntries(const QString &menuId) const
{
    QStringList elided;
    const int count = m_document.evaluate(menuId + QStringLiteral(".count")).toInt();
    for (int i = 0; i < count; ++i) {
        auto *entry = m_document.evaluate(QStringLiteral("%1.itemAt(%2)").arg(menuId).arg(i)).value<QQuickItem *>();
        if (!entry || !entry->isVisible())
            continue;
        QList<QQuickItem *> texts = entry->findChildren<QQuickItem *>();
        texts.prepend(entry);
        for (QQuickItem *text : qAsConst(texts)) {
            if (text->inherits("QQuickText") && text->property("truncated").toBool())
                elided.append(text->property("text").toString());
        }
    }
    return elided;
}

void tst_TranslatedWindow::menusFitTheirEntries_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::newRow("Indonesian catalogue") << true;
    QTest::newRow("no catalogue") << false;
}

void tst_TranslatedWindow::menusFitTheirEntries()
{
    QFETCH(bool, catalogue);
    const QString clip = clipWithLongTrackNames();
    QVERIFY(!clip.isEmpty());

    QTranslator translator;
    if (catalogue) {
        QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                                QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    auto removeTranslator = qScopeGuard([&] {
        m_document.unload();
        if (catalogue)
            QCoreApplication::removeTranslator(&translator);
    });

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    QVERIFY(QTest::qWaitForWindowExposed(m_document.window()));
    QTRY_VERIFY(m_document.controlsReady());
    const qreal windowWidth = m_document.window()->width();

    auto check = [&](const QString &menuId) {
        QTRY_VERIFY(m_document.evaluate(menuId + QStringLiteral(".opened")).toBool());
        const QStringList elided = elidedEntries(menuId);
        QVERIFY2(elided.isEmpty(), qPrintable(menuId + QStringLiteral(": ") + elided.join(QLatin1Char('|'))));
        // Within the window.
        const QRectF area = m_document.evaluate(QStringLiteral(
            "(function(m) { var p = m.contentItem.mapToItem(null, 0, 0); "
            "return Qt.rect(p.x - m.leftPadding, p.y, m.width, m.height) })(%1)").arg(menuId)).toRectF();
        QVERIFY2(area.left() >= 0 && area.right() <= windowWidth,
                 qPrintable(QStringLiteral("%1 spans %2 to %3").arg(menuId).arg(area.left()).arg(area.right())));
    };
    auto open = [&](const QString &menuId) {
        m_document.evaluate(menuId + QStringLiteral(".open()"));
    };
    auto close = [&](const QString &menuId) {
        m_document.evaluate(menuId + QStringLiteral(".close()"));
        QTRY_VERIFY(!m_document.evaluate(menuId + QStringLiteral(".visible")).toBool());
    };

    // Without media: the placeholders.
    for (const QString &menuId : {QStringLiteral("mediaPlayerSubtitlesContextMenu"),
                                  QStringLiteral("mediaPlayerSettingsContextMenu")}) {
        open(menuId);
        check(menuId);
        if (menuId == QLatin1String("mediaPlayerSettingsContextMenu")) {
            open(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
            check(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
            close(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
        }
        close(menuId);
    }

    // With media: the title-bar menu, and audio tracks with long names.
    m_document.evaluate(QStringLiteral("player.play(\"%1\")").arg(clip));
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.availableAudioTracks.length")).toInt() >= 2, 20000);
    open(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    check(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    close(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    open(QStringLiteral("mediaPlayerSettingsContextMenu"));
    open(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
    check(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
    close(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
    close(QStringLiteral("mediaPlayerSettingsContextMenu"));

    // A narrow window caps them at its width.
    m_document.window()->setWidth(750);
    QTRY_COMPARE(m_document.window()->width(), 750);
    open(QStringLiteral("mediaPlayerSettingsContextMenu"));
    open(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu.opened")).toBool());
    QVERIFY(m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu.width")).toReal()
            <= 750);
    close(QStringLiteral("mediaPlayerSettingsContextMenu.audioTracksMenu"));
    close(QStringLiteral("mediaPlayerSettingsContextMenu"));

    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
}

namespace {

// Tracks without titles: an audio track in English and one in no language,
// subtitles in English and Indonesian.
QString clipWithUntitledTracks()
{
    const QString folder = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("untitled-tracks-sources"));
    QDir().mkpath(folder);
    const QString english = QDir(folder).filePath(QStringLiteral("english.srt"));
    const QString indonesian = QDir(folder).filePath(QStringLiteral("indonesian.srt"));
    for (const QString &file : {english, indonesian}) {
        QFile srt(file);
        if (!srt.open(QIODevice::WriteOnly))
            return QString();
        srt.write("1\n00:00:00,000 --> 00:01:00,000\nHello\n");
    }
    return TestMedia::ensure(
        QStringLiteral("translated-window-untitled-tracks.mkv"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=160x120:rate=15:duration=10"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=10"), QStringLiteral("-i"), english,
         QStringLiteral("-i"), indonesian,
         QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
         QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:s"),
         QStringLiteral("-map"), QStringLiteral("3:s"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-c:s"), QStringLiteral("srt"),
         QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
         QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
         QStringLiteral("-metadata:s:s:1"), QStringLiteral("language=ind")});
}

} // namespace

void tst_TranslatedWindow::tracksAndNumbers_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QStringList>("audioTracks");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("aspect");

    QTest::newRow("Indonesian catalogue")
        << true << QStringList{QStringLiteral("Nonaktifkan"), QStringLiteral("Trek 1 - [Bahasa Inggris]"), QStringLiteral("Trek 2")}
        << QStringList{QStringLiteral("Nonaktifkan"), QStringLiteral("Trek 1 - [Bahasa Inggris]"), QStringLiteral("Trek 2 - [Bahasa Indonesia]")}
        << QStringLiteral("1,25\u00d7") << QStringLiteral("1,85:1");
    QTest::newRow("no catalogue")
        << false << QStringList{QStringLiteral("Disable"), QStringLiteral("Track 1 - [English]"), QStringLiteral("Track 2")}
        << QStringList{QStringLiteral("Disable"), QStringLiteral("Track 1 - [English]"), QStringLiteral("Track 2 - [Indonesian]")}
        << QStringLiteral("1.25\u00d7") << QStringLiteral("1.85:1");
}

void tst_TranslatedWindow::tracksAndNumbers()
{
    QFETCH(bool, catalogue);
    QFETCH(QStringList, audioTracks);
    QFETCH(QStringList, subtitles);
    QFETCH(QString, speed);
    QFETCH(QString, aspect);
    const QString clip = clipWithUntitledTracks();
    QVERIFY(!clip.isEmpty());

    // As the start-up does: the catalogue and the numbers' language.
    QTranslator translator;
    if (catalogue) {
        QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                                QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    }
    auto restore = qScopeGuard([&] {
        m_document.unload();
        if (catalogue)
            QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale::system());
    });
    QCOMPARE(QLocale().toString(1.25), catalogue ? QStringLiteral("1,25") : QStringLiteral("1.25"));

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    QTRY_VERIFY(m_document.controlsReady());
    m_document.evaluate(QStringLiteral("player.play(\"%1\")").arg(clip));
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.availableAudioTracks")).toStringList(),
                              audioTracks, 20000);
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("mediaPlayerSubtitlesContextMenu.tracks")).toStringList(),
                 subtitles);
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerSpeedMenu.rateText(1.25)")).toString(), speed);
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerVideoMenu.aspects[3].text")).toString(), aspect);
    // Qt's own file dialog speaks the window's language too.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
             catalogue ? QStringLiteral("Cari di:") : QStringLiteral("Look in:"));

    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    // An English-language system.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    Orvella::ApplicationDelegate::initializeAttributes();
    QApplication application(argc, argv);
    DocumentFixture::installMessageHandler();
    tst_TranslatedWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translatedwindow.moc"
