/*
 * Plays generated clips in the real player window and checks what the user would meet: the
 * subtitles menu, files dropped on the window, the pictures saved by a key and the preview over
 * the seek bar. The media is made once before the tests; init() then loads a fresh window for
 * every row and cleanup() unloads it and fails the row on any warning the document gave. Tests
 * read and steer the player through script code run in the document, while pointer, key and drop
 * events go to the window. Playback and menus change in their own time, hence the many retried
 * checks.
 */
#include "documentfixture.h"
#include "localnetworktypes.h"

#include "qmlmultimedia_plugin.h"
#include "preview/seekpreview.h"
#include "testmedia.h"
#include "testsubtitles.h"
#include "testtext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

namespace {

// Makes `text` a quoted script literal by writing it as a one-element JSON array and cutting off
// the brackets: a"b becomes ["a\"b"], then "a\"b". Quotes and backslashes in a path therefore
// can't end the literal early.
QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A minute of video whose pictures tell their time: second n shows
// colour(n), the colours repeating every ten seconds. A key frame a second.
QString timeCodedClip()
{
    // The red, green and blue terms must stay in step with colourAt(), which works out the same
    // colours for the comparison. At 15 frames a second, -g 15 gives the key frame a second.
    return TestMedia::ensure(
        QStringLiteral("window-time-coded-60s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:size=160x120:rate=15:duration=60,"
                        "geq=r='25*mod(floor(T),10)':g='255-25*mod(floor(T),10)':b='128'"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=60"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-g"), QStringLiteral("15"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest")});
}

// An hour of a tone made with sox: a long sound-only file to aim in.
QString hourTone()
{
    const QString path = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("window-tone-1h.ogg"));
    // Test programs running side by side share the data directory. The lock lets one of them make
    // the file while the others wait, then find it by the exists() check below.
    QLockFile lock(path + QStringLiteral(".lock"));
    // With 0 the age of a lock doesn't make it stale, so a slow sox run isn't taken over by a
    // second one. The lock is released when the function returns.
    lock.setStaleLockTime(0);
    lock.lock();
    if (QFileInfo::exists(path))
        return path;
    // The tone is written under another name and renamed when complete, so a file at `path` is a
    // whole one even if an earlier run was cut short. The name still ends in .ogg because sox
    // picks the format by the suffix.
    const QString partial = path + QStringLiteral(".part.ogg");
    QProcess sox;
    sox.setProcessChannelMode(QProcess::MergedChannels);
    sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("8000"),
                                      QStringLiteral("-c"), QStringLiteral("1"), partial, QStringLiteral("synth"),
                                      QStringLiteral("3600"), QStringLiteral("sine"), QStringLiteral("440")});
    // Two minutes at most, a clean exit and a successful rename are all needed. Otherwise the
    // partial file is removed and the empty string tells initTestCase() that there is no tone.
    if (!sox.waitForFinished(120000) || sox.exitCode() != 0 || !QFile::rename(partial, path)) {
        qWarning("sox: %s", sox.readAll().constData());
        QFile::remove(partial);
        return QString();
    }
    return path;
}

// The colour timeCodedClip() shows at `time`, in milliseconds. 15250 falls in second 15, 15 % 10
// is 5, so the colour is (125, 130, 128).
QColor colourAt(qint64 time)
{
    const int second = int((time / 1000) % 10);
    return QColor(25 * second, 255 - 25 * second, 128);
}

bool nearColour(const QColor &actual, const QColor &expected)
{
    // Encoding to yuv420p and back shifts colours a little, so 12 per channel is let through.
    // Neighbouring seconds lie 25 apart in red and green, so one colour can't pass for both of
    // them.
    return qAbs(actual.red() - expected.red()) <= 12 && qAbs(actual.green() - expected.green()) <= 12
        && qAbs(actual.blue() - expected.blue()) <= 12;
}

