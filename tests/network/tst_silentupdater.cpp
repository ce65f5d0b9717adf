/*
 * Takes the updater through its whole path against a local TLS server: read a manifest, announce a
 * newer version, download the installer to a temporary file, compare its digest and start it. The
 * server answers from m_manifest and m_installer at the moment of a request, so a test sets these
 * first and then calls check(), download() and runUpdate() in that order. Environment, certificate
 * and server are set up once, before any updater exists. After each test, cleanup() drops stalled
 * connections and requires that no installer file is left.
 */
#include "httpserver.h"
#include "localnetworktypes.h"
#include "messagelog.h"

#include <silentupdater.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

// Fetches its manifest from the test's update host instead of the build's.
class TestUpdater : public Korvo::SilentUpdater
{
public:
    explicit TestUpdater(const QUrl &manifestUrl)
        : SilentUpdater(manifestUrl, nullptr)
    {
    }

    // Relies on the updater owning its access manager as a child. The callers use the result
    // without a null check.
    QNetworkAccessManager *manager() const { return findChild<QNetworkAccessManager *>(); }
    // Replies are children of their manager and can stay there for a while after they finish, so
    // only those still running are counted.
    int repliesInFlight() const
    {
        int running = 0;
        for (const QNetworkReply *reply : manager()->findChildren<QNetworkReply *>())
            running += reply->isRunning() ? 1 : 0;
        return running;
    }
};

// Gives 64 lower-case hex digits, the form in which the tests put a checksum into the manifest.
QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// How update() ended, run inside the application's own event loop so that
// quitting it can be observed.
enum UpdateOutcome { Quit = 0, NothingHappened = 2, Failed = 3 };

int runUpdate(Korvo::SilentUpdater *updater)
{
    // A failure ends the loop with code 3, which sets it apart from a real quit.
    QMetaObject::Connection failed = QObject::connect(
        updater, &Korvo::SilentUpdater::updateFailed, [] { QCoreApplication::exit(Failed); });
    // Queued so that update() runs inside exec(). Called directly, it could ask the application to
    // quit before the loop has started, and that request would be lost.
    QTimer::singleShot(0, updater, &Korvo::SilentUpdater::update);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, [] { QCoreApplication::exit(NothingHappened); });
    // Without this limit exec() would not return when update() neither quits nor fails. Such a
    // case therefore costs a full second.
    timeout.start(1000);
    const int result = QCoreApplication::exec();
    // The updater can outlive this call, and a later failure must not end some other event loop
    // through the lambda.
    QObject::disconnect(failed);
    return result;
}

} // namespace

class tst_SilentUpdater : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void temporaryFileLivesWithTheUpdater();
    void versionComparison_data();
    void versionComparison();
    void laterManifestWithoutReleaseKeepsTheEarlierOne();
    void olderReleaseCanStillBeDownloaded();
    void nothingBeforeACheck();
    void refusesPlainManifestAddress();
    void refusesUntrustedHost();
    void downloadProgress_data();
    void downloadProgress();
    void cancelDuringTransfer();
    void everyDownloadStartsOnAnEmptyFile();
    void destroyedDuringTransfer();
    void installerStart_data();
    void installerStart();
    void releaseWithoutInstallerAddressFails();
    void fromQml();

private:
    // Affects the next request at once, since the handler reads m_manifest only when it answers.
    void serveManifest(const QByteArray &manifest) { m_manifest = manifest; }
    void serveRelease(const QString &version, const QString &installerPath,
                      const QByteArray &checksum = QByteArray(), bool withChecksum = true);
    bool check(TestUpdater *updater);
    bool download(TestUpdater *updater);
    QStringList leftoverInstallerFiles() const;
    static QString installerFileOf(const MessageLog &log);

    QTemporaryDir m_root;
    QString m_tempPath;
    QString m_homePath;
    HttpServer m_updateHost;
    QByteArray m_manifest;
    QByteArray m_installer;
    // Connections whose second half is held back. They can be deleted while listed here, so the
    // pointers must clear themselves.
    QList<QPointer<QTcpSocket>> m_stalled;
};

