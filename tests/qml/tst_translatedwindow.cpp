/*
 * Loads the player's QML document in a process set to US English and checks what it shows with and
 * without the Indonesian catalogue: texts, menu widths, track names and number formats. Three
 * tests run as pairs of rows over a catalogue flag, while the fourth walks through menus, dialogs
 * and notices with the catalogue installed and collects common English words. They share one
 * document fixture, so each test installs its translator first, loads the document, and unloads it
 * before the translator goes. The walk's helpers hand each text they read to one recorder, and the
 * test judges its findings and its count at the end.
 */
#include "documentfixture.h"
#include "localnetworktypes.h"

#include "applicationdelegate.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"
#include "testsubtitles.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

// The window as a user on an English-language system sees it: in Indonesian
// while the catalogue is installed, in its English source texts without it.
class tst_TranslatedWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once, before the first test function.
    void initTestCase();
    // Qt Test pairs a data function with its test by the `_data` suffix, so the two names must
    // change together.
    void texts_data();
    void texts();
    void menusFitTheirEntries_data();
    void menusFitTheirEntries();
    void tracksAndNumbers_data();
    void tracksAndNumbers();
    // Every menu, dialog, notice and the start screen, with media that fills
    // the menus: no English left but names.
    void everyTextInIndonesian();

private:
    // Gathers texts whether or not they are on screen, unlike readItems(), which keeps to visible
    // items.
    QStringList allTexts() const;
    // Notes the English words `text` holds, if any, as seen at `where`.
    void readText(const QString &where, const QString &text);
    // Reads every visible text of the window and every tool tip.
    void readItems(const QString &where);
    // Reads the file dialog that shows, then closes it; false for none.
    bool readFileDialog(const QString &where);
    // Opens the menus from `button` down, reads them, closes them.
    bool readMenus(const QString &button, const QStringList &menus);
    // Needs a loaded document, since both the position and the window come from the fixture.
    void clickOn(QQuickItem *item) const;
    // The texts of `menuId`'s entries that are cut short; empty when none is.
    QStringList elidedEntries(const QString &menuId) const;

    // Declared before the document, so it is destroyed after it: the configuration folder outlasts
    // whatever still uses it.
    QTemporaryDir m_config;
    // Shared by the tests, which is why each of them unloads it before it ends.
    DocumentFixture m_document;
    // The walk's names, which are no words, and what it found.
    QStringList m_names;
    // A set, so that a text read several times at one place is reported once.
    QSet<QString> m_english;
    // Counts the texts that are not blank, repeats included, as proof that the walk did see the
    // window.
    int m_textsRead = 0;
};

// Prepares what the whole process shares. The order matters: the environment first, then the
// application's set-up, then the types that the document imports.
void tst_TranslatedWindow::initTestCase()
{
    // Without a folder of its own the run would read and write the user's configuration, so it
    // stops here.
    QVERIFY(m_config.isValid());
    // Must come before anything looks up the configuration folder. encodeName() turns the path
    // into the bytes the file system uses.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    // Nothing listens there: hits and the release check go nowhere.
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
}

// Follows QObject parents through the whole tree rather than the visual one, so texts of closed
// popups and hidden items are found too. That lets texts() check the full screen hint without
// entering full screen.
QStringList tst_TranslatedWindow::allTexts() const
{
    QStringList texts;
    const QList<QObject *> objects = m_document.root()->findChildren<QObject *>();
    for (QObject *object : objects) {
        // property() gives an invalid QVariant for an object that has no such property, which
        // tells "no text" from an empty text.
        const QVariant text = object->property("text");
        if (text.isValid())
            texts.append(text.toString());
    }
    return texts;
}

// One row per language. The expected strings must match the catalogue, or the QML sources, to the
// letter, markup included.
void tst_TranslatedWindow::texts_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("playlistToolTip");
    QTest::addColumn<QString>("fullScreenHint");
    QTest::addColumn<QString>("dropButton");
    QTest::addColumn<QString>("openButton");
    // Subtitle files in the window's language are chosen first.
    QTest::addColumn<QString>("subtitleLanguage");
    // The name combines the language, spelled in the window's language, with the file name: "id"
    // gives "Bahasa Indonesia" in one row and "Indonesian" in the other.
    QTest::addColumn<QString>("subtitleName");

    QTest::newRow("Indonesian catalogue")
        << true << "Tampilkan daftar putar" << "Tekan <b>Esc</b> untuk menutup layar penuh"
        << "Letakkan berkas audio atau video di sini" << "Buka berkas audio atau video..."
        << "id" << "Bahasa Indonesia (clip.id.srt)";
    // With no translator installed, qsTr() returns its source text, so this row pins the English
    // sources themselves.
    QTest::newRow("no catalogue")
        << false << "Show playlist" << "Press <b>Esc</b> to exit full screen"
        << "Drop audio or video file here..." << "Open audio or video file..."
        << "en" << "Indonesian (clip.id.srt)";
}

