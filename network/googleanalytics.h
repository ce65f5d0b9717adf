#ifndef KORVO_GOOGLEANALYTICS_H
#define KORVO_GOOGLEANALYTICS_H

#include <QtCore/QObject>
#include <QtCore/QString>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
QT_END_NAMESPACE

namespace Korvo {

// Sends usage events as Measurement Protocol (version 1) event hits, one
// fire-and-forget POST per event.
class GoogleAnalytics : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString applicationName READ applicationName WRITE setApplicationName NOTIFY applicationNameChanged)
    Q_PROPERTY(QString applicationVersion READ applicationVersion WRITE setApplicationVersion NOTIFY applicationVersionChanged)
    Q_PROPERTY(QString baseUrl READ baseUrl CONSTANT)
    Q_PROPERTY(QString clientId READ clientId WRITE setClientId NOTIFY clientIdChanged)
    Q_PROPERTY(QString trackingId READ trackingId WRITE setTrackingId NOTIFY trackingIdChanged)

public:
    explicit GoogleAnalytics(QObject *parent = nullptr);
    ~GoogleAnalytics() override;

    QString applicationName() const;
    void setApplicationName(const QString &applicationName);

    QString applicationVersion() const;
    void setApplicationVersion(const QString &applicationVersion);

    QString baseUrl() const;

    QString clientId() const;
    void setClientId(const QString &clientId);

    QString trackingId() const;
    void setTrackingId(const QString &trackingId);

    Q_INVOKABLE void collect(const QString &ec, const QString &ea, const QString &el) const;

Q_SIGNALS:
    void applicationNameChanged();
    void applicationVersionChanged();
    void clientIdChanged();
    void trackingIdChanged();

protected:
    // The endpoint is fixed at build time; only a subclass (the tests) can
    // send the hits elsewhere. Without an endpoint nothing is ever sent.
    GoogleAnalytics(const QString &baseUrl, QObject *parent);

private:
    const QString m_baseUrl;
    bool m_sends = true;
    QString m_applicationName;
    QString m_applicationVersion;
    QString m_clientId;
    QString m_trackingId;
    QNetworkAccessManager *m_networkAccessManager = nullptr;
};

} // namespace Korvo

#endif // KORVO_GOOGLEANALYTICS_H
