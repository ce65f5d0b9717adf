/*
 * Checks how CommandLine turns program arguments into a list of sources and, for the single-file
 * forms, one path. initTestCase() fills a temporary folder with awkwardly named files and one
 * subfolder. read_data() then gives rows of arguments with the expected results, and read() builds
 * a CommandLine for each row with that folder as its second argument. Names are resolved against
 * the folder, so what exists there decides some rows: a name with a colon is a file if it exists
 * and may be a URL if it does not.
 */
#include "commandline.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

using Orvella::CommandLine;

// Names that are awkward as URLs or options, each made as a real file.
static const char *const awkwardNames[] = {
    "a:b.ogg",
    "c d.ogg",
    "Star Wars: Episode IV.mkv",
    "Alien:Covenant.mkv",
    "hash #1.ogg",
    "what?.ogg",
    "100% pure.ogg",
    "caf\u00e9 \u97f3\u697d.ogg",
    "-x",
    "http:not-a-url.ogg",
};

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();

private:
    // A file URL of `name` in the test folder.
    QString file(const QString &name) const
    {
        // Fully encoded, so a delimiter inside a name stays part of the path: "hash #1.ogg" ends
        // as "hash%20%231.ogg". Unencoded, the "#" would start a fragment when the string is
        // parsed again.
        return QUrl::fromLocalFile(m_folder.path() + QLatin1Char('/') + name).toString(QUrl::FullyEncoded);
    }

    QTemporaryDir m_folder;
};

void tst_CommandLine::initTestCase()
{
    // A failed check here keeps the rows from running, as they would give misleading results
    // without the files.
    QVERIFY(m_folder.isValid());
    for (const char *name : awkwardNames) {
        QFile made(m_folder.path() + QLatin1Char('/') + QString::fromUtf8(name));
        // The files stay empty. The rows need them to exist, not to play.
        QVERIFY2(made.open(QIODevice::WriteOnly), name);
    }
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("folder")));
}