// Installs the catalogue if the row asks for it, loads the document and compares its texts, then
// opens the update prompt and measures whether its content stays inside the background.
void tst_TranslatedWindow::texts()
{
    QFETCH(bool, catalogue);
    QFETCH(QString, playlistToolTip);
    QFETCH(QString, fullScreenHint);
    QFETCH(QString, dropButton);
    QFETCH(QString, openButton);
    QFETCH(QString, subtitleLanguage);
    QFETCH(QString, subtitleName);

    // Confirms that the environment set in main() took effect. On a system in another language the
    // row without a catalogue would expect the wrong preferred subtitle language.
    QCOMPARE(QLocale::system().language(), QLocale::English);

    // As the start-up installs it: before the window exists.
    QTranslator translator;
    if (catalogue) {
        // load() builds the file name from the prefix, the separator and the locale's language
        // names, trying shorter forms until one exists in the resource folder. A missing catalogue
        // fails here rather than as a puzzling English text later.
        QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                                QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }

    // Drops messages of earlier rows, so that the check for warnings at the end speaks of this
    // load alone.
    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    // Loading returns before the controls are usable, so this polls while events are processed.
    QTRY_VERIFY(m_document.controlsReady());
    // Looked up by its icon name, which is the same in both rows, and not by a text that changes
    // with the language.
    QQuickItem *playlistButton = m_document.buttonWithIcon(QStringLiteral("format_list_bulleted"));
    QVERIFY(playlistButton);
    // ToolTip is an attached property: evaluated with the button as its scope, the expression
    // reads the button's own tip.
    QCOMPARE(m_document.evaluate(QStringLiteral("ToolTip.text"), playlistButton).toString(),
             playlistToolTip);

    const QStringList texts = allTexts();
    // On failure the message lists all the texts found, which shows whether the hint is missing or
    // merely worded differently.
    QVERIFY2(texts.contains(fullScreenHint), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(dropButton));
    QVERIFY(texts.contains(openButton));
    // The preference is expected to follow the catalogue and not the system's language: the system
    // is English in both rows, yet the first one expects "id".
    QCOMPARE(m_document.evaluate(QStringLiteral("player.subtitleTracks.preferredLanguage")).toString(), subtitleLanguage);
    // A track described by a plain object stands in for a loaded subtitle file. With a file and a
    // language known, the fallback 'Track 1' must not appear in the name.
    QCOMPARE(m_document.evaluate(QStringLiteral(
                 "mediaPlayerSubtitleNaming.name({file: 'clip.id.srt', language: 'id'}, 'Track 1')"))
                 .toString(),
             subtitleName);
    // Not translatable: the same in every language.
    QVERIFY(texts.contains(QStringLiteral("<font color='#FFC107'>ORV</font><font color='#F0F0F0'>ELLA</font>")));

    // The update prompt holds its buttons whatever their translation's length.
    QObject *updater = m_document.object(QStringLiteral("updater"));
    // Invoked by name on the updater object, so the prompt opens with two given versions and needs
    // no release check.
    QVERIFY(QMetaObject::invokeMethod(updater, "updateAvailable",
                                      Q_ARG(QString, QStringLiteral("0.6.1")),
                                      Q_ARG(QString, QStringLiteral("0.7.0"))));
    // `opened` turns true once the enter transition has ended; measuring earlier could catch the
    // popup while it is still scaled or moving.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("updaterPopup.opened")).toBool());
    // Maps the content's rectangle into the background's coordinates, so both can be compared from
    // the origin (0, 0).
    const QRectF content = m_document.evaluate(QStringLiteral(
        "updaterPopupContent.mapToItem(updaterPopup.background, 0, 0, "
        "updaterPopupContent.width, updaterPopupContent.height)")).toRectF();
    const QSizeF background(m_document.evaluate(QStringLiteral("updaterPopup.background.width")).toReal(),
                            m_document.evaluate(QStringLiteral("updaterPopup.background.height")).toReal());
    // The whole rectangle must lie inside. Content 400 wide at x = 30 ends at 430, for example,
    // and would fail against a background 420 wide.
    QVERIFY2(QRectF(QPointF(), background).contains(content),
             qPrintable(QStringLiteral("content %1,%2 %3x%4 outside %5x%6")
                            .arg(content.x()).arg(content.y()).arg(content.width())
                            .arg(content.height()).arg(background.width()).arg(background.height())));
    // The prompt may grow with a longer translation but must not become narrower than 420.
    QCOMPARE(m_document.evaluate(QStringLiteral("updaterPopup.width")).toReal() >= 420, true);

    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
    // Unloaded before the translator is removed, so the document spends its whole life in one
    // language and the next row loads it afresh.
    m_document.unload();
    if (catalogue)
        QCoreApplication::removeTranslator(&translator);
}

namespace {

// Audio tracks whose names run long, as real releases name them.
QString clipWithLongTrackNames()
{
    // Input 0 is a test picture and input 1 a tone; mapping `1:a` twice yields two audio tracks
    // from the one tone. The `s:a:0` and `s:a:1` keys count audio tracks of the output, so each
    // gets its own language and title. The caller treats an empty path as failure.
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

// Asks the menu for its entries one by one and looks through the text items inside each. It gives
// a useful answer only for an open menu, since the layout decides what is cut short.
QStringList tst_TranslatedWindow::elidedEntries(const QString &menuId) const
{
    QStringList elided;
    // `menuId` is pasted into the expression, so it must be an id, or a path of properties, that
    // the document can resolve.
    const int count = m_document.evaluate(menuId + QStringLiteral(".count")).toInt();
    for (int i = 0; i < count; ++i) {
        // For the first entry this evaluates "<menuId>.itemAt(0)". The value converts to a null
        // pointer when the result is not an item.
        auto *entry = m_document.evaluate(QStringLiteral("%1.itemAt(%2)").arg(menuId).arg(i)).value<QQuickItem *>();
        // A hidden entry shows nothing that could be cut short.
        if (!entry || !entry->isVisible())
            continue;
        // findChildren() does not include the object it is called on, so the entry is added by
        // hand in case it is a text itself.
        QList<QQuickItem *> texts = entry->findChildren<QQuickItem *>();
        texts.prepend(entry);
        for (QQuickItem *text : qAsConst(texts)) {
            // The class is tested by name because Qt's text item has no public C++ header.
            // `truncated` is true when eliding or a line limit has left out part of the text.
            if (text->inherits("QQuickText") && text->property("truncated").toBool())
                elided.append(text->property("text").toString());
        }
    }
    return elided;
}

// The same clip and checks serve both rows; only the length of the translated entries differs.
void tst_TranslatedWindow::menusFitTheirEntries_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::newRow("Indonesian catalogue") << true;
    QTest::newRow("no catalogue") << false;
}

// Opens the menus first without media, then with a clip whose track titles are long, and last in a
// narrowed window. The first two rounds allow no shortened entry; the last one only limits the
// width.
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
    // Runs on every way out, including the early return of a failed QVERIFY. It is declared after
    // the translator, so the translator still exists when the guard removes it.
    auto removeTranslator = qScopeGuard([&] {
        m_document.unload();
        if (catalogue)
            QCoreApplication::removeTranslator(&translator);
    });

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    // Menus get their final geometry only in a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_document.window()));
    QTRY_VERIFY(m_document.controlsReady());
    // Taken before the window is narrowed further down, so it is the limit for the checks made
    // through `check` only.
    const qreal windowWidth = m_document.window()->width();

