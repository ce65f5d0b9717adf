#include "mediaplayer.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using Korvo::MediaPlayer;

namespace {

// A JavaScript array as QML hands it over.
QVariantList listOf(QVariant value)
{
    if (value.userType() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value.toList();
}

} // namespace

// The window's new pieces, each loaded alone in a window of its own, with
// the real media item where it needs one.
class tst_PlaylistComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void openLocationChecksTheForm_data();
    void openLocationChecksTheForm();
    void openLocationChoosesByEnter();
    void bufferingShowsOnlyALongWait();
    void liveStreamTime();
    void selection();
    void savePlaylist();

private:
    // Loads `component` (its QML, with the id `piece`) in a window; returns
    // the piece.
    QObject *load(const QByteArray &component);

    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_window;
};

void tst_PlaylistComponents::initTestCase()
{
    Korvo::Multimedia::initialize();
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void tst_PlaylistComponents::cleanup()
{
    m_window.reset();
}

QObject *tst_PlaylistComponents::load(const QByteArray &component)
{
    QQmlComponent loader(&m_engine);
    loader.setData("import QtQuick 2.12\nimport QtQuick.Window 2.12\nimport Korvo.Multimedia 1.0\nimport \"qrc:/qml\"\n"
                   "Window { width: 800; height: 600; visible: true\n"
                   + component + "\n}\n",
                   QUrl(QStringLiteral("qrc:/tst_playlistcomponents.qml")));
    m_window.reset(loader.create());
    if (!m_window) {
        qWarning() << loader.errors();
        return nullptr;
    }
    return m_window->findChild<QObject *>(QStringLiteral("piece"));
}

void tst_PlaylistComponents::openLocationChecksTheForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("location");

    QTest::newRow("stream") << QStringLiteral("http://example.com/a b.mp3") << QStringLiteral("http://example.com/a%20b.mp3");
    QTest::newRow("HLS") << QStringLiteral(" https://example.com/live/index.m3u8") << QStringLiteral("https://example.com/live/index.m3u8");
    QTest::newRow("path") << QStringLiteral("/srv/clip.mkv") << QStringLiteral("file:///srv/clip.mkv");
    QTest::newRow("no scheme") << QStringLiteral("example.com/stream") << QString();
    QTest::newRow("other scheme") << QStringLiteral("screen://") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void tst_PlaylistComponents::openLocationChecksTheForm()
{
    QFETCH(QString, text);
    QFETCH(QString, location);

    QObject *dialog = load("MediaPlayer { id: player }\nOpenLocationDialog { objectName: \"piece\"; mediaPlayer: player }");
    QVERIFY(dialog);
    QSignalSpy chosen(dialog, SIGNAL(locationChosen(QString)));
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    dialog->setProperty("text", text);
    QCOMPARE(dialog->property("location").toString(), location);
    QCOMPARE(dialog->property("acceptable").toBool(), !location.isEmpty());

    // The open button is what the form allows.
    QObject *openButton = nullptr;
    for (QObject *button : dialog->findChildren<QObject *>()) {
        if (button->inherits("QQuickButton") && button->property("text").toString() == QLatin1String("Open"))
            openButton = button;
    }
    QVERIFY(openButton);
    QCOMPARE(openButton->property("enabled").toBool(), !location.isEmpty());

    QMetaObject::invokeMethod(dialog, "choose");
    QCOMPARE(chosen.count(), location.isEmpty() ? 0 : 1);
    if (!location.isEmpty()) {
        QCOMPARE(chosen.at(0).at(0).toString(), location);
        QTRY_VERIFY(!dialog->property("visible").toBool());
    } else {
        QVERIFY(dialog->property("visible").toBool());
    }
}

void tst_PlaylistComponents::openLocationChoosesByEnter()
{
    QObject *dialog = load("MediaPlayer { id: player }\nOpenLocationDialog { objectName: \"piece\"; mediaPlayer: player }");
    QVERIFY(dialog);
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    QTRY_VERIFY(window->isActive());
    QSignalSpy chosen(dialog, SIGNAL(locationChosen(QString)));
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Typed into the field, which has the focus once the dialog is open.
    for (const char character : QByteArray("rtsp://10.0.0.1/cam"))
        QTest::keyClick(window, character);
    QTRY_COMPARE(dialog->property("text").toString(), QStringLiteral("rtsp://10.0.0.1/cam"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("rtsp://10.0.0.1/cam"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void tst_PlaylistComponents::bufferingShowsOnlyALongWait()
{
    QObject *indicator = load("BufferingIndicator { objectName: \"piece\"; delay: 300 }");
    QVERIFY(indicator);
    QVERIFY(!indicator->property("visible").toBool());

    // A wait shorter than the delay never shows.
    indicator->setProperty("buffering", true);
    QTest::qWait(100);
    indicator->setProperty("buffering", false);
    QTest::qWait(400);
    QVERIFY(!indicator->property("visible").toBool());

    indicator->setProperty("buffering", true);
    QVERIFY(!indicator->property("visible").toBool());
    QTRY_VERIFY(indicator->property("visible").toBool());
    QCOMPARE(indicator->property("text").toString(), QStringLiteral("Connecting..."));
    indicator->setProperty("progress", 0.424);
    QCOMPARE(indicator->property("text").toString(), QStringLiteral("Buffering 42 %"));
    // Done: it goes at once.
    indicator->setProperty("buffering", false);
    QVERIFY(!indicator->property("visible").toBool());
}

void tst_PlaylistComponents::liveStreamTime()
{
    QObject *live = load("LiveStreamTime { objectName: \"piece\"; time: 61500; formatTime: function(ms) { return \"t\" + ms } }");
    QVERIFY(live);
    const auto texts = [live] {
        QStringList result;
        for (QObject *label : live->findChildren<QObject *>()) {
            if (label->inherits("QQuickLabel"))
                result.append(label->property("text").toString());
        }
        return result;
    };
    QCOMPARE(texts(), (QStringList{QStringLiteral("Live"), QStringLiteral("t61500")}));
    // A time before the start reads as the start.
    live->setProperty("time", -5);
    QCOMPARE(texts(), (QStringList{QStringLiteral("Live"), QStringLiteral("t0")}));
}

void tst_PlaylistComponents::selection()
{
    QObject *selection = load("PlaylistSelection { objectName: \"piece\"; count: 6 }");
    QVERIFY(selection);
    const auto selected = [selection] {
        QList<int> indexes;
        for (const QVariant &index : listOf(selection->property("indexes")))
            indexes.append(index.toInt());
        return indexes;
    };
    const auto select = [selection](int index, int modifiers) {
        QMetaObject::invokeMethod(selection, "select", Q_ARG(QVariant, index), Q_ARG(QVariant, modifiers));
    };
    QSignalSpy removeRequested(selection, SIGNAL(removeRequested(QVariant)));
    QSignalSpy moveRequested(selection, SIGNAL(moveRequested(int, int)));

    select(2, Qt::NoModifier);
    QCOMPARE(selected(), QList<int>{2});
    select(4, Qt::ControlModifier);
    select(0, Qt::ControlModifier);
    QCOMPARE(selected(), (QList<int>{0, 2, 4}));
    select(2, Qt::ControlModifier);
    QCOMPARE(selected(), (QList<int>{0, 4}));
    // A run from the last entry clicked.
    select(1, Qt::NoModifier);
    select(3, Qt::ShiftModifier);
    QCOMPARE(selected(), (QList<int>{1, 2, 3}));
    select(0, Qt::ShiftModifier);
    QCOMPARE(selected(), (QList<int>{0, 1}));
    select(9, Qt::NoModifier);
    QCOMPARE(selected(), (QList<int>{0, 1}));

    // Several selected move nowhere; Delete asks for all of them to go.
    QMetaObject::invokeMethod(selection, "moveSelected", Q_ARG(QVariant, 1));
    QCOMPARE(moveRequested.count(), 0);
    QMetaObject::invokeMethod(selection, "removeSelected");
    QCOMPARE(removeRequested.count(), 1);
    QCOMPARE(listOf(removeRequested.at(0).at(0)), (QVariantList{0, 1}));
    QCOMPARE(selected(), QList<int>());
    QMetaObject::invokeMethod(selection, "removeSelected");
    QCOMPARE(removeRequested.count(), 1);

    // One selected moves with it, but not past either end.
    select(1, Qt::NoModifier);
    QMetaObject::invokeMethod(selection, "moveSelected", Q_ARG(QVariant, -1));
    QCOMPARE(moveRequested.count(), 1);
    QCOMPARE(moveRequested.at(0).at(0).toInt(), 1);
    QCOMPARE(moveRequested.at(0).at(1).toInt(), 0);
    QCOMPARE(selected(), QList<int>{0});
    QMetaObject::invokeMethod(selection, "moveSelected", Q_ARG(QVariant, -1));
    QCOMPARE(moveRequested.count(), 1);

    // A shorter playlist drops what lies past its end.
    select(5, Qt::NoModifier);
    select(2, Qt::ControlModifier);
    selection->setProperty("count", 4);
    QCOMPARE(selected(), QList<int>{2});
}

void tst_PlaylistComponents::savePlaylist()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QObject *flow = load("MediaPlayer { id: player }\nSavePlaylistDialog { objectName: \"piece\"; mediaPlayer: player }");
    QVERIFY(flow);
    auto *player = m_window->findChild<MediaPlayer *>();
    QVERIFY(player);
    player->appendMedia(QUrl::fromLocalFile(TestMedia::tone()).toString());
    QTRY_COMPARE(player->playlist(), QStringList{QStringLiteral("Tone")});
    QSignalSpy saved(flow, SIGNAL(saved(QString)));

    // The file dialog's choice, without the type: it gets it.
    const QString chosen = QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("mine"))).toString();
    QVariant result;
    QMetaObject::invokeMethod(flow, "save", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, chosen));
    QVERIFY(result.toBool());
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.at(0).at(0).toString(), chosen + QStringLiteral(".m3u8"));
    QFile file(QDir(dir.path()).filePath(QStringLiteral("mine.m3u8")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().startsWith("#EXTM3U\n#EXTINF:5,Tone\n"));
    QCOMPARE(flow->property("errorText").toString(), QString());

    // A failure is said, with the reason.
    const QString under = QDir(dir.path()).filePath(QStringLiteral("mine.m3u8/inside.m3u8"));
    QMetaObject::invokeMethod(flow, "save", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QUrl::fromLocalFile(under).toString()));
    QVERIFY(!result.toBool());
    QCOMPARE(saved.count(), 1);
    const QString error = flow->property("errorText").toString();
    QVERIFY2(error.startsWith(QStringLiteral("The playlist could not be saved to %1: ").arg(QDir::toNativeSeparators(under))),
             qPrintable(error));
    QObject *errorDialog = nullptr;
    for (QObject *child : flow->findChildren<QObject *>()) {
        if (child->inherits("QQuickDialog"))
            errorDialog = child;
    }
    QVERIFY(errorDialog);
    QTRY_VERIFY(errorDialog->property("visible").toBool());
}

QTEST_MAIN(tst_PlaylistComponents)
#include "tst_playlistcomponents.moc"
