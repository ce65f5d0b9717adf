#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "subtitles/languagecodes.h"
#include "vlc/mediaplayer.h"
#include "vlc/trackdescription.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QUrl>

namespace Korvo {

namespace {

// The engine names tracks in English: "Disable" for none, "Track 2" for
// one without a title, and the language after it ("Track 1 - [English]",
// "Commentary - [English]"). The window shows them in its own language.
QString trackName(const QString &engineName)
{
    if (engineName == QLatin1String("Disable"))
        return QCoreApplication::translate("MediaPlayer", "Disable");
    static const QRegularExpression pattern(QStringLiteral("^(?:Track (\\d+)|(.*?))(?: - \\[([^\\]]+)\\])?$"));
    const QRegularExpressionMatch match = pattern.match(engineName);
    if (!match.hasMatch())
        return engineName;
    const QString number = match.captured(1);
    QString name = number.isEmpty() ? match.captured(2) : QCoreApplication::translate("MediaPlayer", "Track %1").arg(number);
    const QString language = match.captured(3);
    if (!language.isEmpty()) {
        const QString code = LanguageCodes::fromTag(language);
        name += QStringLiteral(" - [%1]").arg(code.isEmpty() ? language : LanguageCodes::displayName(code));
    }
    return name;
}

} // namespace

// MediaPlayerPrivate

QStringList MediaPlayerPrivate::availableAudioTracks() const
{
    QStringList names;
    if (!vlcMediaPlayer)
        return names;
    for (const VLC::TrackDescription &track : vlcMediaPlayer->audioTrackDescription())
        names.append(trackName(fromEngineText(track.name())));
    return names;
}

int MediaPlayerPrivate::audioTrack() const
{
    if (!vlcMediaPlayer)
        return -1;
    for (int position = 0; position < vlcMediaPlayer->audioTrackCount(); ++position) {
        const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->audioTrackDescription();
        if (size_t(position) >= tracks.size())
            return -1;
        if (tracks[size_t(position)].id() == vlcMediaPlayer->audioTrack())
            return position;
    }
    return -1;
}

bool MediaPlayerPrivate::setAudioTrack(int index)
{
    if (!vlcMediaPlayer || index < 0 || index >= vlcMediaPlayer->audioTrackCount())
        return false;
    const int selected = vlcMediaPlayer->audioTrack();
    const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->audioTrackDescription();
    if (size_t(index) >= tracks.size())
        return false;
    const int id = tracks[size_t(index)].id();
    if (id == selected)
        return false;
    return vlcMediaPlayer->setAudioTrack(id);
}

bool MediaPlayerPrivate::addAudioTrack(const QString &uri, bool select)
{
    if (!vlcMediaPlayer)
        return false;
    return vlcMediaPlayer->addSlave(libvlc_media_slave_type_audio, uri.toStdString(), select);
}

QStringList MediaPlayerPrivate::availableSubtitles() const
{
    QStringList names;
    if (!vlcMediaPlayer)
        return names;
    for (const VLC::TrackDescription &track : vlcMediaPlayer->spuDescription())
        names.append(trackName(fromEngineText(track.name())));
    return names;
}

int MediaPlayerPrivate::subtitles() const
{
    if (!vlcMediaPlayer)
        return -1;
    for (int position = 0; position < vlcMediaPlayer->spuCount(); ++position) {
        const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->spuDescription();
        if (size_t(position) >= tracks.size())
            return -1;
        if (tracks[size_t(position)].id() == vlcMediaPlayer->spu())
            return position;
    }
    return -1;
}

bool MediaPlayerPrivate::setSubtitles(int index)
{
    if (!vlcMediaPlayer || index < 0 || index >= vlcMediaPlayer->spuCount())
        return false;
    const int selected = vlcMediaPlayer->spu();
    const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->spuDescription();
    if (size_t(index) >= tracks.size())
        return false;
    const int id = tracks[size_t(index)].id();
    if (id == selected)
        return false;
    return vlcMediaPlayer->setSpu(id);
}

bool MediaPlayerPrivate::addSubtitles(const QString &uri, bool select)
{
    if (!vlcMediaPlayer)
        return false;
    return vlcMediaPlayer->addSlave(libvlc_media_slave_type_subtitle, uri.toStdString(), select);
}

// MediaPlayer

int MediaPlayer::audioTrack() const
{
    Q_D(const MediaPlayer);
    return d->audioTrack();
}

void MediaPlayer::setAudioTrack(int index)
{
    Q_D(MediaPlayer);
    if (index == audioTrack())
        return;
    if (d->setAudioTrack(index))
        Q_EMIT audioTrackChanged();
}

QStringList MediaPlayer::availableAudioTracks() const
{
    Q_D(const MediaPlayer);
    return d->availableAudioTracks();
}

int MediaPlayer::subtitles() const
{
    Q_D(const MediaPlayer);
    return d->subtitles();
}

void MediaPlayer::setSubtitles(int index)
{
    Q_D(MediaPlayer);
    if (index == subtitles())
        return;
    if (d->setSubtitles(index))
        Q_EMIT subtitlesChanged();
}

QStringList MediaPlayer::availableSubtitles() const
{
    Q_D(const MediaPlayer);
    return d->availableSubtitles();
}

void MediaPlayer::addAudioTrack(const QString &filePath, bool select)
{
    Q_D(MediaPlayer);
    const QUrl url(filePath);
    if (!url.isLocalFile())
        return;
    // The engine takes a file URL: percent-encoded, with forward slashes.
    if (!d->addAudioTrack(QUrl::fromLocalFile(url.toLocalFile()).toString(QUrl::FullyEncoded), select))
        return;
    // The engine opens the file on its own threads: the lists are re-read
    // once it had a moment for it, without holding up the window.
    QTimer::singleShot(MediaPlayerPrivate::externalTrackDelay, this, [this, select] {
        Q_EMIT availableAudioTracksChanged();
        if (select)
            Q_EMIT audioTrackChanged();
    });
}

void MediaPlayer::addSubtitles(const QString &filePath, bool select)
{
    Q_D(MediaPlayer);
    const QUrl url(filePath);
    if (!url.isLocalFile())
        return;
    // A file the media already has is not added twice: chosen again, it is
    // selected.
    const int loaded = d->subtitlesFromFile(url.toLocalFile());
    if (loaded >= 0) {
        if (select)
            setSubtitles(loaded);
        return;
    }
    if (!d->addSubtitles(url.toString(), select))
        return;
    QTimer::singleShot(MediaPlayerPrivate::externalTrackDelay, this, [this, select] {
        Q_EMIT availableSubtitlesChanged();
        if (select)
            Q_EMIT subtitlesChanged();
    });
}

} // namespace Korvo