    // The QTest macros leave with a plain return, so these lambdas must return nothing, and a
    // failed check ends the lambda it stands in.
    auto check = [&](const QString &menuId) {
        // Waits for the end of the enter transition, because positions taken during it would not
        // be final.
        QTRY_VERIFY(m_document.evaluate(menuId + QStringLiteral(".opened")).toBool());
        const QStringList elided = elidedEntries(menuId);
        // The message names the menu and the texts that were cut, which are the ones to shorten or
        // make room for.
        QVERIFY2(elided.isEmpty(), qPrintable(menuId + QStringLiteral(": ") + elided.join(QLatin1Char('|'))));
        // Within the window.
        const QRectF area = m_document.evaluate(QStringLiteral(
            "(function(m) { var p = m.contentItem.mapToItem(null, 0, 0); "
            "return Qt.rect(p.x - m.leftPadding, p.y, m.width, m.height) })(%1)").arg(menuId)).toRectF();
        // The area is in window coordinates. The content item starts `leftPadding` inside the
        // menu, so that padding is subtracted: content at x = 110 with a padding of 10 and a menu
        // 300 wide spans 100 to 400. Only the horizontal span is tested.
        QVERIFY2(area.left() >= 0 && area.right() <= windowWidth,
                 qPrintable(QStringLiteral("%1 spans %2 to %3").arg(menuId).arg(area.left()).arg(area.right())));
    };
    // Opens the menu directly by its id and does not wait; `check` or the caller does that.
    auto open = [&](const QString &menuId) {
        m_document.evaluate(menuId + QStringLiteral(".open()"));
    };
    // Waits for `visible`, not `opened`: the latter turns false as soon as the exit transition
    // starts, while the menu is still on screen.
    auto close = [&](const QString &menuId) {
        m_document.evaluate(menuId + QStringLiteral(".close()"));
        QTRY_VERIFY(!m_document.evaluate(menuId + QStringLiteral(".visible")).toBool());
    };