// Writes a single cue that lasts ten minutes, longer than the one-minute clip, so it holds
// wherever playback stands. Returns false if the file can't be opened or nothing is written.
bool writeSubRip(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(QStringLiteral("1\n00:00:00,000 --> 00:10:00,000\n%1\n\n").arg(text).toUtf8()) > 0;
}

QStringList pictureFiles(const QString &folder)
{
    // Hidden files count too, so a leftover dot file would show up in the tests. A folder that
    // doesn't exist gives an empty list, which is the normal state after init().
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// Subtitle files dropped on the window, the snapshot key and the seek bar's
// preview: the real document with the real media item.
class tst_WindowMediaTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void subtitlesMenu_data();
    void subtitlesMenu();
    void droppedSubtitlesJoinTheVideo();
    void snapshotKey_data();
    void snapshotKey();
    void seekBarPreview_data();
    void seekBarPreview();
    void seekBarTimeForSound_data();
    void seekBarTimeForSound();

private:
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    // Starts `path` muted and waits until its time has really moved on.
    void play(const QString &path);
    // The texts of the subtitles menu's track entries, the checked one
    // marked with "* ".
    QStringList subtitleEntries() const;
    // Used for aiming the pointer: 0 is the start of the media, 1 its end.
    QPoint sliderPoint(qreal fraction) const;

    QTemporaryDir m_home;
    // Lies inside m_home, which initTestCase() checks, because init() deletes this folder with its
    // contents.
    QString m_pictures;
    DocumentFixture m_document;
};

// Points the home, configuration and cache folders into a temporary directory before the paths are
// looked up and the application is set up. A failure here keeps Qt Test from running the test
// functions.
void tst_WindowMediaTools::initTestCase()
{
    DocumentFixture::installMessageHandler();
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // On Linux the pictures folder can be named in the user's configuration, so HOME alone would
    // not be enough to move it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".cache"))));
    m_pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Guards the recursive delete in init(): if the folder lay outside the temporary home, the
    // user's own pictures would be removed.
    QVERIFY(m_pictures.startsWith(m_home.path()));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    // Both addresses are loopback ones, so a request to them stays on this machine.
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
    // Windows are closed between the rows, and in the middle of the Indonesian ones. The last
    // window closing must not ask the application to quit while tests remain.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Made up front, so that a missing tool fails once here rather than in the middle of a row,
    // and no row's timeout has to cover the encoding.
    QVERIFY(!timeCodedClip().isEmpty());
    QVERIFY(!TestMedia::tone().isEmpty());
    QVERIFY(!hourTone().isEmpty());
}

void tst_WindowMediaTools::init()
{
    // Succeeds also when the folder isn't there. The snapshot test counts on starting without
    // pictures.
    QVERIFY(QDir(m_pictures).removeRecursively());
    // Cleared before loading, so that warnings given while the document loads are counted by
    // cleanup().
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
}

