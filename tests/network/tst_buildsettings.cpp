// A distribution builds the player without the update check (empty manifest
// address) and without usage events (empty tracking id). Every request the
// process makes goes through a proxy on 127.0.0.1 here, so that not even a
// request to an address that cannot be reached goes unseen.
#include "httpserver.h"
#include "messagelog.h"

#include <googleanalytics.h>
#include <silentupdater.h>

#include <QtCore/QDir>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

// Hands the row's address to the base class and has no parent, so it can live on the stack and be
// destroyed within the test.
class TestUpdater : public Korvo::SilentUpdater
{
public:
    explicit TestUpdater(const QUrl &manifestUrl)
        : SilentUpdater(manifestUrl, nullptr)
    {
    }
};

class TestAnalytics : public Korvo::GoogleAnalytics
{
public:
    explicit TestAnalytics(const QString &baseUrl)
        : GoogleAnalytics(baseUrl, nullptr)
    {
    }
};

} // namespace

class tst_BuildSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void updater_data();
    void updater();
    void analytics_data();
    void analytics();

private:
    // Names only; folders and hidden files are not listed.
    QStringList filesInTemp() const { return QDir(m_temp.path()).entryList(QDir::Files); }

    QTemporaryDir m_temp;
    HttpServer m_proxy;
};

void tst_BuildSettings::initTestCase()
{
    QCoreApplication::setApplicationVersion(QStringLiteral("0.6.1"));
    QVERIFY(m_temp.isValid());
    // Has to happen before an updater creates its file. The comparison below stops the run if the
    // platform does not take its temporary folder from this variable.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    QCOMPARE(QDir::tempPath(), m_temp.path());

    // Drops the connection without an answer, so no request succeeds. The server has recorded it
    // by then, and that is all the tests look at.
    m_proxy.setHandler([](const HttpRequest &, QTcpSocket *socket) { socket->abort(); });
    QVERIFY(m_proxy.start());
    // The port is known only after start().
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_proxy.serverPort()));
}

void tst_BuildSettings::init()
{
    // Runs before each row, so the requests counted belong to that row.
    m_proxy.clearRequests();
}

void tst_BuildSettings::updater_data()
{
    QTest::addColumn<QUrl>("manifestUrl");
    QTest::addColumn<bool>("checks");

    QTest::newRow("no manifest address") << QUrl() << false;
    // The same steps with an address do reach the proxy: the trap works.
    QTest::newRow("manifest address")
        << QUrl(QStringLiteral("https://update.orvella.test/version.txt")) << true;
}

void tst_BuildSettings::updater()
{
    QFETCH(QUrl, manifestUrl);
    QFETCH(bool, checks);

    // Created before the updater and destroyed after it, so messages from its constructor and
    // destructor are recorded too.
    MessageLog log;
    {
        TestUpdater updater(manifestUrl);
        QSignalSpy available(&updater, &Korvo::SilentUpdater::updateAvailable);
        QSignalSpy downloaded(&updater, &Korvo::SilentUpdater::updateDownloaded);
        QSignalSpy failed(&updater, &Korvo::SilentUpdater::updateFailed);
        // With an address, the constructor already leaves one file in the temporary folder;
        // without one it must not.
        QCOMPARE(filesInTemp().size(), checks ? 1 : 0);

        // All three steps are called without going back to the event loop in between, so the later
        // ones do not wait for the check's result.
        updater.checkForUpdates();
        updater.downloadUpdate();
        updater.update();
        // A request ends the wait as soon as it is seen, but its absence can only be shown by
        // letting some time pass.
        if (checks)
            QTRY_VERIFY(!m_proxy.requests().isEmpty());
        else
            QTest::qWait(500);

        QCOMPARE(m_proxy.requests().isEmpty(), !checks);
        QCOMPARE(available.count(), 0);
        QCOMPARE(downloaded.count(), 0);
        QCOMPARE(failed.count(), 0);
        if (!checks) {
            QVERIFY(log.startingWith(QStringLiteral("[SU]:")).isEmpty());
            QCOMPARE(filesInTemp(), QStringList());
        }
    }
    // Outside the block because the updater is destroyed at its end and must have removed its
    // file.
    QCOMPARE(filesInTemp(), QStringList());
}

void tst_BuildSettings::analytics_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::addColumn<int>("hits");

    QTest::newRow("no endpoint") << QString() << 0;
    // Plain http matters: the proxy then receives the full address and the body. For https it
    // would see only a CONNECT with the host.
    QTest::newRow("endpoint") << QStringLiteral("http://collect.orvella.test") << 2;
}

void tst_BuildSettings::analytics()
{
    QFETCH(QString, baseUrl);
    QFETCH(int, hits);

    MessageLog log;
    TestAnalytics analytics(baseUrl);
    // Both rows set the same ids, so the base address alone decides whether anything is sent.
    analytics.setTrackingId(QStringLiteral("UA-1-1"));
    analytics.setClientId(QStringLiteral("client"));
    analytics.collect(QStringLiteral("behavior"), QStringLiteral("session_start"), QStringLiteral("true"));
    analytics.collect(QStringLiteral("player"), QStringLiteral("play"), QStringLiteral("Clip"));

    // The network stack sends a request again when the proxy drops the
    // connection, so a hit may arrive more than once: count distinct hits
    // to the collector.
    const auto hitsSeen = [this] {
        // Method, path and body form the key: a hit that arrives three times counts once, while
        // the two different events count as two.
        QSet<QByteArray> seen;
        for (const HttpRequest &request : m_proxy.requests()) {
            if (request.path.contains("collect.orvella.test"))
                seen.insert(request.method + ' ' + request.path + '\n' + request.body);
        }
        return seen.size();
    };
    if (hits)
        QTRY_COMPARE(hitsSeen(), hits);
    else
        QTest::qWait(500);

    QCOMPARE(hitsSeen(), hits);
    // Stricter than the count above, which looks at the collector only: without an endpoint, no
    // request may go anywhere.
    QCOMPARE(m_proxy.requests().isEmpty(), hits == 0);
    // One line is logged for each collect() call that sends, however often the network stack
    // repeats the request.
    QCOMPARE(log.startingWith(QStringLiteral("[GA]:")).size(), hits);
}

QTEST_GUILESS_MAIN(tst_BuildSettings)

#include "tst_buildsettings.moc"