    // Without media: the placeholders.
    for (const QString &menuId : {QStringLiteral("mediaPlayerSubtitlesContextMenu"),
                                  QStringLiteral("mediaPlayerSettingsContextMenu")}) {
        open(menuId);
        check(menuId);
        // The audio track menu belongs to the settings menu, so it is opened while that one is
        // open and closed before it.
        if (menuId == QLatin1String("mediaPlayerSettingsContextMenu")) {
            open(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
            check(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
            close(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
        }
        close(menuId);
    }

    // With media: the title-bar menu, and audio tracks with long names.
    m_document.evaluate(QStringLiteral("player.play(\"%1\")").arg(clip));
    // Tracks are known only after the file has been opened, which can take longer than the default
    // wait, hence the 20 seconds. The list also holds the entry that turns audio off.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.availableAudioTracks.length")).toInt() >= 2, 20000);
    open(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    check(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    close(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    // The parent menu is opened just to hold the audio track menu; it had its own check in the
    // loop above.
    open(QStringLiteral("mediaPlayerSettingsContextMenu"));
    open(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
    check(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
    close(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
    close(QStringLiteral("mediaPlayerSettingsContextMenu"));

    // A narrow window caps them at its width.
    m_document.window()->setWidth(750);
    // The window system may apply a new size later, so the width is polled before any menu is laid
    // out against it.
    QTRY_COMPARE(m_document.window()->width(), 750);
    open(QStringLiteral("mediaPlayerSettingsContextMenu"));
    open(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
    // `check` is not used here: at this width the long titles may be shortened, so the width is
    // the only demand.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerAudioTracksContextMenu.opened")).toBool());
    QVERIFY(m_document.evaluate(QStringLiteral("mediaPlayerAudioTracksContextMenu.width")).toReal()
            <= 750);
    close(QStringLiteral("mediaPlayerAudioTracksContextMenu"));
    close(QStringLiteral("mediaPlayerSettingsContextMenu"));

    // Covers all three rounds, since messages were last cleared before the document was loaded.
    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
}

namespace {

// Tracks without titles: an audio track in English and one in no language,
// subtitles in English and Indonesian.
QString clipWithUntitledTracks()
{
    // The subtitle sources get a folder of their own below the test data, apart from the clip that
    // is made from them.
    const QString folder = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("untitled-tracks-sources"));
    QDir().mkpath(folder);
    const QString english = QDir(folder).filePath(QStringLiteral("english.srt"));
    const QString indonesian = QDir(folder).filePath(QStringLiteral("indonesian.srt"));
    // Both files hold the same text. What tells the tracks apart is the language tag given when
    // the clip is made.
    for (const QString &file : {english, indonesian}) {
        QFile srt(file);
        // An empty path tells the caller that the clip could not be made.
        if (!srt.open(QIODevice::WriteOnly))
            return QString();
        // A single cue from 0 to 60 seconds, longer than the clip's 10. The file closes at the end
        // of each pass, so its content is written before the clip is built.
        srt.write("1\n00:00:00,000 --> 00:01:00,000\nHello\n");
    }
    // Inputs are numbered in order: 0 the picture, 1 the tone, 2 and 3 the subtitle files, and the
    // maps refer to these numbers. The second audio track gets no language on purpose, which leads
    // to the bare "Track 2" that the rows expect.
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

// The lists are compared whole, so the order of the entries counts as well as their wording.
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

// Plays the clip with untitled tracks and compares the names the window makes up for them, then
// two formatted numbers and a text of Qt's own. Unlike texts(), it also changes the default
// locale, because numbers follow that and not the translator.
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
        // Set before the document loads, so that texts formatted during loading use it as well.
        QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    }
    // The default locale belongs to the whole process; left Indonesian, it would change the
    // numbers in the tests that follow.
    auto restore = qScopeGuard([&] {
        m_document.unload();
        if (catalogue)
            QCoreApplication::removeTranslator(&translator);
        // Done in both rows, since restoring the system's locale is harmless where it was not
        // replaced.
        QLocale::setDefault(QLocale::system());
    });
    // Checks the precondition in plain C++ first, so that a failure below points at the document
    // and not at the locale.
    QCOMPARE(QLocale().toString(1.25), catalogue ? QStringLiteral("1,25") : QStringLiteral("1.25"));

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    QTRY_VERIFY(m_document.controlsReady());
    m_document.evaluate(QStringLiteral("player.play(\"%1\")").arg(clip));
    // Compares the list repeatedly until it matches, because tracks may be reported one after
    // another once the file opens.
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.availableAudioTracks")).toStringList(),
                              audioTracks, 20000);
    // Subtitle tracks can arrive after the audio tracks, so this one is polled too.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("mediaPlayerSubtitlesContextMenu.tracks")).toStringList(),
                 subtitles);
    // Calls the menu's own formatting function, which needs neither an open menu nor a change of
    // speed.
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerSpeedMenu.rateText(1.25)")).toString(), speed);
    // Index 3 is the fourth aspect in the menu's list; a new entry placed before it would shift
    // this number.
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerVideoMenu.aspects[3].text")).toString(), aspect);
    // Qt's own file dialog speaks the window's language too.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"),
             catalogue ? QStringLiteral("Cari di:") : QStringLiteral("Look in:"));

    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
}

namespace {

// A clip with everything the menus offer: a picture, chapters, two audio
// tracks without titles and two subtitle tracks of its own with languages.
QString clipForTheWalk()
{
    // Builds the sources first and the clip last. If one of the source files cannot be written,
    // the function returns an empty path, which the test reports.
    const QDir data(TestMedia::dataDirectory());
    // Apart from the clip: found beside it, they would be offered as files.
    data.mkpath(QStringLiteral("indonesian-walk-sources"));
    const QString english = data.filePath(QStringLiteral("indonesian-walk-sources/english.srt"));
    const QString indonesian = data.filePath(QStringLiteral("indonesian-walk-sources/indonesian.srt"));
    const QString metadata = data.filePath(QStringLiteral("indonesian-walk-sources/chapters.ffmetadata"));
    // The texts differ only to suit their languages; the track names come from the language tags
    // below.
    if (!TestSubtitles::write(english, QStringLiteral("Hello")) || !TestSubtitles::write(indonesian, QStringLiteral("Halo")))
        return QString();
    QFile chapters(metadata);
    if (!chapters.open(QIODevice::WriteOnly))
        return QString();
    // Chapters without titles: the window names them.
    chapters.write(";FFMETADATA1\ntitle=Klip Uji\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=15000\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=15000\nEND=30000\n");
    // Closed here because the object lives until the function returns, and buffered text must be
    // on disk before the clip is built from it. With a time base of 1/1000, START=15000 is 15
    // seconds, so two chapters fill the 30 second clip.
    chapters.close();
    // Inputs 2 and 3 are the subtitle files and 4 is the metadata file, from which both the title
    // and the chapters are taken. Another input placed before them would shift these numbers in
    // the maps.
    return TestMedia::ensure(
        QStringLiteral("indonesian-walk.mkv"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=320x240:rate=25:duration=30"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=30"),
         QStringLiteral("-i"), english, QStringLiteral("-i"), indonesian, QStringLiteral("-i"), metadata,
         QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
         QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:s"),
         QStringLiteral("-map"), QStringLiteral("3:s"),
         QStringLiteral("-map_metadata"), QStringLiteral("4"), QStringLiteral("-map_chapters"), QStringLiteral("4"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
         QStringLiteral("-c:s"), QStringLiteral("srt"),
         QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
         QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
         QStringLiteral("-metadata:s:s:1"), QStringLiteral("language=ind")});
}

// Common words of English interfaces. Words that Indonesian writes the same
// ("audio", "video", "folder", "server", "volume", "normal", "alias", "OK") are not
// among them, nor is "subtitle", which Indonesian interfaces borrow.
const QSet<QString> &englishWords()
{
    // Built on the first call and kept. Entries must be in lower case and single words, because
    // texts are split into words and lowered before the lookup. Inflected forms need entries of
    // their own: "file" does not match "files".
    static const QSet<QString> words{
        QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("cancel"), QStringLiteral("file"),
        QStringLiteral("files"), QStringLiteral("track"), QStringLiteral("tracks"), QStringLiteral("disable"),
        QStringLiteral("disabled"), QStringLiteral("subtitles"), QStringLiteral("speed"),
        QStringLiteral("settings"), QStringLiteral("playlist"), QStringLiteral("playlists"),
        QStringLiteral("recent"), QStringLiteral("location"), QStringLiteral("loop"), QStringLiteral("chapter"),
        QStringLiteral("chapters"), QStringLiteral("zoom"), QStringLiteral("aspect"), QStringLiteral("ratio"),
        QStringLiteral("deinterlace"), QStringLiteral("deinterlacing"), QStringLiteral("cannot"),
        QStringLiteral("play"), QStringLiteral("playing"), QStringLiteral("pause"), QStringLiteral("and"),
        QStringLiteral("more"), QStringLiteral("of"), QStringLiteral("the"), QStringLiteral("to"),
        QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("in"), QStringLiteral("is"),
        QStringLiteral("no"), QStringLiteral("not"), QStringLiteral("new"), QStringLiteral("add"),
        QStringLiteral("remove"), QStringLiteral("delete"), QStringLiteral("close"), QStringLiteral("clear"),
        QStringLiteral("help"), QStringLiteral("send"), QStringLiteral("feedback"), QStringLiteral("version"),
        QStringLiteral("mute"), QStringLiteral("unmute"), QStringLiteral("full"), QStringLiteral("screen"),
        QStringLiteral("exit"), QStringLiteral("show"), QStringLiteral("hide"), QStringLiteral("list"),
        QStringLiteral("view"), QStringLiteral("back"), QStringLiteral("forward"), QStringLiteral("parent"),
        QStringLiteral("directory"), QStringLiteral("name"), QStringLiteral("size"), QStringLiteral("type"),
        QStringLiteral("date"), QStringLiteral("modified"), QStringLiteral("look"), QStringLiteral("detail"),
        QStringLiteral("create"), QStringLiteral("drive"), QStringLiteral("computer"), QStringLiteral("my"),
        QStringLiteral("all"), QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("set"),
        QStringLiteral("over"), QStringLiteral("resumed"), QStringLiteral("snapshot"), QStringLiteral("saved"),
        QStringLiteral("delay"), QStringLiteral("buffering"), QStringLiteral("connecting"), QStringLiteral("live"),
        QStringLiteral("untitled"), QStringLiteral("download"), QStringLiteral("install"), QStringLiteral("update"),
        QStringLiteral("remind"), QStringLiteral("me"), QStringLiteral("later"), QStringLiteral("available"),
        QStringLiteral("would"), QStringLiteral("you"), QStringLiteral("like"), QStringLiteral("now"),
        QStringLiteral("have"), QStringLiteral("address"), QStringLiteral("such"), QStringLiteral("as"),
        QStringLiteral("or"), QStringLiteral("path"), QStringLiteral("streams"),
        QStringLiteral("share"), QStringLiteral("automatic"), QStringLiteral("fit"), QStringLiteral("fill"),
        QStringLiteral("square"), QStringLiteral("pixels"), QStringLiteral("always"), QStringLiteral("top"),
        QStringLiteral("where"), QStringLiteral("left"), QStringLiteral("default"), QStringLiteral("forced"),
        QStringLiteral("closed"), QStringLiteral("captions"), QStringLiteral("hearing"), QStringLiteral("impaired"),
        QStringLiteral("drop"), QStringLiteral("here"), QStringLiteral("bytes"), QStringLiteral("kind"),
        QStringLiteral("unknown"), QStringLiteral("yes"), QStringLiteral("fast"), QStringLiteral("rewind"),
        QStringLiteral("next"), QStringLiteral("previous"), QStringLiteral("repeat"), QStringLiteral("shuffle"),
        QStringLiteral("restore"), QStringLiteral("last"), QStringLiteral("empty"), QStringLiteral("with"),
        QStringLiteral("for"), QStringLiteral("from"), QStringLiteral("by"), QStringLiteral("at"),
        QStringLiteral("could"), QStringLiteral("be"), QStringLiteral("choose"), QStringLiteral("rename"),
        QStringLiteral("hidden"), QStringLiteral("sidebar"), QStringLiteral("places"), QStringLiteral("bookmarks"),
        QStringLiteral("english"), QStringLiteral("indonesian"), QStringLiteral("permission"),
        QStringLiteral("denied"), QStringLiteral("error"), QStringLiteral("failed"), QStringLiteral("found"),
        QStringLiteral("already"), QStringLiteral("exists"), QStringLiteral("read"), QStringLiteral("only"),
        QStringLiteral("enabled"), QStringLiteral("none")};
    return words;
}

// What a user reads in `text`: markup and the names it may hold taken out.
QString readableText(QString text, const QStringList &names)
{
    // The order of these steps matters. "<b>Buka</b>&nbsp;&File" loses its tags, then "&nbsp;"
    // becomes a space, and the lone "&" goes last, leaving "Buka File". Were "&" removed first,
    // "nbsp;" would stay behind as text.
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Takes out the other named entities whole. A mnemonic has no closing semicolon and so passes
    // through to the next step.
    text.remove(QRegularExpression(QStringLiteral("&[a-z]+;")));
    // Mnemonics: "&Open" reads "Open".
    text.remove(QLatin1Char('&'));
    // A space takes the place of each name, so the words around it do not run together. Names are
    // handled in list order: once a shorter name has been replaced inside a longer one, the longer
    // one no longer matches.
    for (const QString &name : names)
        text.replace(name, QStringLiteral(" "), Qt::CaseInsensitive);
    return text;
}

QStringList englishWordsIn(const QString &text, const QStringList &names)
{
    QStringList found;
    // Splits at everything that is not a letter, so digits, brackets and dashes separate words.
    // "Trek 1 - [Bahasa Inggris]" gives Trek, Bahasa and Inggris.
    const QStringList words = readableText(text, names)
                                  .split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // The lookup ignores case, but the word is kept as written. "Track 1 - [English]"
        // therefore yields both Track and English.
        if (englishWords().contains(word.toLower()))
            found.append(word);
    }
    return found;
}

} // namespace

// The one place where the walk records anything. A finding does not stop the test, so a single run
// reports them all.
void tst_TranslatedWindow::readText(const QString &where, const QString &text)
{
    // Uses the names as they are at this moment, so a name must be in the list before the text
    // that holds it is read.
    const QStringList english = englishWordsIn(text, m_names);
    // An entry reads like: playlist drawer: "Open file" (Open file).
    if (!english.isEmpty())
        m_english.insert(QStringLiteral("%1: \"%2\" (%3)").arg(where, text, english.join(QLatin1Char(' '))));
    // Blank texts do not count, so a missing property, which reads as an empty string, cannot make
    // the walk look thorough.
    if (!text.trimmed().isEmpty())
        ++m_textsRead;
}

// Goes through the visual tree from the window's content item, level by level. Open popups are
// included, as Qt Quick Controls shows them in an overlay within the same window.
void tst_TranslatedWindow::readItems(const QString &where)
{
    QList<QQuickItem *> items{m_document.window()->contentItem()};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        // A hidden or fully transparent item hides its children as well, so the whole branch is
        // left out.
        if (!item->isVisible() || qFuzzyIsNull(item->opacity()))
            continue;
        // Uses visual children instead of QObject children, since visibility and opacity pass down
        // the visual tree.
        items.append(item->childItems());
        // Missing properties read as empty and are ignored. A button's label may be read twice,
        // through the button and through its text item, which the set of findings absorbs.
        if (item->inherits("QQuickText") || item->inherits("QQuickAbstractButton"))
            readText(where, item->property("text").toString());
        if (item->inherits("QQuickTextField"))
            readText(where, item->property("placeholderText").toString());
        // Tool tips, shown or not: each shows once the pointer stays.
        if (item->inherits("QQuickControl") && qmlContext(item)) {
            // The item is the scope of the expression, so each control answers with its own
            // attached tip. Evaluating in an item's scope needs a QML context, hence the
            // condition.
            const QString tip = DocumentFixture::evaluate(m_document.root(), QStringLiteral("ToolTip.text"), item).toString();
            readText(where + QStringLiteral(" (tool tip)"), tip);
        }
    }
}

// Qt's file dialog is a widget window outside the QML scene, so readItems() cannot see it. This
// one finds it among the top-level widgets, reads it by widget class and dismisses it.
bool tst_TranslatedWindow::readFileDialog(const QString &where)
{
    QFileDialog *dialog = nullptr;
    // The dialog may appear some time after the command, so the search repeats until a visible one
    // turns up or 20 seconds have passed.
    if (!QTest::qWaitFor([&dialog] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *candidate = qobject_cast<QFileDialog *>(widget); candidate && candidate->isVisible())
                    dialog = candidate;
            }
            return dialog != nullptr;
        }, 20000))
        return false;
    readText(where, dialog->windowTitle());
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->isVisible())
            readText(where, label->text());
    }
    // Buttons with an icon alone have an empty text; for those the tool tip is what there is to
    // read.
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (!button->isVisible())
            continue;
        readText(where, button->text());
        readText(where + QStringLiteral(" (tool tip)"), button->toolTip());
    }
    // Reads all the entries and not just the current one, so file filters further down the list
    // count too.
    for (QComboBox *box : dialog->findChildren<QComboBox *>()) {
        if (!box->isVisible() || box->isEditable())
            continue;
        for (int i = 0; i < box->count(); ++i)
            readText(where, box->itemText(i));
    }
    // The column titles belong to the header's model. Hidden sections are left out, as the user
    // does not see them.
    for (QHeaderView *header : dialog->findChildren<QHeaderView *>()) {
        if (!header->isVisible() || !header->model())
            continue;
        for (int section = 0; section < header->count(); ++section) {
            if (!header->isSectionHidden(section))
                readText(where, header->model()->headerData(section, header->orientation()).toString());
        }
    }
    // Only the placeholder is read: the content of a field can be a file name, which is no
    // interface text.
    for (QLineEdit *field : dialog->findChildren<QLineEdit *>()) {
        if (field->isVisible())
            readText(where, field->placeholderText());
    }
    // Dismisses the dialog as Cancel would, so no file is opened or saved by the reading.
    dialog->reject();
    // Waits until it is gone, or the next call could take this dialog for the one it is looking
    // for.
    return QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 20000);
}

