/*
 * Sends analytics hits to a local HTTP server and compares the request body, and for single hits
 * the log line, byte for byte with the expected text. The server is started once for the run and
 * its recorded requests are cleared before each test function, so a test can take request 0 as its
 * own. The two tests that send hits use a subclass pointed at that server. The other two create
 * the object with its default constructor and look only at its properties, without sending
 * anything.
 */
#include "httpserver.h"
#include "messagelog.h"

#include <googleanalytics.h>

#include <QtCore/QLocale>
#include <QtCore/QMetaProperty>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

// Sends its hits to the test's sink instead of the build's endpoint.
class TestAnalytics : public Korvo::GoogleAnalytics
{
public:
    // The base is handed over without path or trailing slash because the object appends "/collect"
    // itself; hit() checks for exactly that path.
    explicit TestAnalytics(const QUrl &sink)
        : GoogleAnalytics(sink.toString(QUrl::RemovePath | QUrl::StripTrailingSlash), nullptr)
    {
    }
};

// Expected "sr" value: a 1920 by 1080 screen gives "1920x1080". The screen pointer is used
// unchecked, which relies on the check in initTestCase().
QByteArray screenSize()
{
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    return QByteArray::number(geometry.width()) + 'x' + QByteArray::number(geometry.height());
}

} // namespace

class tst_GoogleAnalytics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void baseUrlIsTheBuildSetting();
    void settersNotifyOnChangeOnly_data();
    void settersNotifyOnChangeOnly();
    void hit_data();
    void hit();
    void emptyIdentityAndHitsInARow();

private:
    HttpServer m_sink;
};

void tst_GoogleAnalytics::initTestCase()
{
    // When initTestCase() fails, Qt Test runs none of the test functions, so screenSize() does not
    // meet a null screen.
    QVERIFY(QGuiApplication::primaryScreen());
    QVERIFY(m_sink.start());
}

void tst_GoogleAnalytics::init()
{
    m_sink.clearRequests();
}

void tst_GoogleAnalytics::baseUrlIsTheBuildSetting()
{
    Korvo::GoogleAnalytics analytics;
    QCOMPARE(analytics.baseUrl(), QStringLiteral(ORVELLA_ANALYTICS_BASE_URL));
    // Looked up through the meta-object because that is the view a QML document gets: constant and
    // read-only, so a document can read the address but not redirect it.
    const QMetaProperty property =
        analytics.metaObject()->property(analytics.metaObject()->indexOfProperty("baseUrl"));
    QVERIFY(property.isConstant());
    QVERIFY(!property.isWritable());
}

// Lists the writable properties; baseUrl is missing because it is constant and has no change
// signal.
void tst_GoogleAnalytics::settersNotifyOnChangeOnly_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("applicationName") << QByteArray("applicationName");
    QTest::newRow("applicationVersion") << QByteArray("applicationVersion");
    QTest::newRow("clientId") << QByteArray("clientId");
    QTest::newRow("trackingId") << QByteArray("trackingId");
}

