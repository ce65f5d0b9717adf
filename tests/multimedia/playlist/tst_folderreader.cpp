#include "playlist/folderreader.h"
#include "eventloopwatch.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using Korvo::FolderReader;

namespace {

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Makes each entry under `root`: "name" an empty file, "name/" a folder,
// "name -> target" a link to `target` (relative to the link's folder).
bool make(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const int arrow = entry.indexOf(QLatin1String(" -> "));
        const QString name = arrow < 0 ? entry : entry.left(arrow);
        const QString path = QDir(root).filePath(name);
        if (!QDir().mkpath(QFileInfo(name.endsWith(QLatin1Char('/')) ? path + QLatin1Char('x') : path).absolutePath()))
            return false;
        if (arrow >= 0) {
            if (!QFile::link(entry.mid(arrow + 4), path))
                return false;
        } else if (!name.endsWith(QLatin1Char('/'))) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return true;
}

QStringList relative(const QString &root, const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QDir(root).relativeFilePath(QDir::fromNativeSeparators(path)));
    return names;
}

} // namespace

class tst_FolderReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mediaFiles_data();
    void mediaFiles();
    void expand_data();
    void expand();
    void isMediaFile_data();
    void isMediaFile();
    void largeFolderOffTheGuiThread();
    void answersInOrder();
    void goneBeforeTheAnswer();
};

void tst_FolderReader::mediaFiles_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("files");

    QTest::newRow("natural order")
        << QStringList{QStringLiteral("Episode 10.mkv"), QStringLiteral("Episode 2.mkv"),
                       QStringLiteral("Episode 1.mkv"), QStringLiteral("episode 3.mkv")}
        << QStringList{QStringLiteral("Episode 1.mkv"), QStringLiteral("Episode 2.mkv"),
                       QStringLiteral("episode 3.mkv"), QStringLiteral("Episode 10.mkv")};
    QTest::newRow("playlists, subtitles and others left out")
        << QStringList{QStringLiteral("Episode 1.mp4"), QStringLiteral("Episode 1.srt"), QStringLiteral("all.m3u"),
                       QStringLiteral("all.m3u8"), QStringLiteral("notes.txt"), QStringLiteral("cover.jpg"),
                       QStringLiteral("Song.FLAC"), QStringLiteral("no type"), QStringLiteral(".hidden.mp4")}
        << QStringList{QStringLiteral("Episode 1.mp4"), QStringLiteral("Song.FLAC")};
    QTest::newRow("own files first, then each sub-folder in order")
        << QStringList{QStringLiteral("Season 10/Episode 1.mkv"), QStringLiteral("Season 2/Episode 2.mkv"),
                       QStringLiteral("Season 2/Episode 1.mkv"), QStringLiteral("Trailer.mp4"),
                       QStringLiteral("Empty/")}
        << QStringList{QStringLiteral("Trailer.mp4"), QStringLiteral("Season 2/Episode 1.mkv"),
                       QStringLiteral("Season 2/Episode 2.mkv"), QStringLiteral("Season 10/Episode 1.mkv")};
    QTest::newRow("a folder named like a media file")
        << QStringList{QStringLiteral("clip.mp4/inside.ogg"), QStringLiteral("b.ogg")}
        << QStringList{QStringLiteral("b.ogg"), QStringLiteral("clip.mp4/inside.ogg")};
    QTest::newRow("a link back up is not followed round")
        << QStringList{QStringLiteral("a.mp3"), QStringLiteral("sub/b.mp3"), QStringLiteral("sub/up -> ..")}
        << QStringList{QStringLiteral("a.mp3"), QStringLiteral("sub/b.mp3")};
    QTest::newRow("a folder linked twice is read once")
        << QStringList{QStringLiteral("real/a.mp3"), QStringLiteral("zlink -> real")}
        << QStringList{QStringLiteral("real/a.mp3")};
    QTest::newRow("a link to a file counts")
        << QStringList{QStringLiteral("elsewhere/"), QStringLiteral("elsewhere/x.txt"),
                       QStringLiteral("song.ogg -> elsewhere/x.txt")}
        << QStringList{QStringLiteral("song.ogg")};
    QTest::newRow("deeper than the limit")
        << QStringList{QStringLiteral("1/2/3/4/5/6/7/8/deep.mp3"), QStringLiteral("1/2/3/4/5/6/7/8/9/deeper.mp3")}
        << QStringList{QStringLiteral("1/2/3/4/5/6/7/8/deep.mp3")};
    QTest::newRow("nothing to play") << QStringList{QStringLiteral("a.srt"), QStringLiteral("b.txt")} << QStringList();
}

void tst_FolderReader::mediaFiles()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, files);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(make(root.path(), entries));
    const QStringList found = FolderReader::mediaFiles(root.path());
    QCOMPARE(relative(root.path(), found), files);
    for (const QString &path : found)
        QVERIFY2(QDir::isAbsolutePath(path), qPrintable(path));
}