// Moves the pointer before clicking, so the item receives its hover events as it would from a real
// mouse.
void tst_TranslatedWindow::clickOn(QQuickItem *item) const
{
    const QPoint centre = m_document.centreOf(item);
    QTest::mouseMove(m_document.window(), centre);
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Clicks its way down a path of menus the way a user would, instead of opening them by id as
// menusFitTheirEntries() does. That also proves each entry can be reached. `menus` runs from the
// top menu to the innermost and must not be empty. False means that some step could not be taken.
bool tst_TranslatedWindow::readMenus(const QString &button, const QStringList &menus)
{
    QQuickWindow *window = m_document.window();
    // The pointer brings the bars in on its way to the button.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    // Clicking before the bars are up would miss the button.
    if (!QTest::qWaitFor([this] { return m_document.evaluate(QStringLiteral("_m.keepToolBarVisible")).toBool(); }, 20000))
        return false;
    QQuickItem *opener = m_document.item(button);
    if (!opener)
        return false;
    clickOn(opener);
    QObject *previous = nullptr;
    // Each round opens one menu: the first by the button, the others by an entry of the menu
    // opened in the round before.
    for (const QString &id : menus) {
        QObject *menu = m_document.object(id);
        if (!menu)
            return false;
        if (previous) {
            // The entry of the menu before that opens this one.
            QQuickItem *entry = nullptr;
            const int count = previous->property("count").toInt();
            // Stops at the first match. The entry is recognised by the menu it opens, not by its
            // text or position, so translations and reordering do not matter.
            for (int index = 0; index < count && !entry; ++index) {
                QQuickItem *candidate = nullptr;
                QMetaObject::invokeMethod(previous, "itemAt", Q_RETURN_ARG(QQuickItem *, candidate), Q_ARG(int, index));
                if (candidate && candidate->property("subMenu").value<QObject *>() == menu)
                    entry = candidate;
            }
            // A hidden or disabled entry would swallow the click, and the wait below would only
            // run out.
            if (!entry || !entry->isVisible() || !entry->isEnabled())
                return false;
            clickOn(entry);
        }
        // The next click needs the menu at its final place, so its transition has to end first.
        if (!QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }, 20000))
            return false;
        previous = menu;
    }
    // Reads the whole window with all the menus of the path open, and labels the findings with the
    // path, such as "a > b".
    readItems(menus.join(QStringLiteral(" > ")));
    QObject *top = m_document.object(menus.constFirst());
    QMetaObject::invokeMethod(top, "close");
    // The menu must have left the screen before the next path starts, or the click on the button
    // would meet an open menu.
    return QTest::qWaitFor([top] { return !top->property("visible").toBool(); }, 20000);
}