void tst_WindowMediaTools::cleanup()
{
    // Unloaded first, so that warnings from the tearing down are in the list as well. This runs
    // after a failed row too.
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_WindowMediaTools::play(const QString &path)
{
    eval(QStringLiteral("player.muted = true; player.play(%1)").arg(jsString(path)));
    // The playing state can come before the clock moves. The second wait, for more than 300 ms,
    // makes sure that media is really being played when the tests go on.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time")).toLongLong() > 300, 20000);
}

// Where the slider's handle stands for `fraction` of the media, in the window.
QPoint tst_WindowMediaTools::sliderPoint(qreal fraction) const
{
    QQuickItem *slider = m_document.item(QStringLiteral("mediaPlayerSeekSlider"));
    const qreal handle = eval(QStringLiteral("mediaPlayerSeekSlider.handle.width")).toReal();
    // The handle's centre can't reach the ends of the slider: it runs from half a handle inside
    // the left to half a handle inside the right. With a padding of 6, a handle of 20 and 620
    // available, a fraction of 0.25 gives 6 + 10 + 0.25 * 600 = 166.
    const qreal x = slider->property("leftPadding").toReal() + handle / 2
        + fraction * (slider->property("availableWidth").toReal() - handle);
    return slider->mapToScene(QPointF(x, slider->height() / 2)).toPoint();
}

QStringList tst_WindowMediaTools::subtitleEntries() const
{
    // Reads as many menu items as there are available subtitles, so entries after the tracks stay
    // out. An item not yet created gives an empty list, and the caller's retry reads the menu
    // again. The checked entry is told by its icon.
    return eval(QStringLiteral("(function() { var texts = [];"
                               " for (var i = 0; i < player.availableSubtitles.length; ++i) {"
                               "  var item = mediaPlayerSubtitlesContextMenu.itemAt(i);"
                               "  if (!item) return [];"
                               "  texts.push((item.icon.name === 'radio_button_checked' ? '* ' : '') + item.text) }"
                               " return texts })()"))
        .toStringList();
}

void tst_WindowMediaTools::subtitlesMenu_data()
{
    using TestText::list;
    using TestText::text;

    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("unreadable");
    // The subtitles menu's track entries, "* " before the one shown.
    QTest::addColumn<QStringList>("entries");

    // The window in English (without the catalogue) and in Indonesian.
    const auto rows = [](const char *name, const char *video, const QStringList &files,
                         const QStringList &unreadable, const QStringList &english, const QStringList &indonesian) {
        QTest::addRow("%s, English", name) << false << text(video) << files << unreadable << english;
        QTest::addRow("%s, Indonesian", name) << true << text(video) << files << unreadable << indonesian;
    };
    // "Episode 10" starts with "Episode 1", so matching by prefix alone would wrongly offer it.
    // With nothing to offer, the list is empty, without even "Disable".
    rows("another episode's", "Episode 1.mp4", list({"Episode 10.srt"}), {}, {}, {});
    rows("another episode's and its own", "Episode 1.mp4", list({"Episode 10.srt", "Episode 1.eng.srt"}), {},
         list({"Disable", "* English (Episode 1.eng.srt)"}),
         list({"Nonaktifkan", "* Bahasa Inggris (Episode 1.eng.srt)"}));
    // The window's language changes the order: a file in that language comes before one without a
    // tag, which comes before one in another language. So the same two files swap places, and the
    // first one is checked.
    rows("hearing impaired in a language", "Episode 1.mp4", list({"Episode 1.srt", "Episode 1.en.sdh.srt"}), {},
         list({"Disable", "* English, hearing impaired (Episode 1.en.sdh.srt)", "Episode 1.srt"}),
         list({"Nonaktifkan", "* Episode 1.srt", "Bahasa Inggris, untuk tunarungu (Episode 1.en.sdh.srt)"}));
    rows("hi is not Hindi", "clip.mp4", list({"clip.hi.srt"}), {},
         list({"Disable", "* Hearing impaired (clip.hi.srt)"}), list({"Nonaktifkan", "* Untuk tunarungu (clip.hi.srt)"}));
    // Portuguese is named in its own language in both windows, unlike English and Indonesian,
    // whose names are translated.
    rows("a region", "clip.mp4", list({"clip.pt-BR.srt"}), {}, list({"Disable", "* Português (Brasil) (clip.pt-BR.srt)"}),
         list({"Nonaktifkan", "* Português (Brasil) (clip.pt-BR.srt)"}));
    // The forced file is given first but must be listed last and stay unchecked. Its tag is in
    // capitals, so the tag's case must not matter.
    rows("forced", "clip.mp4", list({"clip.FORCED.srt", "clip.id.srt"}), {},
         list({"Disable", "* Indonesian (clip.id.srt)", "Forced (clip.FORCED.srt)"}),
         list({"Nonaktifkan", "* Bahasa Indonesia (clip.id.srt)", "Paksa (clip.FORCED.srt)"}));
    rows("a tag that is neither", "clip.mp4", list({"clip.part2.srt", "clip.srt"}), {},
         list({"Disable", "* clip.srt"}), list({"Nonaktifkan", "* clip.srt"}));
    // Neither the video's name nor the tags agree in case with one another, yet both files belong
    // to the clip.
    rows("mixed case", "Clip.MP4", list({"CLIP.ENG.SRT", "clip.Id.Srt"}), {},
         list({"Disable", "* English (CLIP.ENG.SRT)", "Indonesian (clip.Id.Srt)"}),
         list({"Nonaktifkan", "* Bahasa Indonesia (clip.Id.Srt)", "Bahasa Inggris (CLIP.ENG.SRT)"}));
    // The .sub file lacks the index it needs. Tagged English, it would otherwise lead the English
    // list; it must be left out and clip.srt checked instead.
    rows("unreadable", "clip.mp4", list({"clip.srt", "clip.fr.srt"}), list({"clip.en.sub"}),
         list({"Disable", "* clip.srt", "Français (clip.fr.srt)"}),
         list({"Nonaktifkan", "* clip.srt", "Français (clip.fr.srt)"}));
}

void tst_WindowMediaTools::subtitlesMenu()
{
    QFETCH(bool, catalogue);
    QFETCH(QString, video);
    QFETCH(QStringList, files);
    QFETCH(QStringList, unreadable);
    QFETCH(QStringList, entries);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The clip is copied under the row's name into a folder of its own, so that only this row's
    // subtitle files lie beside it.
    QVERIFY(QFile::copy(timeCodedClip(), folder.filePath(video)));
    for (const QString &name : qAsConst(files))
        QVERIFY(TestSubtitles::write(folder.filePath(name), name));
    for (const QString &name : qAsConst(unreadable))
        QVERIFY(TestSubtitles::writeVobSubWithoutIndex(folder.filePath(name)));

    // The catalogue is installed as the start-up does: before the window.
    QTranslator translator;
    if (catalogue) {
        // init() has already loaded a window with English texts. It is replaced, so that the new
        // one takes its texts with the translator in place.
        m_document.unload();
        QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"), QStringLiteral("_"),
                                QStringLiteral(":/resources/l10n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
        QVERIFY(m_document.loadShown(true));
        QTRY_VERIFY(m_document.controlsReady());
    }
    // Also runs when the comparison below fails and returns early. Being declared after the
    // translator, the guard goes first: the window is unloaded while its translator still exists,
    // and the next row starts without it.
    const auto removeTranslator = qScopeGuard([&] {
        if (!catalogue)
            return;
        m_document.unload();
        QCoreApplication::removeTranslator(&translator);
    });

    play(folder.filePath(video));
    QTRY_COMPARE_WITH_TIMEOUT(subtitleEntries(), entries, 20000);
}

void tst_WindowMediaTools::droppedSubtitlesJoinTheVideo()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString video = folder.filePath(QStringLiteral("film.mp4"));
    QVERIFY(QFile::copy(timeCodedClip(), video));
    // The name doesn't begin with "film", so the file can't be found as the video's own: if it
    // turns up, the drop brought it.
    const QString subtitles = folder.filePath(QStringLiteral("dropped.en.srt"));
    QVERIFY(writeSubRip(subtitles, QStringLiteral("Dropped")));

    play(video);
    QCOMPARE(eval(QStringLiteral("player.playlist.length")).toInt(), 1);
    QVERIFY(m_document.drop({QUrl::fromLocalFile(subtitles)}));

    // Added to the video and selected, not put in the playlist.
    QTRY_COMPARE_WITH_TIMEOUT(
        eval(QStringLiteral("player.subtitles >= 0 && player.subtitleTracks.get(player.subtitles).file || ''"))
            .toString(),
        QDir::toNativeSeparators(subtitles), 20000);
    QCOMPARE(eval(QStringLiteral("player.playlist.length")).toInt(), 1);
    QCOMPARE(eval(QStringLiteral("player.source")).toString(), QDir::toNativeSeparators(video));

    // The subtitles menu names it by its language and file.
    QTRY_VERIFY(eval(QStringLiteral("(function() { var texts = [];"
                                    " for (var i = 0; i < mediaPlayerSubtitlesContextMenu.count; ++i) {"
                                    "  var item = mediaPlayerSubtitlesContextMenu.itemAt(i);"
                                    "  if (item && item.text) texts.push(item.text) }"
                                    " return texts })()"))
                    .toStringList()
                    .contains(QStringLiteral("English (dropped.en.srt)")));

    // The dialog offers every subtitle type.
    QCOMPARE(eval(QStringLiteral("subtitlesFinder.nameFilters[0]")).toString(),
             QStringLiteral("Subtitles (*.srt *.ass *.ssa *.vtt *.sub)"));
}

void tst_WindowMediaTools::snapshotKey_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<bool>("saved");

    QTest::newRow("video") << timeCodedClip() << true;
    QTest::newRow("sound only") << TestMedia::tone() << false;
}