void tst_GoogleAnalytics::settersNotifyOnChangeOnly()
{
    QFETCH(QByteArray, name);
    Korvo::GoogleAnalytics analytics;
    // A misspelt name gives index -1 and an invalid property, which then fails the notify signal
    // check instead of crashing.
    const QMetaProperty property =
        analytics.metaObject()->property(analytics.metaObject()->indexOfProperty(name));
    QVERIFY(property.hasNotifySignal());
    QSignalSpy changed(&analytics, property.notifySignal());

    QCOMPARE(property.read(&analytics).toString(), QString());
    QVERIFY(property.write(&analytics, QStringLiteral("35c9a1f0-1d4b-4c2e-9a7f-0b1c2d3e4f50")));
    QCOMPARE(changed.count(), 1);
    // Writing the same value again succeeds but must stay silent, so the count remains 1 and
    // bindings are not evaluated anew.
    QVERIFY(property.write(&analytics, QStringLiteral("35c9a1f0-1d4b-4c2e-9a7f-0b1c2d3e4f50")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(property.read(&analytics).toString(),
             QStringLiteral("35c9a1f0-1d4b-4c2e-9a7f-0b1c2d3e4f50"));
}

// The body escapes the label completely, while the log line keeps spaces and accented letters
// readable and leaves only delimiters escaped. So " & " is sent as "%20%26%20" and logged as " %26
// ".
void tst_GoogleAnalytics::hit_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QByteArray>("encoded");  // "el" as it goes out in the body
    QTest::addColumn<QString>("shown");       // "el" as the log line shows it

    QTest::newRow("plain") << QStringLiteral("true") << QByteArray("true") << QStringLiteral("true");
    // An empty label does not drop the field: the body still contains "el=" with nothing after it.
    QTest::newRow("empty") << QString() << QByteArray() << QString();
    QTest::newRow("spaces, delimiters, non-ASCII")
        << QStringLiteral("Lagu & Puisi = Cinta \u00e9t\u00e9 (2020)")
        << QByteArray("Lagu%20%26%20Puisi%20%3D%20Cinta%20%C3%A9t%C3%A9%20(2020)")
        << QStringLiteral("Lagu %26 Puisi %3D Cinta \u00e9t\u00e9 (2020)");
    // A form decoder reads "+" as a space and "%41" as "A": both go out escaped.
    QTest::newRow("plus and percent")
        << QStringLiteral("C++ 100%41") << QByteArray("C%2B%2B%20100%2541")
        << QStringLiteral("C%2B%2B 100%2541");
    // The whole label is replaced, in the body and in the log alike, so the address itself does
    // not go out.
    QTest::newRow("web video address")
        << QStringLiteral("https://www.example.com/watch?v=abc123") << QByteArray("101")
        << QStringLiteral("101");
    QTest::newRow("web video address, other case")
        << QStringLiteral("HTTPS://EXAMPLE.COM/WATCH?V=ABC") << QByteArray("101")
        << QStringLiteral("101");
}

void tst_GoogleAnalytics::hit()
{
    QFETCH(QString, label);
    QFETCH(QByteArray, encoded);
    QFETCH(QString, shown);

    TestAnalytics analytics(m_sink.url(QString()));
    analytics.setApplicationName(QStringLiteral("orvella_player"));
    analytics.setApplicationVersion(QStringLiteral("0.6.1"));
    analytics.setClientId(QStringLiteral("35c9a1f0-1d4b-4c2e-9a7f-0b1c2d3e4f50"));
    analytics.setTrackingId(QStringLiteral("UA-12345-6"));

    MessageLog log;
    // wait() succeeds only on a signal emitted while it runs, so collect() has to return before
    // the request reaches the server.
    QSignalSpy received(&m_sink, &HttpServer::requestReceived);
    analytics.collect(QStringLiteral("player"), QStringLiteral("play"), label);
    QVERIFY(received.wait(20000));

    // value(0) yields a default request when the list is empty, so the comparisons fail without an
    // out-of-range access.
    const HttpRequest request = m_sink.requests().value(0);
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QByteArray("/collect"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    const QByteArray locale = QLocale::system().bcp47Name().toLatin1();
    QCOMPARE(request.body,
             "v=1&tid=UA-12345-6&cid=35c9a1f0-1d4b-4c2e-9a7f-0b1c2d3e4f50&t=event"
             "&ec=player&ea=play&el=" + encoded
                 + "&an=orvella_player&av=0.6.1&sr=" + screenSize() + "&ul=" + locale);

    // The log line is the body with "; " in place of "&", set in quotes. Comparing with a
    // one-element list also proves that a hit is logged once.
    const QString expectedLine =
        QStringLiteral("[GA]: \"v=1; tid=UA-12345-6; cid=35c9a1f0-1d4b-4c2e-9a7f-0b1c2d3e4f50; "
                       "t=event; ec=player; ea=play; el=")
        + shown + QStringLiteral("; an=orvella_player; av=0.6.1; sr=")
        + QString::fromLatin1(screenSize()) + QStringLiteral("; ul=")
        + QString::fromLatin1(locale) + QLatin1Char('"');
    QCOMPARE(log.startingWith(QStringLiteral("[GA]:")), QStringList { expectedLine });
}

// No setter is called here, so tid, cid, an and av must appear as empty fields and not be left
// out.
void tst_GoogleAnalytics::emptyIdentityAndHitsInARow()
{
    TestAnalytics analytics(m_sink.url(QString()));
    QSignalSpy received(&m_sink, &HttpServer::requestReceived);
    analytics.collect(QStringLiteral("behavior"), QStringLiteral("firstrun"), QStringLiteral("true"));
    analytics.collect(QStringLiteral("behavior"), QStringLiteral("session_start"),
                      QStringLiteral("true"));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 20000);

    const QByteArray tail = "&an=&av=&sr=" + screenSize() + "&ul="
        + QLocale::system().bcp47Name().toLatin1();
    QStringList bodies;
    for (const HttpRequest &request : m_sink.requests())
        bodies.append(QString::fromLatin1(request.body));
    // The two requests may arrive in either order. Sorting puts "firstrun" before "session_start",
    // as in the expected list.
    bodies.sort();
    QCOMPARE(bodies,
             (QStringList {
                 QString::fromLatin1("v=1&tid=&cid=&t=event&ec=behavior&ea=firstrun&el=true" + tail),
                 QString::fromLatin1("v=1&tid=&cid=&t=event&ec=behavior&ea=session_start&el=true"
                                     + tail) }));
}

// Needs a GUI application, unlike the other network tests, because the screen size is part of a
// hit.
QTEST_MAIN(tst_GoogleAnalytics)

#include "tst_googleanalytics.moc"
