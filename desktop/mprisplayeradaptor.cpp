/*
 * Forwards the D-Bus player interface to MediaControls, which holds the state and does the checks
 * and unit conversions. Nothing is cached here, so a property read gets the value of that moment.
 * The one path outward is the seeked signal, passed on as Seeked.
 */
#include "mprisplayeradaptor.h"
#include "mediacontrols.h"

namespace Korvo {

// The controls are also the QObject parent, so they own this adaptor and m_controls needs no null
// check.
MprisPlayerAdaptor::MprisPlayerAdaptor(MediaControls *controls)
    : QDBusAbstractAdaptor(controls)
    , m_controls(controls)
{
    // Signal to signal: QtDBus relays an exported adaptor's signals to the bus, so emitting seeked
    // on the controls is enough to tell clients.
    connect(controls, &MediaControls::seeked, this, &MprisPlayerAdaptor::Seeked);
}

QString MprisPlayerAdaptor::playbackStatus() const { return m_controls->playbackStatus(); }
QString MprisPlayerAdaptor::loopStatus() const { return m_controls->loopStatus(); }
void MprisPlayerAdaptor::setLoopStatus(const QString &status) { m_controls->setLoopStatus(status); }
bool MprisPlayerAdaptor::shuffle() const { return m_controls->shuffle(); }
void MprisPlayerAdaptor::setShuffle(bool shuffle) { m_controls->setShuffle(shuffle); }
double MprisPlayerAdaptor::rate() const { return m_controls->rate(); }
void MprisPlayerAdaptor::setRate(double rate) { m_controls->setRate(rate); }
double MprisPlayerAdaptor::minimumRate() const { return m_controls->minimumRate(); }
double MprisPlayerAdaptor::maximumRate() const { return m_controls->maximumRate(); }
QVariantMap MprisPlayerAdaptor::metadata() const { return m_controls->metadata(); }
double MprisPlayerAdaptor::volume() const { return m_controls->volume(); }
void MprisPlayerAdaptor::setVolume(double volume) { m_controls->setVolume(volume); }
qlonglong MprisPlayerAdaptor::position() const { return m_controls->position(); }
bool MprisPlayerAdaptor::canGoNext() const { return m_controls->canGoNext(); }
bool MprisPlayerAdaptor::canGoPrevious() const { return m_controls->canGoPrevious(); }
bool MprisPlayerAdaptor::canPlay() const { return m_controls->canPlay(); }
// Deliberately the same source as canPlay; MediaControls announces CanPause from canPlay() too,
// and the two must agree.
bool MprisPlayerAdaptor::canPause() const { return m_controls->canPlay(); }
bool MprisPlayerAdaptor::canSeek() const { return m_controls->canSeek(); }

void MprisPlayerAdaptor::Next() { m_controls->next(); }
void MprisPlayerAdaptor::Previous() { m_controls->previous(); }
void MprisPlayerAdaptor::Pause() { m_controls->pause(); }
void MprisPlayerAdaptor::PlayPause() { m_controls->playPause(); }
void MprisPlayerAdaptor::Stop() { m_controls->stop(); }
void MprisPlayerAdaptor::Play() { m_controls->play(); }
void MprisPlayerAdaptor::Seek(qlonglong Offset) { m_controls->seek(Offset); }

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // Unwrapped to plain text, because the controls compare track ids as strings.
    m_controls->setPosition(TrackId.path(), Position);
}

void MprisPlayerAdaptor::OpenUri(const QString &Uri) { m_controls->openUri(Uri); }

} // namespace Korvo
