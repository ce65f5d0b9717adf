#include "silentupdater.h"

#include <platform.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryFile>
#include <QtCore/QVersionNumber>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>

namespace Korvo {

namespace {

const QLatin1String httpsScheme("https");

QString installerFileTemplate()
{
    return QStringLiteral("%1/orvellaplayer-XXXXXX-win64.exe").arg(QDir::tempPath());
}

// Lower-case hexadecimal SHA-256 of the file's content; empty when it cannot
// be read. Read in chunks: an installer can be large.
QByteArray sha256Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QByteArray();
    return hash.result().toHex();
}

// What the user is offered: the number that was compared, with a release
// tag such as "-beta" kept. Anything else after the number (markup, prose)
// is the manifest's and not shown.
QString comparedVersion(const QString &version, int suffixIndex)
{
    static const QRegularExpression releaseTag(
        QStringLiteral("^[-+~][0-9A-Za-z]([0-9A-Za-z.+~-]{0,30})$"));
    const QString suffix = version.mid(suffixIndex);
    if (releaseTag.match(suffix).hasMatch())
        return version;
    return version.left(suffixIndex);
}

} // namespace

SilentUpdater::SilentUpdater(QObject *parent)
    : SilentUpdater(QUrl(QStringLiteral(ORVELLA_UPDATE_MANIFEST_URL)), parent)
{
}

SilentUpdater::SilentUpdater(const QUrl &manifestUrl, QObject *parent)
    : QObject(parent)
    , m_manifestUrl(manifestUrl)
    , m_networkAccessManager(new QNetworkAccessManager(this))
{
    // Built without a manifest address, the updater never checks: it wants
    // no installer file either.
    if (m_manifestUrl.isEmpty())
        return;
    m_installerFile = new QTemporaryFile(installerFileTemplate(), this);
    // Automatic removal stays on until update() hands a verified installer
    // over, so a run without an update leaves nothing behind.
    if (m_installerFile->open())
        qDebug() << "[SU]: temporary file path is" << m_installerFile->fileName();
}

SilentUpdater::~SilentUpdater() = default;

void SilentUpdater::checkForUpdates()
{
    // The manifest decides which installer runs: fetch it authenticated only.
    if (m_manifestUrl.scheme() != httpsScheme)
        return;

    QNetworkRequest request(m_manifestUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_networkAccessManager->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleManifest(reply); });
}

void SilentUpdater::handleManifest(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    reply->close();
    reply->deleteLater();

    const QVariantMap manifest = QJsonDocument::fromJson(body).object().toVariantMap();
    const auto release = manifest.constFind(QStringLiteral("v1"));
    if (release == manifest.constEnd())
        return;
    m_release = release->toMap();

    const QString currentVersion = QCoreApplication::applicationVersion();
    QString newVersion = m_release.value(QStringLiteral("version")).toString();
    if (currentVersion.isEmpty() || newVersion.isEmpty())
        return;
    if (newVersion.startsWith(QLatin1Char('v')))
        newVersion.remove(0, 1);

    const QVersionNumber current = QVersionNumber::fromString(currentVersion);
    int suffixIndex = 0;
    const QVersionNumber candidate = QVersionNumber::fromString(newVersion, &suffixIndex);
    if (current.isNull() || candidate.isNull())
        return;
    if (QVersionNumber::compare(current, candidate) < 0)
        Q_EMIT updateAvailable(currentVersion, comparedVersion(newVersion, suffixIndex));
}

void SilentUpdater::downloadUpdate()
{
    // Before any check nothing was offered; after one, a release without an
    // installer address is refused out loud, or its prompt would wait.
    if (m_release.isEmpty())
        return;
    const QUrl url(m_release.value(QStringLiteral("url")).toString());
    if (url.isEmpty() || !url.isValid()) {
        qDebug() << "[SU]: Can't run installer.";
        Q_EMIT updateFailed();
        return;
    }
    // A second transfer would interleave its bytes with the first one's.
    if (m_download && m_download->isRunning())
        return;

    // Gone only after an installer that was handed over failed to start.
    if (!m_installerFile)
        m_installerFile = new QTemporaryFile(installerFileTemplate(), this);
    // Every transfer starts on an empty file; an earlier one's leftovers
    // would spoil the digest.
    if (m_installerFile->open()) {
        m_installerFile->resize(0);
        m_installerFile->seek(0);
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/vnd.microsoft.portable-executable"));
    QNetworkReply *reply = m_networkAccessManager->get(request);
    m_download = reply;

    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const QByteArray bytes = reply->readAll();
        if (m_installerFile && m_installerFile->isOpen() && m_installerFile->isWritable())
            m_installerFile->write(bytes);
    });
    connect(reply, &QNetworkReply::downloadProgress, this, &SilentUpdater::updateDownloadProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, [](qint64 bytesReceived, qint64 bytesTotal) {
        qDebug() << "[SU]: Downloading..." << bytesReceived << "/" << bytesTotal;
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->close();
        reply->deleteLater();
        if (m_installerFile)
            m_installerFile->close();
        Q_EMIT updateDownloaded();
    });
    connect(this, &SilentUpdater::cancelUpdate, reply, [reply] {
        qDebug() << "[SU]: Canceled application update!";
        // Closing a running reply reports it finished, which ends the transfer.
        reply->close();
        reply->deleteLater();
    });
}

void SilentUpdater::update()
{
    // Before any check there is nothing to refuse and nobody waiting.
    if (m_release.isEmpty())
        return;

    // Without a digest to check against, nothing downloaded may ever run; the
    // prompt still has to hear that it failed.
    const QByteArray checksum =
        m_release.value(QStringLiteral("checksum")).toByteArray().trimmed().toLower();
    if (checksum.isEmpty()) {
        qDebug() << "[SU]: Can't run installer.";
        Q_EMIT updateFailed();
        return;
    }

    // Nothing to verify, or a file still being written.
    if (!m_installerFile || (m_download && m_download->isRunning())) {
        qDebug() << "[SU]: Can't run installer.";
        Q_EMIT updateFailed();
        return;
    }

    const QString installerPath = QDir::toNativeSeparators(m_installerFile->fileName());
    m_installerFile->close();

    if (sha256Hex(installerPath) != checksum) {
        qDebug() << "[SU]: Can't run installer.";
        Q_EMIT updateFailed();
        return;
    }

    // The installer replaces this program: its file has to outlive us.
    m_installerFile->setAutoRemove(false);
    delete m_installerFile;
    m_installerFile = nullptr;

    if (Platform::startInstaller(installerPath, { QStringLiteral("/S") }, QDir::homePath())) {
        qDebug() << "[SU]: OK. Running installer and quitting application.";
        QCoreApplication::quit();
        return;
    }

    // Nobody else will remove it now.
    QFile::remove(installerPath);
    qDebug() << "[SU]: Can't run installer.";
    Q_EMIT updateFailed();
}

} // namespace Korvo
