#ifndef KORVO_LOOPCONTROL_H
#define KORVO_LOOPCONTROL_H

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>

namespace Korvo {

class LoopControlPrivate;
class MediaPlayer;

// The A-B loop: while both points are set (-1 for none), playback that
// reaches the end returns to the start. A seek inside the span keeps it; a
// seek outside it and another entry end it.
class LoopControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong start READ start NOTIFY changed)
    Q_PROPERTY(qlonglong end READ end NOTIFY changed)

public:
    explicit LoopControl(MediaPlayer *player);
    ~LoopControl() override;

    qint64 start() const;
    qint64 end() const;

    // Sets the start at the time shown, then the end, then clears both. An
    // end marked at the time shown goes back to the start at once.
    Q_INVOKABLE void mark();
    Q_INVOKABLE void set(qint64 start, qint64 end);
    Q_INVOKABLE void clear();

    // The item sought to `time`: inside the span the loop holds, outside it
    // ends.
    void noteSeek(qint64 time);

    // The longest the engine waits between two readings of the time while
    // it plays, in wall-clock milliseconds.
    static constexpr qint64 timeStep = 400;

Q_SIGNALS:
    // Either point, or both, changed.
    void changed();

private:
    Q_DISABLE_COPY(LoopControl)
    QScopedPointer<LoopControlPrivate> d;
};

} // namespace Korvo

#endif // KORVO_LOOPCONTROL_H
