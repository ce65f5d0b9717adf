#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/instance.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>

namespace Korvo {

namespace {

// A text that carries no scheme is a file path (relative ones are the
// engine's to resolve against the working directory, as a shell does).
bool isPathText(const QUrl &url)
{
    if (url.scheme().isEmpty())
        return true;
#ifdef Q_OS_WIN
    // "C:/Videos/a.mkv" parses as a URL with the scheme "c".
    if (url.scheme().size() == 1)
        return true;
#endif
    return false;
}

} // namespace

// MediaPlayerPrivate

QStringList MediaPlayerPrivate::playlist() const
{
    QStringList titles;
    if (!vlcMediaList)
        return titles;
    for (int index = 0; index < vlcMediaList->count(); ++index)
        titles.append(fromEngineText(vlcMediaList->itemAtIndex(index).meta(libvlc_meta_Title)));
    return titles;
}

QString MediaPlayerPrivate::source() const
{
    if (!vlcMediaPlayer)
        return QString();
    return sourceText(vlcMediaPlayer->media());
}

void MediaPlayerPrivate::setSource(const QString &source)
{
    play(source);
}

void MediaPlayerPrivate::insertMedia(const QString &source, int index)
{
    if (!vlcInstance || !vlcMediaList)
        return;

    const QUrl url(source);
    if (!url.isValid())
        return;

    const bool local = url.isLocalFile() || isPathText(url);
    const QString path = url.isLocalFile() ? url.toLocalFile() : source;
    if (local && refuseMissingFile(path))
        return;

    const VLC::Media media = local
                                 ? mediaFromText(*vlcInstance, QDir::toNativeSeparators(path),
                                                 VLC::Media::FromPath)
                                 : mediaFromText(*vlcInstance, url.toString(), VLC::Media::FromLocation);
    if (!media.isValid())
        return;
    if (local)
        attachSubtitleFiles(media, path);

    vlcMediaList->lock();
    // A position past the end appends: the engine's own insertion does not
    // check it.
    vlcMediaList->insertMedia(media, qMin(index, vlcMediaList->count()));
    vlcMediaList->unlock();
}

void MediaPlayerPrivate::appendMedia(const QString &source)
{
    if (!vlcMediaList)
        return;
    vlcMediaList->lock();
    const int count = vlcMediaList->count();
    vlcMediaList->unlock();
    insertMedia(source, count);
}

void MediaPlayerPrivate::removeMediaAt(int index)
{
    if (!vlcMediaList)
        return;
    vlcMediaList->lock();
    vlcMediaList->removeIndex(index);
    vlcMediaList->unlock();
}

// MediaPlayer

QStringList MediaPlayer::playlist() const
{
    Q_D(const MediaPlayer);
    return d->playlist();
}

QString MediaPlayer::source() const
{
    Q_D(const MediaPlayer);
    return d->source();
}

void MediaPlayer::setSource(const QString &value)
{
    Q_D(MediaPlayer);
    if (MediaPlayerPrivate::sameSource(value, source()))
        return;
    d->forgetFailures();
    d->setSource(value);
}

void MediaPlayer::appendMedia(const QString &source)
{
    Q_D(MediaPlayer);
    if (source.isEmpty())
        return;
    d->appendMedia(source);
}

void MediaPlayer::insertMedia(const QString &source, int index)
{
    Q_D(MediaPlayer);
    if (source.isEmpty() || index < 0)
        return;
    d->insertMedia(source, index);
}

void MediaPlayer::removeMediaAt(int index)
{
    Q_D(MediaPlayer);
    d->removeMediaAt(index);
}

} // namespace Korvo