// Walks the window from the empty start screen through a loaded clip to failed files. Each stop
// brings up one part of the interface, waits for it and reads it. Parts are closed again where
// they would cover the next stop or be read twice.
void tst_TranslatedWindow::everyTextInIndonesian()
{
    const QString clip = clipForTheWalk();
    QVERIFY(!clip.isEmpty());
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Snapshots and the file dialogs' first folder, in a home of its own.
    const QByteArray previousHome = qgetenv("HOME");
    // Set before the document loads, so that paths derived from the home folder point into the
    // temporary one.
    qputenv("HOME", QFile::encodeName(home.path()));

    QTranslator translator;
    QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                            QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Numbers and dates follow the default locale, so it is changed along with the catalogue.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    // The guard is declared after the temporary home and the translator, so both still exist while
    // it cleans up.
    auto restore = qScopeGuard([&] {
        // A step that fails early can leave a file dialog open; it is closed before the document
        // goes.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QFileDialog *>(widget))
                widget->close();
        }
        m_document.unload();
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale::system());
        qputenv("HOME", previousHome);
    });

    // These files are never created, so opening them has to fail. Their names are Indonesian and
    // appear among the names below.
    const QStringList missing{QStringLiteral("hilang-1.mkv"), QStringLiteral("hilang-2.mkv"),
                              QStringLiteral("hilang-3.mkv"), QStringLiteral("hilang-4.mkv")};
    // Names, not words: the product, the test media and the files the walk
    // names, and the example address of the location dialog.
    // Snapshots are named after the media; the other tests' clips are among
    // the recent files.
    m_names = QStringList{QStringLiteral("indonesian-walk.mkv"), QStringLiteral("indonesian-walk "),
                          QStringLiteral("translated-window-long-tracks.mkv"),
                          QStringLiteral("translated-window-untitled-tracks.mkv"), QStringLiteral("indonesian-walk-sources"),
                          QStringLiteral("Klip Uji"), QStringLiteral("https://example.com/stream.m3u8"),
                          QStringLiteral("Orvella"), home.path(), TestMedia::dataDirectory()}
              + missing;
    // Starts the record anew, since these members belong to the test object and not to this
    // function.
    m_english.clear();
    m_textsRead = 0;

    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    QQuickWindow *window = m_document.window();
    // Sends the key to the window, so it takes the path of a real shortcut.
    auto press = [window](Qt::Key key) {
        QTest::keyClick(window, key);
    };

    // Before any media: the start screen and the menus' placeholders.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerStartScreen.visible")).toBool());
    readItems(QStringLiteral("start screen"));
    // Nothing has been played in this load yet; the same two menus are read again once the clip is
    // open.
    QVERIFY(readMenus(QStringLiteral("mediaPlayerTitleBarMenuButton"),
                      {QStringLiteral("mediaPlayerTitleBarContextMenu"), QStringLiteral("mediaPlayerRecentFilesMenu")}));
    QVERIFY(readMenus(QStringLiteral("mediaPlayerSettingsButton"),
                      {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerAudioTracksContextMenu")}));
    QVERIFY(readMenus(QStringLiteral("mediaPlayerSubtitlesButton"),
                      {QStringLiteral("mediaPlayerSubtitlesContextMenu")}));

    // The location dialog, with an address it does not take.
    m_document.evaluate(QStringLiteral("mediaPlayerCommands.openLocationFinder()"));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerOpenLocationDialog.opened")).toBool());
    readItems(QStringLiteral("open location"));
    m_document.evaluate(QStringLiteral("mediaPlayerOpenLocationDialog.text = 'gopher://127.0.0.1/x'"));
    readItems(QStringLiteral("open location, refused"));
    m_document.evaluate(QStringLiteral("mediaPlayerOpenLocationDialog.close()"));
    // Waits until the dialog has gone, so its texts are not read again under the label of a later
    // stop.
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("mediaPlayerOpenLocationDialog.visible")).toBool());

    // Qt's own file dialogs, for files and for a folder.
    m_document.evaluate(QStringLiteral("mediaPlayerCommands.openMediaFinder()"));
    // The command returns while its dialog is still open, which lets the dialog be read and
    // dismissed from here.
    QVERIFY(readFileDialog(QStringLiteral("open files dialog")));
    m_document.evaluate(QStringLiteral("mediaPlayerCommands.openFolderFinder()"));
    QVERIFY(readFileDialog(QStringLiteral("open folder dialog")));

    // With the clip: every menu and sub-menu.
    m_document.evaluate(QStringLiteral("root.openMedia([\"%1\"])").arg(QUrl::fromLocalFile(clip).toString()));
    // Waits for everything the menus will list: the picture, both chapters and the tracks. For
    // audio, three entries mean the one that turns it off and the clip's two tracks. A menu opened
    // earlier would show placeholders and leave texts unread.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral(
        "player.playing && player.video.hasVideo && player.chapters.model.count === 2 "
        "&& player.availableAudioTracks.length >= 3 && player.availableSubtitles.length >= 3")).toBool(), 20000);
    // Paused, the 30 second clip cannot reach its end while the menus are being read.
    m_document.evaluate(QStringLiteral("player.pause()"));
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("player.playing")).toBool());
    readItems(QStringLiteral("window with the clip"));
    // Every path starts at the settings menu, because readMenus() closes everything after each
    // one. The menus within the video menu are named through it, as its properties.
    const QVector<QStringList> settingsPaths{
        {QStringLiteral("mediaPlayerSettingsContextMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerAudioTracksContextMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerSpeedMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerVideoMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerVideoMenu"),
         QStringLiteral("mediaPlayerVideoMenu.aspectMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerVideoMenu"),
         QStringLiteral("mediaPlayerVideoMenu.zoomMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerChaptersMenu")},
        {QStringLiteral("mediaPlayerSettingsContextMenu"), QStringLiteral("mediaPlayerDeinterlacingMenu")},
    };
    // The message names the path that could not be opened, as all of them share this one line.
    for (const QStringList &path : settingsPaths)
        QVERIFY2(readMenus(QStringLiteral("mediaPlayerSettingsButton"), path), qPrintable(path.join(QLatin1Char(' '))));
    QVERIFY(readMenus(QStringLiteral("mediaPlayerSubtitlesButton"),
                      {QStringLiteral("mediaPlayerSubtitlesContextMenu")}));
    QVERIFY(readMenus(QStringLiteral("mediaPlayerTitleBarMenuButton"),
                      {QStringLiteral("mediaPlayerTitleBarContextMenu"), QStringLiteral("mediaPlayerRecentFilesMenu")}));

    // The notices, each as the keys bring it up.
    auto noticeAfter = [&](Qt::Key key, const QString &notice, const QString &where) {
        press(key);
        QTRY_VERIFY2(m_document.evaluate(notice + QStringLiteral(".visible")).toBool(), qPrintable(where));
        readItems(where);
    };
    noticeAfter(Qt::Key_BracketRight, QStringLiteral("mediaPlayerOptionsNotice"), QStringLiteral("speed notice"));
    noticeAfter(Qt::Key_G, QStringLiteral("mediaPlayerOptionsNotice"), QStringLiteral("subtitle delay notice"));
    noticeAfter(Qt::Key_J, QStringLiteral("mediaPlayerOptionsNotice"), QStringLiteral("audio delay notice"));
    // The same key is pressed three times in this part: it sets the start of the loop, then its
    // end, then turns the loop off.
    noticeAfter(Qt::Key_L, QStringLiteral("mediaPlayerLoopNotice"), QStringLiteral("loop start notice"));
    m_document.evaluate(QStringLiteral("player.time = 5000"));
    // A seek may land somewhat before the wanted 5000, so 4000 is enough. The time has to move on
    // so that the loop's end differs from its start.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.time >= 4000")).toBool());
    noticeAfter(Qt::Key_L, QStringLiteral("mediaPlayerLoopNotice"), QStringLiteral("loop notice"));
    // Read between the second and the third press, while the loop is set.
    QVERIFY(readMenus(QStringLiteral("mediaPlayerSettingsButton"), {QStringLiteral("mediaPlayerSettingsContextMenu")}));
    noticeAfter(Qt::Key_L, QStringLiteral("mediaPlayerLoopNotice"), QStringLiteral("loop off notice"));
    noticeAfter(Qt::Key_S, QStringLiteral("mediaPlayerSnapshotNotice"), QStringLiteral("snapshot notice"));
    // What an address shows while it connects and fills its buffer.
    m_document.evaluate(QStringLiteral("mediaPlayerBufferingIndicator.delay = 0; "
                                       "mediaPlayerBufferingIndicator.buffering = true"));
    // The indicator's properties are set by hand, so no connection is needed. A delay of 0 lets it
    // show at once.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerBufferingIndicator.shown")).toBool());
    readItems(QStringLiteral("connecting"));
    m_document.evaluate(QStringLiteral("mediaPlayerBufferingIndicator.progress = 0.4"));
    readItems(QStringLiteral("buffering"));
    // Switched off again so that it does not show up in the stops that follow.
    m_document.evaluate(QStringLiteral("mediaPlayerBufferingIndicator.buffering = false"));

    // The playlist drawer, and saving the playlist where it cannot go.
    clickOn(m_document.buttonWithIcon(QStringLiteral("format_list_bulleted")));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerPlaylistDrawer.opened")).toBool());
    readItems(QStringLiteral("playlist drawer"));
    m_document.evaluate(QStringLiteral("mediaPlayerPlaylistDrawer.close()"));
    // The drawer has to be out of the way before the save dialog opens.
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("mediaPlayerPlaylistDrawer.visible")).toBool());
    m_document.evaluate(QStringLiteral("mediaPlayerSavePlaylistDialog.open()"));
    QVERIFY(readFileDialog(QStringLiteral("save playlist dialog")));
    // The folder "tidak-ada" is never created inside the temporary home, so writing the file
    // fails.
    const QString unwritable = QDir(home.path()).filePath(QStringLiteral("tidak-ada/daftar.m3u8"));
    // The error may quote the path in the system's own notation, so the name is added in that
    // form, and before the text is read.
    m_names.append(QDir::toNativeSeparators(unwritable));
    m_document.evaluate(QStringLiteral("player.savePlaylist(\"%1\")").arg(QUrl::fromLocalFile(unwritable).toString()));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerSavePlaylistDialog.showing")).toBool());
    // The dialog can show before its error is filled in, so both are awaited.
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("mediaPlayerSavePlaylistDialog.errorText")).toString().isEmpty());
    readItems(QStringLiteral("playlist not saved"));

    // The file dialogs that add to the media.
    m_document.evaluate(QStringLiteral("mediaPlayerFileDialogs.addAudioTrack()"));
    // Dismissed like the others, so the open clip gains no track from it.
    QVERIFY(readFileDialog(QStringLiteral("add audio track dialog")));
    m_document.evaluate(QStringLiteral("mediaPlayerFileDialogs.addSubtitles()"));
    QVERIFY(readFileDialog(QStringLiteral("add subtitles dialog")));
    m_document.evaluate(QStringLiteral("mediaPlayerFileDialogs.addToPlaylist()"));
    QVERIFY(readFileDialog(QStringLiteral("add to playlist dialog")));

    // The update prompt.
    QVERIFY(QMetaObject::invokeMethod(m_document.object(QStringLiteral("updater")), "updateAvailable",
                                      Q_ARG(QString, QStringLiteral("0.6.1")), Q_ARG(QString, QStringLiteral("0.7.0"))));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("updaterPopup.opened")).toBool());
    readItems(QStringLiteral("update prompt"));
    // Closed so that it does not cover the notice read last.
    m_document.evaluate(QStringLiteral("updaterPopup.close()"));

    // Files that cannot be played, more than the notice names.
    QStringList urls;
    // Each address is put in quotes, and joined by commas they form the array literal passed to
    // openMedia().
    for (const QString &name : missing)
        urls.append(QStringLiteral("\"%1\"").arg(QUrl::fromLocalFile(QDir(home.path()).filePath(name)).toString()));
    m_document.evaluate(QStringLiteral("root.openMedia([%1])").arg(urls.join(QLatin1Char(','))));
    // Waits until all four failures are in: a notice read sooner could lack the wording it uses
    // for several files.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("mediaPlayerPlaybackNotice.visible && "
                                                                "mediaPlayerPlaybackNotice.names.length === 4")).toBool(), 20000);
    readItems(QStringLiteral("cannot play notice"));

    // The walk read the window, not an empty screen.
    QVERIFY2(m_textsRead > 200, qPrintable(QString::number(m_textsRead)));
    // A set has no fixed order; sorting keeps the report the same from run to run and groups the
    // findings by place.
    QStringList english = m_english.values();
    english.sort();
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
    // Warnings are judged last, so that a missing translation is reported first.
    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
}

// Written out in place of Qt Test's own main macro, because the environment and the attributes
// have to be set before the application object is created.
int main(int argc, char *argv[])
{
    // An English-language system.
    qputenv("LANG", "en_US.UTF-8");
    // LC_ALL overrides LANG and the single LC_ variables, so a setting inherited from the caller's
    // shell cannot change the language.
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    // Application attributes are set ahead of the constructor, since some of them have no effect
    // afterwards.
    Orvella::ApplicationDelegate::initializeAttributes();
    // A full QApplication, because the file dialogs are widgets.
    QApplication application(argc, argv);
    // In place before the first document is loaded, so that its warnings can be collected for the
    // checks.
    DocumentFixture::installMessageHandler();
    // Created after the application and thus destroyed before it, together with the document it
    // holds.
    tst_TranslatedWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translatedwindow.moc"