void tst_SilentUpdater::initTestCase()
{
    // The running version that the manifests are compared with; the expected announcements in the
    // tests repeat it.
    QCoreApplication::setApplicationVersion(QStringLiteral("0.6.1"));
    // Lets QSignalSpy store the argument of QNetworkAccessManager::finished, which check() listens
    // to.
    qRegisterMetaType<QNetworkReply *>();

    // A private temporary and home directory, to see what the updater
    // leaves behind and where the installer runs.
    QVERIFY(m_root.isValid());
    m_tempPath = m_root.path() + QStringLiteral("/tmp");
    m_homePath = m_root.path() + QStringLiteral("/home");
    QVERIFY(QDir().mkpath(m_tempPath));
    QVERIFY(QDir().mkpath(m_homePath));
    qputenv("TMPDIR", QFile::encodeName(m_tempPath));
    qputenv("HOME", QFile::encodeName(m_homePath));
    // Makes sure that Qt follows the variable. Otherwise the search for leftover files would look
    // in the wrong directory and find nothing.
    QCOMPARE(QDir::tempPath(), m_tempPath);

    QSslCertificate certificate;
    QSslKey key;
    QVERIFY(HttpServer::makeCertificate(m_root.path(), &certificate, &key));
    // Only this certificate is trusted. refusesUntrustedHost() makes a second one and leaves it
    // unknown.
    HttpServer::trust(certificate);
    m_updateHost.setTls(certificate, key);
    m_updateHost.setHandler([this](const HttpRequest &request, QTcpSocket *socket) {
        if (request.path == "/version.txt") {
            HttpServer::respond(socket, m_manifest, "application/json");
        } else if (request.path == "/installer.exe") {
            HttpServer::respond(socket, m_installer);
        } else if (request.path == "/unsized/installer.exe") {
            // No Content-Length: the body ends with the connection.
            const int half = m_installer.size() / 2;
            socket->write(HttpServer::responseHead(-1) + m_installer.left(half));
            const QByteArray rest = m_installer.mid(half);
            // The pause splits the body into two arrivals, so that a report with unknown total can
            // come before the end. With the socket as context, the timer is dropped if the socket
            // is deleted first.
            QTimer::singleShot(200, socket, [socket, rest] {
                socket->write(rest);
                socket->disconnectFromHost();
            });
        } else if (request.path == "/stalled/installer.exe") {
            // Half in a moment (progress reports come at most every 100 ms
            // of a transfer), the rest when the test says so.
            const QByteArray half = HttpServer::responseHead(m_installer.size())
                + m_installer.left(m_installer.size() / 2);
            QTimer::singleShot(300, socket, [socket, half] { socket->write(half); });
            // Added as soon as the request arrives, before the first half is sent, so a non-empty
            // list means only that the transfer was asked for.
            m_stalled.append(socket);
        } else {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    });
    QVERIFY(m_updateHost.start());

    // Random, so that any wrong byte shows in the digest; several chunks' worth.
    m_installer.resize(3 * 1024 * 1024 + 17);
    for (int i = 0; i < m_installer.size(); ++i)
        m_installer[i] = char(QRandomGenerator::global()->bounded(256));
}

void tst_SilentUpdater::init()
{
    m_updateHost.clearRequests();
    // Keeps a test from being answered with the manifest of the test before it.
    m_manifest.clear();
}

void tst_SilentUpdater::cleanup()
{
    // Aborting ends the transfers that a test left hanging, so they cannot run on into the next
    // one.
    for (const QPointer<QTcpSocket> &socket : qAsConst(m_stalled)) {
        if (socket)
            socket->abort();
    }
    // The next test waits for this list to fill and would otherwise go ahead on an old entry.
    m_stalled.clear();
    // Every updater of a test is gone by now; none may have left a file.
    QCOMPARE(leftoverInstallerFiles(), QStringList());
}

// Writes a manifest of the form {"v1": {"version": ..., "url": ..., "checksum": ...}}. An empty
// checksum and a missing one are different cases, so withChecksum = false leaves the key out. With
// the defaults the key is there but empty, which is enough for a download but not for an
// installation.
void tst_SilentUpdater::serveRelease(const QString &version, const QString &installerPath,
                                     const QByteArray &checksum, bool withChecksum)
{
    QJsonObject release { { QStringLiteral("version"), version },
                          { QStringLiteral("url"), m_updateHost.url(installerPath).toString() } };
    if (withChecksum)
        release.insert(QStringLiteral("checksum"), QString::fromLatin1(checksum));
    serveManifest(QJsonDocument(QJsonObject { { QStringLiteral("v1"), release } }).toJson());
}

// Runs a check and returns once the updater has handled the reply.
bool tst_SilentUpdater::check(TestUpdater *updater)
{
    // A reply also finishes when it fails, so true means that the check is over and not that a
    // manifest was received.
    QSignalSpy finished(updater->manager(), &QNetworkAccessManager::finished);
    updater->checkForUpdates();
    return finished.wait(20000);
}

// True when updateDownloaded comes within 30 seconds and exactly once. The signal alone does not
// prove a complete file, because a cancelled transfer ends with it too.
bool tst_SilentUpdater::download(TestUpdater *updater)
{
    QSignalSpy downloaded(updater, &Korvo::SilentUpdater::updateDownloaded);
    updater->downloadUpdate();
    return downloaded.wait(30000) && downloaded.count() == 1;
}

QStringList tst_SilentUpdater::leftoverInstallerFiles() const
{
    // Hidden files are included so that a leftover is found whatever its attributes. The pattern
    // is the one temporaryFileLivesWithTheUpdater() checks the name against.
    return QDir(m_tempPath).entryList({ QStringLiteral("orvellaplayer-*-win64.exe") },
                                      QDir::Files | QDir::Hidden);
}

// Reads the path from the line an updater logs when it is created, so the log must be older than
// the updater. It returns an empty string unless there is exactly one such line, which means one
// updater per log.
QString tst_SilentUpdater::installerFileOf(const MessageLog &log)
{
    const QStringList lines = log.startingWith(QStringLiteral("[SU]: temporary file path is \""));
    if (lines.size() != 1)
        return QString();
    QString path = lines.first().mid(int(qstrlen("[SU]: temporary file path is \"")));
    // Removes the closing quote; the opening one belongs to the prefix cut off above.
    path.chop(1);
    return path;
}

void tst_SilentUpdater::temporaryFileLivesWithTheUpdater()
{
    MessageLog log;
    QString path;
    {
        TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
        path = installerFileOf(log);
        QVERIFY2(!path.isEmpty(), qPrintable(log.all().join(QLatin1Char('\n'))));
        QCOMPARE(QFileInfo(path).absolutePath(), m_tempPath);
        QVERIFY(QFileInfo(path).fileName().startsWith(QLatin1String("orvellaplayer-")));
        QVERIFY(QFileInfo(path).fileName().endsWith(QLatin1String("-win64.exe")));
        QVERIFY(QFile::exists(path));
        // The file is created with the updater, long before a download, and stays empty until
        // then.
        QCOMPARE(QFileInfo(path).size(), 0);
    }
    QVERIFY(!QFile::exists(path));
}

// Each row pairs a manifest with the version announced for it, given a running version of 0.6.1.
void tst_SilentUpdater::versionComparison_data()
{
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<QString>("announced");  // empty: no announcement

    QTest::newRow("v0.7.0: the v is dropped")
        << QByteArray(R"({"v1": {"version": "v0.7.0"}})") << QStringLiteral("0.7.0");
    QTest::newRow("V0.7.0: capital V does not parse")
        << QByteArray(R"({"v1": {"version": "V0.7.0"}})") << QString();
    QTest::newRow("0.6.1: the running version")
        << QByteArray(R"({"v1": {"version": "0.6.1"}})") << QString();
    // An extra segment makes the version newer, even though it is zero.
    QTest::newRow("0.6.1.0: more segments")
        << QByteArray(R"({"v1": {"version": "0.6.1.0"}})") << QStringLiteral("0.6.1.0");
    QTest::newRow("0.7.0-beta: suffix kept")
        << QByteArray(R"({"v1": {"version": "0.7.0-beta"}})") << QStringLiteral("0.7.0-beta");
    // What is offered is what was compared: markup or prose after the number
    // is not passed on.
    QTest::newRow("0.7.0<b>: markup dropped")
        << QByteArray(R"({"v1": {"version": "0.7.0<b>9.9.9</b>"}})") << QStringLiteral("0.7.0");
    // The raw string needs its own delimiter here: the text contains )" after "1.0", which would
    // end a plain R"( literal.
    QTest::newRow("v0.7.0 and prose: prose dropped")
        << QByteArray(R"j({"v1": {"version": "v0.7.0 (really 1.0)"}})j") << QStringLiteral("0.7.0");
    QTest::newRow("0.5.9: older")
        << QByteArray(R"({"v1": {"version": "0.5.9"}})") << QString();
    // A number is accepted as well as a string; 1 becomes "1", which is newer than 0.6.1.
    QTest::newRow("1 as a JSON number")
        << QByteArray(R"({"v1": {"version": 1}})") << QStringLiteral("1");
    QTest::newRow("no version")
        << QByteArray(R"({"v1": {"url": "https://127.0.0.1/x.exe"}})") << QString();
    // This row and the two after it have the wrong shape at different depths. They have to be
    // passed over in silence.
    QTest::newRow("v1 not an object") << QByteArray(R"({"v1": "0.7.0"})") << QString();
    QTest::newRow("top-level array") << QByteArray(R"([{"v1": {"version": "0.7.0"}}])") << QString();
    QTest::newRow("not JSON") << QByteArray("<html>0.7.0</html>") << QString();
}

void tst_SilentUpdater::versionComparison()
{
    QFETCH(QByteArray, manifest);
    QFETCH(QString, announced);

    serveManifest(manifest);
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    QSignalSpy available(&updater, &Korvo::SilentUpdater::updateAvailable);
    QVERIFY(check(&updater));

    const HttpRequest request = m_updateHost.requests().value(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));

    if (announced.isEmpty()) {
        // Conclusive without further waiting, because check() returns only after the reply has
        // finished.
        QCOMPARE(available.count(), 0);
    } else {
        QCOMPARE(available.count(), 1);
        // The running version comes first, then the offered one: "v0.7.0" in the manifest gives
        // ("0.6.1", "0.7.0").
        QCOMPARE(available.at(0), (QVariantList { QStringLiteral("0.6.1"), announced }));
    }
}

void tst_SilentUpdater::laterManifestWithoutReleaseKeepsTheEarlierOne()
{
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    QSignalSpy available(&updater, &Korvo::SilentUpdater::updateAvailable);
    serveRelease(QStringLiteral("0.7.0"), QStringLiteral("/installer.exe"));
    QVERIFY(check(&updater));
    QCOMPARE(available.count(), 1);

    // Valid JSON with a newer release, but under a key other than "v1". It must neither be
    // announced nor replace the address already known.
    serveManifest(R"({"v2": {"version": "0.8.0", "url": "https://127.0.0.1:1/other.exe"}})");
    QVERIFY(check(&updater));
    QCOMPARE(available.count(), 1);

    // Drops the two manifest requests, so that request 0 is the download.
    m_updateHost.clearRequests();
    QVERIFY(download(&updater));
    QCOMPARE(m_updateHost.requests().value(0).path, QByteArray("/installer.exe"));
}

// The comparison decides only about the announcement. The address is remembered either way, so
// 0.5.0 can be fetched although 0.6.1 is running.
void tst_SilentUpdater::olderReleaseCanStillBeDownloaded()
{
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    QSignalSpy available(&updater, &Korvo::SilentUpdater::updateAvailable);
    serveRelease(QStringLiteral("0.5.0"), QStringLiteral("/installer.exe"));
    QVERIFY(check(&updater));
    QCOMPARE(available.count(), 0);

    m_updateHost.clearRequests();
    QVERIFY(download(&updater));
    const HttpRequest request = m_updateHost.requests().value(0);
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, QByteArray("/installer.exe"));
    QCOMPARE(request.header("Content-Type"),
             QByteArray("application/vnd.microsoft.portable-executable"));
}

void tst_SilentUpdater::nothingBeforeACheck()
{
    MessageLog log;
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    const QString path = installerFileOf(log);
    // Forgets the line about the temporary file, so that the check for an empty log below covers
    // only the two calls.
    log.clear();
    QSignalSpy downloaded(&updater, &Korvo::SilentUpdater::updateDownloaded);
    QSignalSpy failed(&updater, &Korvo::SilentUpdater::updateFailed);

    updater.downloadUpdate();
    QCOMPARE(updater.repliesInFlight(), 0);
    // Without a known release, update() neither quits nor reports a failure, so the timer in
    // runUpdate() ends the loop.
    QCOMPARE(runUpdate(&updater), int(NothingHappened));

    QCOMPARE(downloaded.count(), 0);
    QCOMPARE(failed.count(), 0);
    QCOMPARE(log.startingWith(QStringLiteral("[SU]:")), QStringList());
    QCOMPARE(QFileInfo(path).size(), 0);
    QVERIFY(m_updateHost.requests().isEmpty());
}

void tst_SilentUpdater::refusesPlainManifestAddress()
{
    // A manifest served without TLS is never asked for.
    HttpServer plainHost;
    QVERIFY(plainHost.start());
    TestUpdater plainUpdater(plainHost.url(QStringLiteral("/version.txt")));
    plainUpdater.checkForUpdates();
    // Can be checked at once: a request that had been started would already be a running reply.
    QCOMPARE(plainUpdater.repliesInFlight(), 0);
}

void tst_SilentUpdater::refusesUntrustedHost()
{
    QTemporaryDir directory;
    QSslCertificate certificate;
    QSslKey key;
    // A certificate of its own that is not passed to trust(), so the connection has to fail in the
    // TLS handshake.
    QVERIFY(HttpServer::makeCertificate(directory.path(), &certificate, &key));
    HttpServer impostor;
    impostor.setTls(certificate, key);
    // Offers a newer version on purpose: if the answer were accepted, an announcement would give
    // it away.
    impostor.setHandler([](const HttpRequest &, QTcpSocket *socket) {
        HttpServer::respond(socket, R"({"v1": {"version": "0.7.0"}})", "application/json");
    });
    QVERIFY(impostor.start());

    TestUpdater updater(impostor.url(QStringLiteral("/version.txt")));
    QSignalSpy available(&updater, &Korvo::SilentUpdater::updateAvailable);
    QVERIFY(check(&updater));
    QCOMPARE(available.count(), 0);
    // The handshake comes before the HTTP request, so the server must not have seen one.
    QVERIFY(impostor.requests().isEmpty());
}

void tst_SilentUpdater::downloadProgress_data()
{
    QTest::addColumn<QString>("installerPath");
    QTest::addColumn<bool>("sizeKnown");
    QTest::newRow("size announced") << QStringLiteral("/installer.exe") << true;
    QTest::newRow("size unknown") << QStringLiteral("/unsized/installer.exe") << false;
}

void tst_SilentUpdater::downloadProgress()
{
    QFETCH(QString, installerPath);
    QFETCH(bool, sizeKnown);

    MessageLog log;
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    const QString path = installerFileOf(log);
    serveRelease(QStringLiteral("0.7.0"), installerPath, sha256(m_installer));
    QVERIFY(check(&updater));

    QSignalSpy progress(&updater, &Korvo::SilentUpdater::updateDownloadProgress);
    // From here on the log holds only lines of the download, which makes the exact comparison
    // below possible.
    log.clear();
    QVERIFY(download(&updater));

    // Every report is relayed unchanged and logged once, in order.
    QVERIFY(!progress.isEmpty());
    QStringList expectedLines;
    bool sawUnknownTotal = false;
    for (const QList<QVariant> &report : qAsConst(progress)) {
        const qlonglong received = report.at(0).toLongLong();
        const qlonglong total = report.at(1).toLongLong();
        if (sizeKnown)
            QCOMPARE(total, qlonglong(m_installer.size()));
        // -1 is what Qt reports while the size is unknown. One such report is enough, since the
        // last one may already carry the final size.
        sawUnknownTotal = sawUnknownTotal || total == -1;
        expectedLines.append(
            QStringLiteral("[SU]: Downloading... %1 / %2").arg(received).arg(total));
    }
    // Works both ways: a known size must not give -1, and an unknown one must give it at least
    // once.
    QCOMPARE(sawUnknownTotal, !sizeKnown);
    QCOMPARE(progress.last().at(0).toLongLong(), qlonglong(m_installer.size()));
    // Comparing whole lists also shows that a successful download logs nothing but its progress.
    QCOMPARE(log.startingWith(QStringLiteral("[SU]:")), expectedLines);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Digests are compared so that a failure prints two short strings and not megabytes of data.
    // The updater must still exist here, because its file goes with it.
    QCOMPARE(sha256(file.readAll()), sha256(m_installer));
}

void tst_SilentUpdater::cancelDuringTransfer()
{
    MessageLog log;
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    const QString path = installerFileOf(log);
    serveRelease(QStringLiteral("0.7.0"), QStringLiteral("/stalled/installer.exe"),
                 sha256(m_installer));
    QVERIFY(check(&updater));

    QSignalSpy progress(&updater, &Korvo::SilentUpdater::updateDownloadProgress);
    QSignalSpy downloaded(&updater, &Korvo::SilentUpdater::updateDownloaded);
    updater.downloadUpdate();
    // Two stages: first the request has arrived, then the first half is on its way.
    QTRY_VERIFY_WITH_TIMEOUT(!m_stalled.isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 20000);
    // Let the first half arrive: the file then holds every byte received.
    QTest::qWait(500);

    // A second request while one runs is ignored.
    updater.downloadUpdate();
    // The second call must not add a reply; the request count further down confirms this from the
    // server's side.
    QCOMPARE(updater.repliesInFlight(), 1);

    log.clear();
    // The signal serves as a command: emitting it makes the updater stop the transfer.
    Q_EMIT updater.cancelUpdate();
    // Cancelling ends with the same signal as a complete download, so it is left to update() to
    // refuse the partial file.
    QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, 20000);
    QCOMPARE(log.startingWith(QStringLiteral("[SU]: Canceled")),
             QStringList { QStringLiteral("[SU]: Canceled application update!") });
    const qint64 written = QFileInfo(path).size();
    QVERIFY(written > 0);
    // The installer has 3145745 bytes, so the server has sent at most 1572872 by now; the odd byte
    // belongs to the second half.
    QVERIFY(written <= m_installer.size() / 2);

    // The rest arrives too late: nothing more is written or reported.
    const int reports = progress.count();
    // The server's side may have been closed by the cancelled transfer, in which case the pointer
    // is null and there is nothing to send.
    for (const QPointer<QTcpSocket> &socket : qAsConst(m_stalled)) {
        if (socket)
            socket->write(m_installer.mid(m_installer.size() / 2));
    }
    QTest::qWait(500);
    QCOMPARE(progress.count(), reports);
    QCOMPARE(downloaded.count(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // What was written must be an exact beginning of the installer, without gaps or later bytes.
    QVERIFY(file.readAll() == m_installer.left(int(written)));

    // The server also recorded the manifest request, so only requests for the installer path are
    // counted.
    int installerRequests = 0;
    for (const HttpRequest &request : m_updateHost.requests())
        installerRequests += request.path == "/stalled/installer.exe" ? 1 : 0;
    QCOMPARE(installerRequests, 1);

    // The half file is refused.
    QCOMPARE(runUpdate(&updater), int(Failed));
}

void tst_SilentUpdater::everyDownloadStartsOnAnEmptyFile()
{
    MessageLog log;
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    const QString path = installerFileOf(log);
    serveRelease(QStringLiteral("0.7.0"), QStringLiteral("/installer.exe"), sha256(m_installer));
    QVERIFY(check(&updater));

    QVERIFY(download(&updater));
    // The second download goes to the same file. If it were appended, the size would be 6291490
    // instead of 3145745.
    QVERIFY(download(&updater));
    QCOMPARE(QFileInfo(path).size(), qint64(m_installer.size()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(sha256(file.readAll()), sha256(m_installer));
}

void tst_SilentUpdater::destroyedDuringTransfer()
{
    MessageLog log;
    QString path;
    {
        TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
        path = installerFileOf(log);
        serveRelease(QStringLiteral("0.7.0"), QStringLiteral("/stalled/installer.exe"),
                     sha256(m_installer));
        QVERIFY(check(&updater));
        QSignalSpy progress(&updater, &Korvo::SilentUpdater::updateDownloadProgress);
        updater.downloadUpdate();
        // Waits for a first report so that the updater is destroyed in the middle of a running
        // transfer.
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty(), 20000);
    }
    // cleanup() checks that the half-written file went with the updater.
    QVERIFY(!QFile::exists(path));
}

void tst_SilentUpdater::installerStart_data()
{
    QTest::addColumn<int>("checksumKind");
    QTest::addColumn<int>("outcome");
    // installerStart() uses these values as plain numbers, 0 to 4, so the order here and the cases
    // there must be changed together.
    enum { Right, RightUpperCase, Wrong, Empty, Absent };

    QTest::newRow("digest matches") << int(Right) << int(Quit);
    // The hex digits of the checksum are compared without regard to case.
    QTest::newRow("digest matches, upper-case") << int(RightUpperCase) << int(Quit);
    QTest::newRow("digest differs") << int(Wrong) << int(Failed);
    // Refused, and said so: a prompt waits for the answer.
    QTest::newRow("empty checksum") << int(Empty) << int(Failed);
    QTest::newRow("no checksum") << int(Absent) << int(Failed);
}

void tst_SilentUpdater::installerStart()
{
    QFETCH(int, checksumKind);
    QFETCH(int, outcome);

    // The "installer" records its arguments and working directory.
    const QString record = m_root.path() + QStringLiteral("/installer-record-")
        + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    // The script writes to a ".part" file and renames it at the end. Once the record exists it is
    // therefore complete, and the test cannot read half of it.
    const QByteArray script = "#!/bin/sh\n{ printf '%s\\n' \"$@\"; pwd; } > '"
        + QFile::encodeName(record) + ".part' && mv '" + QFile::encodeName(record) + ".part' '"
        + QFile::encodeName(record) + "'\n";
    const QByteArray savedInstaller = m_installer;
    m_installer = script;
    // A failed check returns from the function at once, and the other tests still need the large
    // installer.
    auto restore = qScopeGuard([&] { m_installer = savedInstaller; });

    QByteArray checksum = sha256(script);
    // Kinds 0 and 4 keep the right digest: 0 is the plain match, and for 4 serveRelease() leaves
    // the key out.
    switch (checksumKind) {
    case 1: checksum = checksum.toUpper(); break;
    // The digest of the script plus one newline: well formed, but for other content.
    case 2: checksum = sha256(script + '\n'); break;
    case 3: checksum.clear(); break;
    default: break;
    }

    MessageLog log;
    QString path;
    {
        TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
        path = installerFileOf(log);
        serveRelease(QStringLiteral("0.7.0"), QStringLiteral("/installer.exe"), checksum,
                     checksumKind != 4);
        QVERIFY(check(&updater));
        QVERIFY(download(&updater));

        QSignalSpy failed(&updater, &Korvo::SilentUpdater::updateFailed);
        log.clear();
        // The expected outcome is the exit code itself, so the two can be compared directly.
        QCOMPARE(runUpdate(&updater), outcome);
        const QStringList lines = log.startingWith(QStringLiteral("[SU]:"));

        switch (outcome) {
        case Quit:
            QCOMPARE(lines, QStringList { QStringLiteral(
                                "[SU]: OK. Running installer and quitting application.") });
            QCOMPARE(failed.count(), 0);
            break;
        case Failed:
            QCOMPARE(lines, QStringList { QStringLiteral("[SU]: Can't run installer.") });
            // One signal for each refusal, including those where the manifest gave no usable
            // checksum.
            QCOMPARE(failed.count(), 1);
            break;
        default:
            QCOMPARE(lines, QStringList());
            QCOMPARE(failed.count(), 0);
            break;
        }
    }

    if (outcome == Quit) {
        // Started with "/S" from the home folder; its file outlives the updater.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 20000);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList recorded =
            QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per argument, then the working directory. The canonical path is used because
        // pwd can report it with symbolic links resolved.
        QCOMPARE(recorded, (QStringList { QStringLiteral("/S"),
                                          QFileInfo(m_homePath).canonicalFilePath() }));
        // After a successful start the updater must leave the file in place, as the installer is
        // run from it.
        QVERIFY(QFile::exists(path));
        // Group and others must not have the right to execute the file.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        // Since the updater no longer removes it, the test has to, or cleanup() would count it as
        // left behind.
        QVERIFY(QFile::remove(path));
    } else {
        // Nothing may run: give a wrongly started script time to show itself.
        QTest::qWait(500);
        QVERIFY(!QFile::exists(record));
        // A refused installer is deleted together with its updater.
        QVERIFY(!QFile::exists(path));
    }
}

void tst_SilentUpdater::releaseWithoutInstallerAddressFails()
{
    MessageLog log;
    TestUpdater updater(m_updateHost.url(QStringLiteral("/version.txt")));
    // A version without an address is still announced, because the announcement depends on the
    // version alone.
    serveManifest(R"({"v1": {"version": "0.7.0", "checksum": "00"}})");
    QSignalSpy available(&updater, &Korvo::SilentUpdater::updateAvailable);
    QVERIFY(check(&updater));
    QCOMPARE(available.count(), 1);

    QSignalSpy failed(&updater, &Korvo::SilentUpdater::updateFailed);
    QSignalSpy downloaded(&updater, &Korvo::SilentUpdater::updateDownloaded);
    m_updateHost.clearRequests();
    log.clear();
    updater.downloadUpdate();
    // The failure is reported from within downloadUpdate(), so no event loop is needed before this
    // check. Compare nothingBeforeACheck(), where no release is known and the call stays silent.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(downloaded.count(), 0);
    QCOMPARE(updater.repliesInFlight(), 0);
    QCOMPARE(log.startingWith(QStringLiteral("[SU]:")),
             QStringList { QStringLiteral("[SU]: Can't run installer.") });
    // Gives a request sent by mistake time to reach the server.
    QTest::qWait(200);
    QVERIFY(m_updateHost.requests().isEmpty());
}

// The path a window document takes, with the types registered for tests.
void tst_SilentUpdater::fromQml()
{
    // Has to come before the document is loaded, since the SilentUpdater it creates gets its
    // manifest address from this registration.
    LocalNetworkTypes::registerTypes(m_updateHost.url(QStringLiteral("/version.txt")), QString());
    serveRelease(QStringLiteral("v0.7.0"), QStringLiteral("/installer.exe"), sha256(m_installer));

    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The document drives itself: completion starts the check, the announcement starts the
    // download, and its end sets the flag the test waits for. The handlers use the signal's
    // parameter names currentVersion and newVersion, so renaming those in the class would break
    // such documents.
    component.setData("import QtQml 2.12\n"
                      "import Korvo.Network 1.0\n"
                      "SilentUpdater {\n"
                      "    property string offered\n"
                      "    property bool downloaded: false\n"
                      "    onUpdateAvailable: { offered = currentVersion + ' ' + newVersion; downloadUpdate() }\n"
                      "    onUpdateDownloaded: downloaded = true\n"
                      "    Component.onCompleted: checkForUpdates()\n"
                      "}\n",
                      QUrl(QStringLiteral("qrc:/fromqml.qml")));
    QScopedPointer<QObject> updater(component.create());
    QVERIFY2(updater, qPrintable(component.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(updater->property("downloaded").toBool(), 30000);
    // Both arguments reached the handler in order, and the "v" of "v0.7.0" was dropped on the way.
    QCOMPARE(updater->property("offered").toString(), QStringLiteral("0.6.1 0.7.0"));
}

// The tests run straight from main() and not inside a running event loop, which is why runUpdate()
// can call exec() itself.
QTEST_GUILESS_MAIN(tst_SilentUpdater)

#include "tst_silentupdater.moc"
