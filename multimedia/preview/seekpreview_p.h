#ifndef KORVO_SEEKPREVIEW_P_H
#define KORVO_SEEKPREVIEW_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the public interface. It may change from version
// to version without notice, or even be removed.
//

#include "seekpreview.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QTimer>
#include <QtQuick/private/qquickpainteditem_p.h>

#include <memory>

#include "video/videoshape.h"
#include "vlc/media.h"

namespace VLC {
class Instance;
class MediaPlayer;
} // namespace VLC

namespace Korvo {

class EngineThread;

class SeekPreviewPrivate : public QQuickPaintedItemPrivate
{
    Q_DECLARE_PUBLIC(SeekPreview)

public:
    SeekPreviewPrivate();
    ~SeekPreviewPrivate() override;

    bool start(qint64 position);
    void release();
    void seek();
    void seekDone();
    void seekTimedOut();
    void settle();
    void ready();
    void applyPicture();

    // Engine's video thread.
    unsigned handleFormat(char *chroma, unsigned *width, unsigned *height, unsigned *pitches, unsigned *lines);
    void *handleLock(void **planes);
    void handleUnlock();
    void handleDisplay();
    void handleCleanup();

    QString source;
    qint64 position = 0;
    QSize maximumPictureSize{192, 108};

    std::unique_ptr<VLC::Instance> vlcInstance;
    std::unique_ptr<VLC::MediaPlayer> vlcMediaPlayer;
    // The media it plays, read by the engine's video thread for the
    // picture's shape: set only while no video runs.
    VLC::Media vlcMedia;
    // Started where first wanted, it plays until its first picture, then
    // pauses. Once the pause has taken hold it seeks to the start time once
    // more, and tells the time with the picture that seek writes: the first
    // picture shown may be the media's very first, decoded before the engine
    // went to the start time.
    enum class Phase { Starting, Settling, Confirming, Ready };
    Phase phase = Phase::Starting;
    QElapsedTimer settleStarted;
    QElapsedTimer lastFreshPicture;
    qint64 startedAt = -1;
    // The seek in flight, -1 for none: the next waits for its picture (or
    // for the timer), so a pointer that races along the bar costs one seek
    // at a time, always to where it is now.
    qint64 seekingTo = -1;
    QTimer *seekTimer = nullptr;
    QElapsedTimer seekStarted;
    int seekRetries = 0;

    QImage picture;
    qint64 pictureTime = -1;
    // The engine's picture, before it was given its shape.
    QImage enginePicture;
    // The shape the decoder told (read from the tracks, a few times at
    // most): true when it is newly known. A picture the engine wrote is
    // shown in it.
    bool readDecodedShape();
    QImage shapedPicture(const QImage &written) const;
    static constexpr int maximumShapeReads = 50;
    int shapeReads = 0;
    QSize decodedShape;

    // The engine's alone.
    QImage frameBuffer;
    // A picture was written into the buffer since the last display: the
    // engine also shows the held picture again without writing one.
    bool frameWritten = false;
    // Shared with the engine's video thread, under frameMutex.
    QMutex frameMutex;
    QImage pendingPicture;
    bool pictureWaiting = false;
    bool pendingWritten = false;
    bool applyPosted = false;
    // The buffer the engine proposed for its pictures, and the size they
    // were fitted in.
    QSize proposedSize;
    QSize bufferLimit;
    // The picture's shape as the item's thread read it (frameMutex).
    QSize knownShape;

    // Last: it ends first, once the players it stops and releases are gone.
    std::unique_ptr<EngineThread> engineThread;
};

} // namespace Korvo

#endif // KORVO_SEEKPREVIEW_P_H