void tst_WindowMediaTools::snapshotKey()
{
    QFETCH(QString, media);
    QFETCH(bool, saved);

    play(media);
    if (saved)
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.video.hasVideo")).toBool(), 20000);
    // The folder is listed right after the key without a retry, so the picture has to be written
    // by the time keyClick() returns.
    QTest::keyClick(m_document.window(), Qt::Key_S);

    const QStringList files = pictureFiles(m_pictures);
    if (!saved) {
        QVERIFY(files.isEmpty());
        QVERIFY(!eval(QStringLiteral("mediaPlayerSnapshotNotice.visible")).toBool());
        return;
    }
    QCOMPARE(files.size(), 1);
    // The seconds are left open, because where playback stands when the key arrives differs from
    // run to run.
    QVERIFY2(files.first().startsWith(QStringLiteral("window-time-coded-60s 00-00-")), qPrintable(files.first()));
    QImage picture;
    QVERIFY(picture.load(QDir(m_pictures).filePath(files.first()), "PNG"));
    // The clip's own picture size, not the size at which the window shows it.
    QCOMPARE(picture.size(), QSize(160, 120));
    QVERIFY(eval(QStringLiteral("mediaPlayerSnapshotNotice.visible")).toBool());
    QCOMPARE(eval(QStringLiteral("mediaPlayerSnapshotNotice.text")).toString(),
             QStringLiteral("Snapshot saved: %1").arg(files.first()));
}

