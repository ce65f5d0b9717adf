/*
 * Declares the D-Bus face of the player: QtDBus exposes the properties and public slots to clients
 * under the interface name given in the class info. The properties have no NOTIFY signals, since
 * MediaControls builds and sends PropertiesChanged itself.
 */
#ifndef KORVO_MPRISPLAYERADAPTOR_H
#define KORVO_MPRISPLAYERADAPTOR_H

#include <QtCore/QVariantMap>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusObjectPath>

namespace Korvo {

class MediaControls;

// org.mpris.MediaPlayer2.Player: playback state and transport.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    // `controls` becomes the parent and must not be null.
    explicit MprisPlayerAdaptor(MediaControls *controls);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    bool shuffle() const;
    void setShuffle(bool shuffle);
    double rate() const;
    void setRate(double rate);
    double minimumRate() const;
    double maximumRate() const;
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    bool canSeek() const;
    // Constant, so it is not among the properties MediaControls announces.
    bool canControl() const { return true; }

public Q_SLOTS:
    // The slots are capitalised because their names are the D-Bus method names; renaming one
    // changes the interface clients see.
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // A relative move in microseconds; negative goes back.
    void Seek(qlonglong Offset);
    // An absolute place in microseconds, honoured only while TrackId is still the current track.
    void SetPosition(const QDBusObjectPath &TrackId, qlonglong Position);
    void OpenUri(const QString &Uri);

Q_SIGNALS:
    // Carries the new position in microseconds, not the distance jumped.
    void Seeked(qlonglong Position);

private:
    // Not owned: the controls are this object's parent.
    MediaControls *m_controls;
};

} // namespace Korvo

#endif // KORVO_MPRISPLAYERADAPTOR_H
