#ifndef KORVO_PLAYBACKCONTROL_H
#define KORVO_PLAYBACKCONTROL_H

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>

namespace Korvo {

class LoopControl;
class MediaPlayer;
class PlaybackControlPrivate;

// How the item plays what it plays: the speed, the sound's and the
// subtitles' delays, the wait for an address, and the A-B loop.
class PlaybackControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal rate READ rate WRITE setRate NOTIFY rateChanged)
    Q_PROPERTY(qlonglong audioDelay READ audioDelay WRITE setAudioDelay NOTIFY audioDelayChanged)
    Q_PROPERTY(qlonglong subtitleDelay READ subtitleDelay WRITE setSubtitleDelay NOTIFY subtitleDelayChanged)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(qreal bufferingProgress READ bufferingProgress NOTIFY bufferingChanged)
    Q_PROPERTY(bool live READ isLive NOTIFY liveChanged)
    Q_PROPERTY(Korvo::LoopControl *loop READ loop CONSTANT)

public:
    explicit PlaybackControl(MediaPlayer *player);
    ~PlaybackControl() override;

    // Speed, 0.25 to 4; kept for every entry. The sound keeps its pitch.
    static constexpr qreal minimumRate = 0.25;
    static constexpr qreal maximumRate = 4.0;
    qreal rate() const;
    void setRate(qreal rate);

    // Delays of the sound and of the subtitles in milliseconds, positive
    // for later; they hold for the current entry only.
    qint64 audioDelay() const;
    void setAudioDelay(qint64 delay);
    qint64 subtitleDelay() const;
    void setSubtitleDelay(qint64 delay);

    // While the engine connects to an address or fills its buffer before
    // playing it: how far, from 0 to 1.
    bool isBuffering() const;
    qreal bufferingProgress() const;
    // An address that started to play without a length: it has no end to
    // seek to, so it reads as neither seekable nor of any duration.
    bool isLive() const;

    LoopControl *loop() const;

Q_SIGNALS:
    void rateChanged();
    void audioDelayChanged();
    void subtitleDelayChanged();
    void bufferingChanged();
    void liveChanged();

private:
    Q_DISABLE_COPY(PlaybackControl)
    QScopedPointer<PlaybackControlPrivate> d;
};

} // namespace Korvo

#endif // KORVO_PLAYBACKCONTROL_H