void tst_FolderReader::expand_data()
{
    QTest::addColumn<QStringList>("sources");  // "%1" for the folder
    QTest::addColumn<QStringList>("expanded"); // the same

    const QString one = QStringLiteral("%1/Show/Episode 1.mkv");
    const QString two = QStringLiteral("%1/Show/Episode 2.mkv");
    const QString ten = QStringLiteral("%1/Show/Episode 10.mkv");
    const QString url = QStringLiteral("file://%1");
    QTest::newRow("folder URL")
        << QStringList{url.arg(QStringLiteral("%1/Show"))} << QStringList{url.arg(one), url.arg(two), url.arg(ten)};
    QTest::newRow("folder path") << QStringList{QStringLiteral("%1/Show")}
                                 << QStringList{url.arg(one), url.arg(two), url.arg(ten)};
    QTest::newRow("folder path with a slash at the end")
        << QStringList{QStringLiteral("%1/Show/")} << QStringList{url.arg(one), url.arg(two), url.arg(ten)};
    QTest::newRow("in place among the others")
        << QStringList{url.arg(QStringLiteral("%1/first.ogg")), QStringLiteral("%1/Show"),
                       QStringLiteral("http://127.0.0.1:9/live.m3u8"), QStringLiteral("%1/missing.ogg")}
        << QStringList{url.arg(QStringLiteral("%1/first.ogg")), url.arg(one), url.arg(two), url.arg(ten),
                       QStringLiteral("http://127.0.0.1:9/live.m3u8"), QStringLiteral("%1/missing.ogg")};
    // A file, even a playlist or a subtitle, is the opener's to judge.
    QTest::newRow("files kept as they are")
        << QStringList{QStringLiteral("%1/Show/list.m3u"), url.arg(QStringLiteral("%1/Show/Episode%201.srt"))}
        << QStringList{QStringLiteral("%1/Show/list.m3u"), url.arg(QStringLiteral("%1/Show/Episode%201.srt"))};
    QTest::newRow("a folder without media stays") << QStringList{url.arg(QStringLiteral("%1/Empty"))}
                                                  << QStringList{url.arg(QStringLiteral("%1/Empty"))};
    QTest::newRow("nothing") << QStringList() << QStringList();
}

void tst_FolderReader::expand()
{
    QFETCH(QStringList, sources);
    QFETCH(QStringList, expanded);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(make(root.path(), {QStringLiteral("first.ogg"), QStringLiteral("Show/Episode 10.mkv"),
                               QStringLiteral("Show/Episode 2.mkv"), QStringLiteral("Show/Episode 1.mkv"),
                               QStringLiteral("Show/Episode 1.srt"), QStringLiteral("Show/list.m3u"),
                               QStringLiteral("Show/notes.txt"), QStringLiteral("Empty/notes.txt")}));
    const QString path = root.path();
    const QString encoded = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()).mid(7);
    const auto fill = [&](QString *text) {
        if (text->startsWith(QLatin1String("file:")))
            *text = text->replace(QLatin1Char(' '), QLatin1String("%20")).arg(encoded);
        else if (text->contains(QLatin1String("%1")))
            *text = text->arg(path);
    };
    for (QString &source : sources)
        fill(&source);
    for (QString &entry : expanded)
        fill(&entry);
    QCOMPARE(FolderReader::expand(sources), expanded);
}

void tst_FolderReader::isMediaFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("media");

    QTest::newRow("video") << QStringLiteral("/v/Episode 1.mkv") << true;
    QTest::newRow("upper case") << QStringLiteral("C:\\Music\\SONG.MP3") << true;
    QTest::newRow("two dots") << QStringLiteral("a.b.ogg") << true;
    QTest::newRow("subtitles") << QStringLiteral("Episode 1.srt") << false;
    QTest::newRow("playlist") << QStringLiteral("list.m3u") << false;
    QTest::newRow("HLS playlist") << QStringLiteral("index.m3u8") << false;
    QTest::newRow("text") << QStringLiteral("notes.txt") << false;
    QTest::newRow("no type") << QStringLiteral("/v/mp4") << false;
    QTest::newRow("dot in a folder's name") << QStringLiteral("/v/clip.mp4/readme") << false;
}

void tst_FolderReader::isMediaFile()
{
    QFETCH(QString, path);
    QFETCH(bool, media);
    QCOMPARE(FolderReader::isMediaFile(path), media);
    // The open dialog offers the same types.
    if (media)
        QVERIFY(FolderReader::nameFilters().contains(QStringLiteral("*.") + QFileInfo(path).suffix().toLower()));
}