void tst_WindowMediaTools::seekBarPreview_data()
{
    QTest::addColumn<QString>("media");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<bool>("shown");

    // A quarter of the minute is second 15, colour (125, 130, 128); nine tenths is second 54,
    // colour (100, 155, 128). Both lie well ahead of playback, which has just begun.
    QTest::newRow("video, a quarter in") << timeCodedClip() << 0.25 << true;
    QTest::newRow("video, near the end") << timeCodedClip() << 0.9 << true;
    QTest::newRow("sound only") << TestMedia::tone() << 0.5 << false;
}

void tst_WindowMediaTools::seekBarPreview()
{
    QFETCH(QString, media);
    QFETCH(qreal, fraction);
    QFETCH(bool, shown);

    play(media);
    if (shown)
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.video.hasVideo")).toBool(), 20000);
    QQuickWindow *window = m_document.window();
    // The bars come in with the pointer, then it goes to the seek bar.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 3));
    QTRY_VERIFY(eval(QStringLiteral("_m.keepToolBarVisible")).toBool());
    QTest::mouseMove(window, sliderPoint(fraction));
    QTest::mouseMove(window, sliderPoint(fraction) + QPoint(1, 0));
    // Kept from before the preview shows, to prove later that hovering changed neither the file
    // nor the place of the main playback.
    const QString source = eval(QStringLiteral("player.source")).toString();
    const qint64 before = eval(QStringLiteral("player.time")).toLongLong();

    if (!shown) {
        // Waits until the hover has arrived. Without this the checks below could pass merely
        // because they came too early.
        QTRY_VERIFY(eval(QStringLiteral("mediaPlayerSeekBarPreview.hoveredTime")).toReal() > 0);
        QVERIFY(!eval(QStringLiteral("mediaPlayerSeekBarPreview.shown")).toBool());
        QCOMPARE(eval(QStringLiteral("mediaPlayerSeekBarPreview.picture.source")).toString(), QString());
        return;
    }

    QTRY_VERIFY(eval(QStringLiteral("mediaPlayerSeekBarPreview.shown")).toBool());
    const qint64 duration = eval(QStringLiteral("player.duration")).toLongLong();
    const qint64 hovered = eval(QStringLiteral("mediaPlayerSeekBarPreview.hoveredTime")).toLongLong();
    // A fiftieth of the duration is let through, about 1.2 s of the minute, for whole pixels and
    // the extra one moved. The checks that follow use the hovered time itself, since the second
    // may differ from the row's.
    QVERIFY2(qAbs(hovered - qint64(fraction * duration)) < duration / 50,
             qPrintable(QStringLiteral("%1 of %2").arg(hovered).arg(duration)));

    auto *preview = qobject_cast<Korvo::SeekPreview *>(
        eval(QStringLiteral("mediaPlayerSeekBarPreview.picture")).value<QObject *>());
    QVERIFY(preview);
    // The colours repeat every ten seconds, so a picture from second 5 would look right for second
    // 15. Its time is compared first, then the colour at its centre.
    QTRY_COMPARE_WITH_TIMEOUT(preview->pictureTime(), hovered, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(nearColour(preview->picture().pixelColor(preview->picture().width() / 2,
                                                                       preview->picture().height() / 2),
                                        colourAt(hovered)),
                             20000);
    QTRY_VERIFY(preview->parentItem()->isVisible());
    // The time under the picture.
    QCOMPARE(eval(QStringLiteral("mediaPlayerSeekBarPreview.formatTime("
                                 "mediaPlayerSeekBarPreview.hoveredTime)"))
                 .toString(),
             eval(QStringLiteral("_m.convertMillisecondsToDigitalClock(%1)").arg(hovered)).toString());

    // The main playback went on where it was.
    QVERIFY(eval(QStringLiteral("player.playing")).toBool());
    QCOMPARE(eval(QStringLiteral("player.source")).toString(), source);
    const qint64 after = eval(QStringLiteral("player.time")).toLongLong();
    // Had hovering moved the main playback, its time would be near the hovered one. For 15000 it
    // must still be below 13000, so the checks above also have to finish before playback gets
    // there by itself.
    QVERIFY2(after >= before && after < hovered - 2000,
             qPrintable(QStringLiteral("%1 -> %2, hovered %3").arg(before).arg(after).arg(hovered)));

    // Gone when the pointer leaves the bar.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 3));
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerSeekBarPreview.shown")).toBool());
    QVERIFY(!preview->parentItem()->isVisible());
}

void tst_WindowMediaTools::seekBarTimeForSound_data()
{
    QTest::addColumn<qreal>("fraction");

    QTest::newRow("three quarters in") << 0.75;
    QTest::newRow("at the start") << 0.0;
    QTest::newRow("at the end") << 1.0;
}

void tst_WindowMediaTools::seekBarTimeForSound()
{
    QFETCH(qreal, fraction);

    // Sound only: the time under the pointer, without a picture.
    play(hourTone());
    // The tone lasts 3600000 ms. Until nearly that much is reported, the slider's positions don't
    // stand for the times aimed at.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.duration")).toLongLong() > 3500000, 20000);
    QVERIFY(!eval(QStringLiteral("player.video.hasVideo")).toBool());
    QQuickWindow *window = m_document.window();
    // Not where the last row left the pointer: a move to the same place is
    // no move.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 4));
    QTRY_VERIFY(eval(QStringLiteral("_m.keepToolBarVisible")).toBool());
    QTest::mouseMove(window, sliderPoint(fraction));
    QTest::mouseMove(window, sliderPoint(fraction) + QPoint(1, 0));

    QQuickItem *preview = m_document.item(QStringLiteral("mediaPlayerSeekBarPreview"));
    QQuickItem *frame = preview->findChild<QQuickItem *>(QStringLiteral("frame"));
    QQuickItem *timeLabel = preview->findChild<QQuickItem *>(QStringLiteral("time"));
    QVERIFY(frame && timeLabel);
    QTRY_VERIFY2(frame->isVisible(),
                 qPrintable(eval(QStringLiteral("var p = mediaPlayerSeekBarPreview;"
                                                " [p.timeShown, p.hoveredTime, p.slider.enabled]"))
                                .toStringList()
                                .join(QLatin1Char(' '))));
    QVERIFY(timeLabel->isVisible());
    // `shown` stands for the picture alone: it stays false while the frame with the time is
    // visible.
    QVERIFY(!eval(QStringLiteral("mediaPlayerSeekBarPreview.shown")).toBool());
    QCOMPARE(eval(QStringLiteral("mediaPlayerSeekBarPreview.picture.source")).toString(), QString());

    // The time aimed at, as the tool bar writes times.
    const qint64 duration = eval(QStringLiteral("player.duration")).toLongLong();
    const qint64 hovered = eval(QStringLiteral("mediaPlayerSeekBarPreview.hoveredTime")).toLongLong();
    // A hundredth of the hour is 36 s. If the handle had 720 pixels to travel, one pixel would
    // already be 5 s.
    QVERIFY2(qAbs(hovered - qint64(fraction * duration)) < duration / 100,
             qPrintable(QStringLiteral("%1 of %2").arg(hovered).arg(duration)));
    const QString clock = eval(QStringLiteral("_m.convertMillisecondsToDigitalClock(%1)").arg(hovered)).toString();
    QCOMPARE(timeLabel->property("text").toString(), clock);
    // At the end the clock has to reach the full hour: 59:59 would be within the tolerance above,
    // but not here.
    QVERIFY(clock.startsWith(fraction < 1 ? QStringLiteral("00:") : QStringLiteral("01:00:")));

    // On screen: a small dark frame above the bar, inside the window, wide
    // enough for its time and no wider than a picture's.
    const QRectF shown = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    // Only the top edge is used, so a rectangle of one by one at the slider's corner is enough.
    const QRectF slider = m_document.item(QStringLiteral("mediaPlayerSeekSlider"))
                              ->mapRectToScene(QRectF(0, 0, 1, 1));
    QVERIFY2(shown.left() >= 0 && shown.right() <= window->width() && shown.top() >= 0
                 && shown.bottom() < slider.top() && shown.width() >= timeLabel->width() && shown.width() < 196,
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
    const QImage grab = window->grabWindow();
    // Three pixels in from the left edge at half height, to meet the frame's background rather
    // than the time. Scene coordinates serve as pixels of the grab, which holds at a device pixel
    // ratio of 1.
    const QColor inside = grab.pixelColor(QPoint(int(shown.left()) + 3, int(shown.center().y())));
    QVERIFY2(qAbs(inside.red() - 0x20) <= 8 && qAbs(inside.green() - 0x20) <= 8 && qAbs(inside.blue() - 0x20) <= 8,
             qPrintable(inside.name()));

    // Gone when the pointer leaves the bar.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 3));
    // The pointer goes back to a third of the height, while the next row begins at a quarter, so
    // that row's first move is a real one.
    QTRY_VERIFY(!frame->isVisible());
}

QTEST_MAIN(tst_WindowMediaTools)
#include "tst_windowmediatools.moc"