void tst_CommandLine::read_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("singleFile"); // a name in the test folder, or empty

    // Decodes each item as UTF-8, so rows can be written as plain literals.
    const auto L = [](std::initializer_list<const char *> items) {
        QStringList list;
        for (const char *item : items)
            list.append(QString::fromUtf8(item));
        return list;
    };
    // Names in the test folder as file URLs; locations (with "://") as they are.
    const auto names = [this, &L](std::initializer_list<const char *> items) {
        QStringList sources;
        for (const QString &name : L(items))
            sources.append(name.contains(QLatin1String("://")) ? name : file(name));
        return sources;
    };
    const auto S = [](const char *text) { return QString::fromUtf8(text); };
    const QString absolute = m_folder.path() + QStringLiteral("/c d.ogg");
    const QString nonAscii = S("caf\u00e9 \u97f3\u697d.ogg");

    // The single-file forms.
    QTest::newRow("one file") << L({"c d.ogg"}) << names({"c d.ogg"}) << S("c d.ogg");
    QTest::newRow("-f and file") << L({"-f", "a:b.ogg"}) << names({"a:b.ogg"}) << S("a:b.ogg");
    QTest::newRow("absolute path") << QStringList{absolute} << names({"c d.ogg"}) << S("c d.ogg");
    QTest::newRow("file URL") << QStringList{file(S("c d.ogg"))} << names({"c d.ogg"}) << S("c d.ogg");
    // No file of this name is made. Without a colon or a leading dash there is nothing else it
    // could be, so it is kept and a later open can report it.
    QTest::newRow("missing file is still a file") << L({"missing.ogg"}) << names({"missing.ogg"}) << S("missing.ogg");
    // After -f the next argument is a file name even if it looks like an option and does not
    // exist. Compare "lone option", where the same "-y" is dropped.
    QTest::newRow("-f and missing file") << L({"-f", "-y"}) << names({"-y"}) << S("-y");
    QTest::newRow("-f and file URL") << QStringList{S("-f"), file(S("a:b.ogg"))} << names({"a:b.ogg"})
                                     << S("a:b.ogg");
    QTest::newRow("-f and a name like a URL") << L({"-f", "http:not-a-url.ogg"}) << names({"http:not-a-url.ogg"})
                                              << S("http:not-a-url.ogg");

    // A folder is opened as the media files in it, not played as one file.
    QTest::newRow("folder") << L({"folder"}) << names({"folder"}) << QString();
    QTest::newRow("-f and folder") << L({"-f", "folder"}) << names({"folder"}) << QString();
    QTest::newRow("folder URL") << QStringList{file(S("folder"))} << names({"folder"}) << QString();
    QTest::newRow("folder and file") << L({"folder", "c d.ogg"}) << names({"folder", "c d.ogg"}) << QString();

    // Files named as typed, whatever their characters.
    QTest::newRow("colon and space") << L({"a:b.ogg", "c d.ogg"}) << names({"a:b.ogg", "c d.ogg"}) << QString();
    QTest::newRow("colon after a word and a space")
        << L({"Star Wars: Episode IV.mkv", "Alien:Covenant.mkv"})
        << names({"Star Wars: Episode IV.mkv", "Alien:Covenant.mkv"}) << QString();
    QTest::newRow("URL delimiters") << L({"hash #1.ogg", "what?.ogg", "100% pure.ogg"})
                                    << names({"hash #1.ogg", "what?.ogg", "100% pure.ogg"}) << QString();
    QTest::newRow("non-ASCII") << QStringList{nonAscii, S("c d.ogg")}
                               << QStringList{file(nonAscii), file(S("c d.ogg"))} << QString();
    QTest::newRow("looks like a URL") << L({"http:not-a-url.ogg", "c d.ogg"})
                                      << names({"http:not-a-url.ogg", "c d.ogg"}) << QString();
    // "-x" exists in the folder and "-y" does not. That alone makes the first a file here and the
    // second a skipped option in the rows below.
    QTest::newRow("existing file named like an option") << L({"-x", "c d.ogg"}) << names({"-x", "c d.ogg"})
                                                        << QString();

    // Options, locations, and what is not a file.
    QTest::newRow("options skipped") << L({"--fullscreen", "-y", "c d.ogg", "-z", "a:b.ogg"})
                                     << names({"c d.ogg", "a:b.ogg"}) << QString();
    QTest::newRow("lone option") << L({"-y"}) << QStringList() << QString();
    QTest::newRow("lone -f") << L({"-f"}) << QStringList() << QString();
    // The first "--" ends the options and is dropped; the second comes after it and is a name like
    // any other.
    QTest::newRow("-- ends options") << L({"-y", "--", "-y", "--"}) << names({"-y", "--"}) << QString();
    QTest::newRow("-f in a list") << L({"c d.ogg", "-f", "-y"}) << names({"c d.ogg", "-y"}) << QString();
    // Expected through L() and not names(), because the location comes back encoded: the space
    // becomes "%20".
    QTest::newRow("location") << L({"http://127.0.0.1:9/live stream.ts"})
                              << L({"http://127.0.0.1:9/live%20stream.ts"}) << QString();
    QTest::newRow("file and location") << L({"c d.ogg", "rtsp://127.0.0.1:9/live"})
                                       << names({"c d.ogg", "rtsp://127.0.0.1:9/live"}) << QString();
    // "Alien:Covenant.mkv" exists and is a file; this one does not, so it is read as a URL. QUrl
    // lowers the scheme, hence "alien:" in the result.
    QTest::newRow("unknown scheme, no such file") << L({"Alien:Resurrection.mkv"})
                                                  << L({"alien:Resurrection.mkv"}) << QString();
    // A scheme cannot contain a space, so "Star Wars:" leaves a file name even though no such file
    // exists.
    QTest::newRow("colon after a space, no such file") << L({"Star Wars: Episode V.mkv", "c d.ogg"})
                                                       << names({"Star Wars: Episode V.mkv", "c d.ogg"})
                                                       << QString();
    // Empty arguments add no source, yet they keep this from being a single-file form: one source
    // remains and singleFile stays empty.
    QTest::newRow("empty arguments") << L({"", "c d.ogg", ""}) << names({"c d.ogg"}) << QString();
    QTest::newRow("nothing") << QStringList() << QStringList() << QString();
}

void tst_CommandLine::read()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, sources);
    QFETCH(QString, singleFile);

    // The first entry stands for the program name, which must not turn up among the sources.
    const CommandLine commandLine(QStringList{QStringLiteral("orvella-player")} + arguments, m_folder.path());
    QCOMPARE(commandLine.sources(), sources);
    QCOMPARE(commandLine.singleFile(),
             singleFile.isEmpty() ? QString() : QDir::toNativeSeparators(m_folder.path() + QLatin1Char('/') + singleFile));

    // Every file reads back as the path it names, as the item reads it.
    for (const QString &source : commandLine.sources()) {
        // Locations are not local files and are passed over. For the rest, a path outside the
        // folder would mean that a character of the name was taken for URL syntax.
        const QUrl url(source);
        if (url.isLocalFile())
            QVERIFY2(url.toLocalFile().startsWith(m_folder.path() + QLatin1Char('/')), qPrintable(source));
    }
}

QTEST_GUILESS_MAIN(tst_CommandLine)

#include "tst_commandline.moc"