// Ten thousand files: listed and sorted off the GUI thread, which keeps
// turning its event loop; the answer comes whole, in natural order.
void tst_FolderReader::largeFolderOffTheGuiThread()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (int index = FolderReader::maximumFiles; index >= 1; --index) {
        QFile file(root.filePath(QStringLiteral("Track %1.ogg").arg(index)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(make(root.path(), {QStringLiteral("Track 1.srt"), QStringLiteral("all.m3u")}));

    FolderReader reader;
    QSignalSpy finished(&reader, &FolderReader::finished);
    QSignalSpy reading(&reader, &FolderReader::readingChanged);
    EventLoopWatch watch;
    watch.start();
    const int request = reader.read({QUrl::fromLocalFile(root.path())});
    QVERIFY(reader.isReading());
    QCOMPARE(reading.count(), 1);
    QVERIFY(finished.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    watch.stop();
    QVERIFY(!reader.isReading());
    QCOMPARE(reading.count(), 2);
    QCOMPARE(finished.constFirst().at(0).toInt(), request);
    const QStringList sources = finished.constFirst().at(1).toStringList();
    QCOMPARE(sources.size(), FolderReader::maximumFiles);
    QCOMPARE(sources.constFirst(), fileUrl(root.filePath(QStringLiteral("Track 1.ogg"))));
    QCOMPARE(sources.at(1), fileUrl(root.filePath(QStringLiteral("Track 2.ogg"))));
    QCOMPARE(sources.at(9), fileUrl(root.filePath(QStringLiteral("Track 10.ogg"))));
    QCOMPARE(sources.constLast(), fileUrl(root.filePath(QStringLiteral("Track 10000.ogg"))));
    // Listing ten thousand entries takes tens of milliseconds here; none of
    // them is spent on this thread.
    QVERIFY2(watch.worstGap() < 100, qPrintable(QString::number(watch.worstGap())));

    // One more than a folder stands for: the rest is left out.
    QFile(root.filePath(QStringLiteral("Track 10001.ogg"))).open(QIODevice::WriteOnly);
    const QStringList capped = FolderReader::mediaFiles(root.path());
    QCOMPARE(capped.size(), FolderReader::maximumFiles);
    QCOMPARE(QFileInfo(capped.constLast()).fileName(), QStringLiteral("Track 10000.ogg"));
}

// A large folder asked for first and a small one after: the answers come in
// the order asked, each once.
void tst_FolderReader::answersInOrder()
{
    QTemporaryDir large;
    QTemporaryDir small;
    QVERIFY(large.isValid() && small.isValid());
    for (int index = 1; index <= 5000; ++index) {
        QFile file(large.filePath(QStringLiteral("%1.mp3").arg(index)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(make(small.path(), {QStringLiteral("b.mp3"), QStringLiteral("a.mp3")}));

    FolderReader reader;
    QSignalSpy finished(&reader, &FolderReader::finished);
    const int first = reader.read({large.path()});
    const int second = reader.read({small.path(), QStringLiteral("http://127.0.0.1:9/x.mp3")});
    const int third = reader.read({});
    QVERIFY(first != second && second != third);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, 60000);
    QTest::qWait(100);
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(0).at(0).toInt(), first);
    QCOMPARE(finished.at(0).at(1).toStringList().size(), 5000);
    QCOMPARE(finished.at(1).at(0).toInt(), second);
    QCOMPARE(finished.at(1).at(1).toStringList(),
             (QStringList{fileUrl(small.filePath(QStringLiteral("a.mp3"))),
                          fileUrl(small.filePath(QStringLiteral("b.mp3"))), QStringLiteral("http://127.0.0.1:9/x.mp3")}));
    QCOMPARE(finished.at(2).at(0).toInt(), third);
    QCOMPARE(finished.at(2).at(1).toStringList(), QStringList());
    QVERIFY(!reader.isReading());
}

// A reader that goes while it reads (the window closed) is never answered,
// and what it started stops.
void tst_FolderReader::goneBeforeTheAnswer()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (int index = 1; index <= 2000; ++index) {
        QFile file(root.filePath(QStringLiteral("%1.mp3").arg(index)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto reader = std::make_unique<FolderReader>();
    QSignalSpy finished(reader.get(), &FolderReader::finished);
    reader->read({root.path()});
    reader->read({root.path()});
    reader.reset();
    QTest::qWait(500);
    QCOMPARE(finished.count(), 0);

    // A new one reads as ever.
    FolderReader again;
    QSignalSpy answered(&again, &FolderReader::finished);
    again.read({root.path()});
    QTRY_COMPARE_WITH_TIMEOUT(answered.count(), 1, 30000);
    QCOMPARE(answered.constFirst().at(1).toStringList().size(), 2000);
}

QTEST_GUILESS_MAIN(tst_FolderReader)
#include "tst_folderreader.moc"
