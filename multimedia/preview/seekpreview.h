#ifndef KORVO_SEEKPREVIEW_H
#define KORVO_SEEKPREVIEW_H

#include <QtGui/QImage>
#include <QtQuick/QQuickPaintedItem>

namespace Korvo {

class SeekPreviewPrivate;

// A small picture of a media at a chosen time, for the seek bar. It decodes
// on an engine player of its own, without sound, so the main playback is
// never touched. The player is made when a position is first asked for and
// released when the source changes or the item goes.
class SeekPreview : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qlonglong position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(qlonglong pictureTime READ pictureTime NOTIFY pictureChanged)
    Q_PROPERTY(QSize maximumPictureSize READ maximumPictureSize WRITE setMaximumPictureSize
                   NOTIFY maximumPictureSizeChanged)

public:
    explicit SeekPreview(QQuickItem *parent = nullptr);
    ~SeekPreview() override;

    // A local path or a file URL, as the main item's source.
    QString source() const;
    void setSource(const QString &source);

    // The time (ms) whose picture is wanted.
    qint64 position() const;
    void setPosition(qint64 position);

    // The time of the picture shown; -1 while there is none.
    qint64 pictureTime() const;
    QImage picture() const;

    // The engine scales its pictures to fit inside this size.
    QSize maximumPictureSize() const;
    void setMaximumPictureSize(const QSize &size);

    // Lets the engine player go; the next position asked for makes a new one.
    Q_INVOKABLE void release();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void positionChanged();
    void pictureChanged();
    void maximumPictureSizeChanged();

private:
    Q_DISABLE_COPY(SeekPreview)
    Q_DECLARE_PRIVATE(SeekPreview)
};

} // namespace Korvo

#endif // KORVO_SEEKPREVIEW_H
