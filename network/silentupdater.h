#ifndef KORVO_SILENTUPDATER_H
#define KORVO_SILENTUPDATER_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

QT_BEGIN_NAMESPACE
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
QT_END_NAMESPACE

namespace Korvo {

// Checks the publisher's release manifest, downloads a newer release's
// installer into a temporary file, verifies it against the manifest's
// SHA-256 checksum, starts it silently and quits the application.
class SilentUpdater : public QObject
{
    Q_OBJECT

public:
    explicit SilentUpdater(QObject *parent = nullptr);
    ~SilentUpdater() override;

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void downloadUpdate();
    Q_INVOKABLE void update();

Q_SIGNALS:
    void updateAvailable(const QString &currentVersion, const QString &newVersion);
    void updateDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void updateDownloaded();
    void updateFailed();
    void cancelUpdate();

protected:
    // The manifest address is fixed at build time; only a subclass (the
    // tests) can point an updater elsewhere.
    SilentUpdater(const QUrl &manifestUrl, QObject *parent);

private:
    void handleManifest(QNetworkReply *reply);

    const QUrl m_manifestUrl;
    QVariantMap m_release;
    QTemporaryFile *m_installerFile = nullptr;
    QNetworkAccessManager *m_networkAccessManager = nullptr;
    QPointer<QNetworkReply> m_download;
};

} // namespace Korvo

#endif // KORVO_SILENTUPDATER_H
