#include "googleanalytics.h"

#include <QtCore/QDebug>
#include <QtCore/QLocale>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace Korvo {

namespace {

// QUrlQuery takes "%" followed by two hex digits as an escape and leaves "+"
// alone, which a form decoder reads as a space; escape both so every value
// arrives as it was given. A null value would lose its "=": every pair goes
// out, empty or not.
QString queryValue(QString value)
{
    if (value.isEmpty())
        return QStringLiteral("");
    return value.replace(QLatin1Char('%'), QLatin1String("%25"))
        .replace(QLatin1Char('+'), QLatin1String("%2B"));
}

} // namespace

GoogleAnalytics::GoogleAnalytics(QObject *parent)
    : GoogleAnalytics(QStringLiteral(ORVELLA_ANALYTICS_BASE_URL), parent)
{
    // Built without a tracking id, there is no property to report to.
    m_sends = !QLatin1String(ORVELLA_ANALYTICS_TRACKING_ID).isEmpty();
}

GoogleAnalytics::GoogleAnalytics(const QString &baseUrl, QObject *parent)
    : QObject(parent)
    , m_baseUrl(baseUrl)
    , m_sends(!baseUrl.isEmpty())
    , m_networkAccessManager(new QNetworkAccessManager(this))
{
}

GoogleAnalytics::~GoogleAnalytics() = default;

QString GoogleAnalytics::applicationName() const
{
    return m_applicationName;
}

void GoogleAnalytics::setApplicationName(const QString &applicationName)
{
    if (m_applicationName == applicationName)
        return;
    m_applicationName = applicationName;
    Q_EMIT applicationNameChanged();
}

QString GoogleAnalytics::applicationVersion() const
{
    return m_applicationVersion;
}

void GoogleAnalytics::setApplicationVersion(const QString &applicationVersion)
{
    if (m_applicationVersion == applicationVersion)
        return;
    m_applicationVersion = applicationVersion;
    Q_EMIT applicationVersionChanged();
}

QString GoogleAnalytics::baseUrl() const
{
    return m_baseUrl;
}

QString GoogleAnalytics::clientId() const
{
    return m_clientId;
}

void GoogleAnalytics::setClientId(const QString &clientId)
{
    if (m_clientId == clientId)
        return;
    m_clientId = clientId;
    Q_EMIT clientIdChanged();
}

QString GoogleAnalytics::trackingId() const
{
    return m_trackingId;
}

void GoogleAnalytics::setTrackingId(const QString &trackingId)
{
    if (m_trackingId == trackingId)
        return;
    m_trackingId = trackingId;
    Q_EMIT trackingIdChanged();
}

void GoogleAnalytics::collect(const QString &ec, const QString &ea, const QString &el) const
{
    // A build without a tracking id sends no usage events at all.
    if (!m_sends)
        return;

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenGeometry = screen ? screen->geometry() : QRect();
    const QUrl endpoint(QStringLiteral("%1/collect").arg(m_baseUrl));

    // Web video addresses may identify the viewer; they are never reported.
    const bool isWebVideo = el.contains(QLatin1String("watch?v="), Qt::CaseInsensitive);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("tid"), queryValue(m_trackingId));
    query.addQueryItem(QStringLiteral("cid"), queryValue(m_clientId));
    query.addQueryItem(QStringLiteral("t"), QStringLiteral("event"));
    query.addQueryItem(QStringLiteral("ec"), queryValue(ec));
    query.addQueryItem(QStringLiteral("ea"), queryValue(ea));
    query.addQueryItem(QStringLiteral("el"), isWebVideo ? QStringLiteral("101") : queryValue(el));
    query.addQueryItem(QStringLiteral("an"), queryValue(m_applicationName));
    query.addQueryItem(QStringLiteral("av"), queryValue(m_applicationVersion));
    query.addQueryItem(QStringLiteral("sr"), QStringLiteral("%1x%2")
                                                 .arg(screenGeometry.width())
                                                 .arg(screenGeometry.height()));
    query.addQueryItem(QStringLiteral("ul"), QLocale::system().bcp47Name());

    qDebug() << "[GA]:"
             << query.query(QUrl::PrettyDecoded).split(QLatin1Char('&')).join(QLatin1String("; "));

    // The hit leaves from the event loop: the first one sets up the network
    // access, which the window's start is not to wait for.
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = query.query(QUrl::FullyEncoded).toLatin1();
    QNetworkAccessManager *networkAccessManager = m_networkAccessManager;
    QMetaObject::invokeMethod(
        networkAccessManager,
        [networkAccessManager, request, body] {
            QNetworkReply *reply = networkAccessManager->post(request, body);
            // Nobody listens for the answer; only the reply itself needs cleaning up.
            QObject::connect(reply, &QNetworkReply::finished, networkAccessManager, [reply] {
                reply->readAll();
                reply->deleteLater();
            });
        },
        Qt::QueuedConnection);
}

} // namespace Korvo
