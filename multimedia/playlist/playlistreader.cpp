#include "playlistreader.h"

#include "medialocation.h"

#include "vlc/eventmanager.h"
#include "vlc/instance.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>

#include <new>

namespace Korvo {

namespace {

QUrl locationOf(const VLC::Media &media)
{
    const std::string mrl = media.mrl();
    return QUrl(QString::fromUtf8(mrl.data(), int(mrl.size())));
}

QString nameOf(const QUrl &url)
{
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return MediaLocation::withoutCredentials(url.toString());
}

QString fromEngineText(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// What the engine makes of some entries, made right.
VLC::Media tidied(const VLC::Media &item, bool first, VLC::Instance &instance, const QDir &folder)
{
    const std::string title = item.meta(libvlc_meta_Title);
    const QString name = fromEngineText(title);
    // It takes a UTF-8 byte-order mark for the start of the first line:
    // that line was a comment ("#EXTM3U"), or it names the first entry.
    if (first && title.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        const QString line = fromEngineText(title.substr(3));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            return VLC::Media();
        const QUrl url(line);
        if (!MediaLocation::isPath(url))
            return VLC::Media(instance, url.toString().toStdString(), VLC::Media::FromLocation);
        return VLC::Media(instance, QDir::toNativeSeparators(folder.absoluteFilePath(line)).toStdString(),
                          VLC::Media::FromPath);
    }
    const QUrl url = locationOf(item);
    // Named by the line that gave it, a file is named by its file name, as
    // one added on its own is.
    if (url.isLocalFile() && QFileInfo(name).isAbsolute()
        && QDir::cleanPath(QDir::fromNativeSeparators(name)) == QDir::cleanPath(url.toLocalFile())) {
        item.setMeta(libvlc_meta_Title, QFileInfo(url.toLocalFile()).fileName().toStdString());
    }
    // ASX entries without a title of their own come numbered, and "(null)".
    static const QRegularExpression untitled(QStringLiteral("^\\d+\\. \\(null\\)$"));
    if (untitled.match(name).hasMatch()) {
        const QString fileName = url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName()
                                                   : MediaLocation::withoutCredentials(url.toString());
        item.setMeta(libvlc_meta_Title, fileName.toStdString());
    }
    // "#EXTINF:1,,Artist - Title", as PlaylistWriter writes a title the
    // engine would take apart, reads as the artist ",Artist": one title.
    const QString artist = fromEngineText(item.meta(libvlc_meta_Artist));
    if (artist.startsWith(QLatin1Char(','))) {
        item.setMeta(libvlc_meta_Title, QString(artist.mid(1) + QStringLiteral(" - ") + name).toStdString());
        item.setMeta(libvlc_meta_Artist, std::string());
    }
    return item;
}

// The engine's readers give an entry the engine options its file names
// ("#EXTVLCOPT:" lines, XSPF "vlc:option" elements) and take any of them: a
// file to read, a port to listen on. An entry joins as a media of its own,
// made from its location alone, with the names the file gives it (not its
// picture's location, which would be fetched).
VLC::Media withoutOptions(const VLC::Media &item, VLC::Instance &instance)
{
    static const libvlc_meta_t kept[] = {libvlc_meta_Title,       libvlc_meta_Artist, libvlc_meta_Album,
                                         libvlc_meta_AlbumArtist, libvlc_meta_Genre,  libvlc_meta_TrackNumber,
                                         libvlc_meta_Date,        libvlc_meta_Description};
    const VLC::Media media(instance, item.mrl(), VLC::Media::FromLocation);
    if (!media.isValid())
        return media;
    for (const libvlc_meta_t type : kept) {
        const std::string value = item.meta(type);
        if (!value.empty())
            media.setMeta(type, value);
    }
    return media;
}

// Whether the playlist file names engine options, for the log: they are
// left out either way.
bool namesEngineOptions(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.read(8 * 1024 * 1024);
    if (text.trimmed().startsWith('<')) {
        // An "option" element in whatever namespace prefix, in whatever
        // encoding the document declares.
        QXmlStreamReader xml(text);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement
                && xml.name().compare(QLatin1String("option"), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }
    static const QRegularExpression option(QStringLiteral("^\\s*#EXTVLCOPT"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::MultilineOption);
    return option.match(QString::fromUtf8(text)).hasMatch();
}

// A udp (or rtp) address without a host, or with a local part after "@"
// ("udp://@:1234", "udp://@239.1.1.1:5000"), has the engine bind a port of
// this machine that takes whatever anybody sends to it; with a host alone
// it only takes what that host sends.
bool listens(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("udp") && scheme != QLatin1String("rtp"))
        return false;
    return url.host().isEmpty() || url.authority().contains(QLatin1Char('@'));
}

QString canonicalPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

PlaylistReader::PlaylistReader(VLC::Instance &instance, QObject *parent)
    : QObject(parent)
    , m_instance(instance)
{
}

PlaylistReader::~PlaylistReader()
{
    // No handler runs once its manager is gone.
    m_openingEvents.reset();
    if (m_opening.isValid() && m_opening.parsedStatus() == 0)
        m_opening.stopParse();
}

void PlaylistReader::read(const QString &path)
{
    m_openingEvents.reset();
    m_entries.clear();
    m_skipped.clear();
    m_frames.clear();
    m_reading = true;
    open(path);
}

bool PlaylistReader::accept(VLC::Instance &instance, const VLC::Media &item, Entry *entry, Skipped *skipped)
{
    const QUrl url = locationOf(item);
    const QString name = nameOf(url);
    if (url.isLocalFile()) {
        QString reason;
        if (!MediaLocation::isOpenableFile(url.toLocalFile(), &reason)) {
            *skipped = {name, reason};
            return false;
        }
        if (MediaLocation::isPlaylistFile(url.toLocalFile())) {
            *skipped = {name, QStringLiteral("a playlist file named by a playlist at an address")};
            return false;
        }
        *entry = {withoutOptions(item, instance), QDir::toNativeSeparators(url.toLocalFile())};
    } else if (listens(url)) {
        // Only an address the user gives makes the player listen.
        *skipped = {name, QStringLiteral("a playlist file may not make the player listen")};
        return false;
    } else if (MediaLocation::isAddress(url)) {
        *entry = {withoutOptions(item, instance), QString()};
    } else {
        *skipped = {name, QStringLiteral("not a file or an address the player opens")};
        return false;
    }
    if (!entry->media.isValid()) {
        *skipped = {name, QStringLiteral("the engine could not take it")};
        return false;
    }
    return true;
}

void PlaylistReader::open(const QString &path)
{
    m_openingEvents.reset();
    m_openingPath = path;
    m_opening = VLC::Media(m_instance, QDir::toNativeSeparators(path).toStdString(), VLC::Media::FromPath);
    const quint64 serial = ++m_serial;
    if (!m_opening.isValid()) {
        QMetaObject::invokeMethod(this, [this, serial] { opened(serial); }, Qt::QueuedConnection);
        return;
    }
    try {
        m_openingEvents.reset(new VLC::EventManager(libvlc_media_event_manager(m_opening.get())));
        m_openingEvents->handle(libvlc_MediaParsedChanged, [this, serial](const libvlc_event_t *) {
            QMetaObject::invokeMethod(this, [this, serial] { opened(serial); }, Qt::QueuedConnection);
        });
    } catch (const std::bad_alloc &) {
        m_openingEvents.reset();
    }
    // Only what the file itself holds: nothing is looked up on the network.
    if (!m_opening.parseWithOptions(libvlc_media_parse_local, readingTimeout) || !m_openingEvents)
        QMetaObject::invokeMethod(this, [this, serial] { opened(serial); }, Qt::QueuedConnection);
}

void PlaylistReader::opened(quint64 serial)
{
    if (serial != m_serial || !m_reading)
        return;
    m_openingEvents.reset();
    const VLC::Media media = m_opening;
    const QString path = m_openingPath;
    m_opening = VLC::Media();
    const QString name = QDir::toNativeSeparators(path);

    const libvlc_media_parsed_status_t status = media.parsedStatus();
    if (!media.isValid() || status == libvlc_media_parsed_status_failed
        || status == libvlc_media_parsed_status_timeout) {
        skip(name, QStringLiteral("the playlist could not be read"));
    } else {
        Frame frame;
        frame.path = canonicalPath(path);
        frame.name = name;
        frame.folder = QFileInfo(path).absoluteDir();
        frame.items = media.subitems();
        if (!frame.items.empty() && namesEngineOptions(path))
            qDebug().noquote() << QStringLiteral("ignoring engine options in %1").arg(name);
        if (!frame.items.empty())
            m_frames.push_back(std::move(frame));
        else
            skip(name, QStringLiteral("the playlist names nothing to play"));
    }
    goOn();
}

void PlaylistReader::goOn()
{
    QElapsedTimer slice;
    slice.start();
    while (!m_frames.empty()) {
        if (slice.elapsed() >= takingSlice) {
            // The rest after the window's next turn.
            const quint64 serial = m_serial;
            QMetaObject::invokeMethod(this, [this, serial] {
                if (serial == m_serial && m_reading)
                    goOn();
            }, Qt::QueuedConnection);
            return;
        }
        Frame &frame = m_frames.back();
        if (frame.next >= frame.items.size()) {
            if (frame.taken == 0)
                skip(frame.name, QStringLiteral("the playlist names nothing to play"));
            m_frames.pop_back();
            continue;
        }
        const size_t index = frame.next++;
        const VLC::Media item = tidied(frame.items.at(index), index == 0, m_instance, frame.folder);
        if (!item.isValid())
            continue;
        ++frame.taken;
        const QUrl url = locationOf(item);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        if (path.isEmpty() || !MediaLocation::isPlaylistFile(path)) {
            Entry entry;
            Skipped skipped;
            if (accept(m_instance, item, &entry, &skipped))
                m_entries.append(entry);
            else
                m_skipped.append(skipped);
            continue;
        }

        const QString name = QDir::toNativeSeparators(path);
        QString reason;
        if (!MediaLocation::isOpenableFile(path, &reason)) {
            skip(name, reason);
            continue;
        }
        const QString canonical = canonicalPath(path);
        bool named = false;
        for (const Frame &outer : m_frames)
            named = named || outer.path == canonical;
        if (named) {
            skip(name, QStringLiteral("the playlist names itself"));
            continue;
        }
        if (int(m_frames.size()) >= maximumDepth) {
            skip(name, QStringLiteral("playlists nested too deep"));
            continue;
        }
        // Read in its place; the rest of this one waits.
        open(path);
        return;
    }
    finish();
}

void PlaylistReader::finish()
{
    m_reading = false;
    Q_EMIT finished();
}

void PlaylistReader::skip(const QString &name, const QString &reason)
{
    m_skipped.append({name, reason});
}

} // namespace Korvo
