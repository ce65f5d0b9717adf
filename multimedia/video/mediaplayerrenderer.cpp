#include "mediaplayer_p.h"
#include "video/mediaplayerrenderer_p.h"
#include "video/videocontrol.h"

#include "videoimagetexture.h"
#include "videonode.h"
#include "videoplacement.h"
#include "videoshape.h"
#include "vlc/media.h"
#include "vlc/mediaplayer.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QScreen>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGImageNode>
#include <QtQuick/QSGRectangleNode>
#include <QtQuick/QSGRendererInterface>

#include <vlc/vlc.h>

#include <cstring>

namespace Korvo {

MediaPlayerPrivate::Renderer::Renderer(MediaPlayer *player, std::shared_ptr<PostTarget> target)
    : framePool(std::make_shared<VideoFramePool>())
    , target(std::move(target))
    , player(player)
{
    // Until the item's window says otherwise: the primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        maximumWidth = size.width();
        maximumHeight = size.height();
    }
}

MediaPlayerPrivate::Renderer::~Renderer() = default;

void MediaPlayerPrivate::Renderer::attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer)
{
    if (!mediaPlayer)
        return;
    vlcPlayer = mediaPlayer->get();
    mediaPlayer->setVideoCallbacks(
        [this](void **planes) { return handleVideoLock(planes); },
        [this](void *picture, void *const *planes) { handleVideoUnlock(picture, planes); },
        [this](void *picture) { handleVideoDisplay(picture); });
    mediaPlayer->setVideoFormatCallbacks(
        [this](char *chroma, unsigned *width, unsigned *height, unsigned *pitches, unsigned *lines) {
            return handleVideoFormatSetup(chroma, width, height, pitches, lines);
        },
        [this] { handleVideoFormatCleanup(); });
}

void MediaPlayerPrivate::Renderer::detachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer)
{
    if (!mediaPlayer)
        return;
    mediaPlayer->setVideoCallbacks([](void **) -> void * { return nullptr; }, nullptr, nullptr);
    mediaPlayer->setVideoFormatCallbacks(
        [](char *, unsigned *, unsigned *, unsigned *, unsigned *) -> unsigned { return 0; }, nullptr);
    vlcPlayer = nullptr;
}

void *MediaPlayerPrivate::Renderer::handleVideoLock(void **planes)
{
    // The engine locks only between a format it was given and its cleanup,
    // when the pool always has a buffer (its spare, if no other).
    VideoFrame *frame = framePool->acquire();
    for (int plane = 0; plane < VideoFrameFormat::planeCount; ++plane)
        planes[plane] = frame ? frame->plane(plane) : nullptr;
    return frame;
}

void MediaPlayerPrivate::Renderer::handleVideoUnlock(void *picture, void *const *planes)
{
    Q_UNUSED(planes);
    if (picture)
        framePool->release(static_cast<VideoFrame *>(picture));
}

void MediaPlayerPrivate::Renderer::handleVideoDisplay(void *picture)
{
    if (framePool->publish(static_cast<VideoFrame *>(picture)))
        postHandOver();
}

unsigned MediaPlayerPrivate::Renderer::handleVideoFormatSetup(char *chroma, unsigned *width, unsigned *height,
                                                              unsigned *pitches, unsigned *lines)
{
    // Damaged streams announce absurd sizes: refuse them rather than hand
    // the engine a buffer that is not there. The engine then gives up on the
    // video and goes on with sound.
    constexpr unsigned maximumSide = 16384;
    if (*width == 0 || *height == 0 || *width > maximumSide || *height > maximumSide)
        return 0;

    // The engine proposes the decoder's buffer, which may carry a few lines
    // of padding; asked for exactly the visible picture, it copies rather
    // than stretches.
    const QSize proposed{int(*width), int(*height)};
    const VideoShape shape = sourceShape(proposed);
    const QSize visible = shape.isValid() ? shape.visible : proposed;

    // Planar YUV whatever the scene graph: the engine's own conversion to
    // RGB knows only the BT.601 matrix, and costs as much for pictures that
    // are never shown as for those that are.
    VideoFrameFormat format;
    // The engine's memory output does not say which matrix a stream uses.
    // Untagged video follows the usual convention: high definition (720
    // lines and more) is BT.709, standard definition BT.601. Full range is
    // known only from the decoder's own full-range chroma, which is kept.
    format.colorSpace = visible.height() >= 720 ? VideoFrameFormat::Bt709 : VideoFrameFormat::Bt601;
    format.fullRange = std::memcmp(chroma, "J420", 4) == 0;
    format.displaySize = VideoShape{visible, shape.sampleAspect}.displaySize();
    format.proposedSize = proposed;
    format.sampleAspectKnown = shape.hasSampleAspect();

    // Never larger than the item can be shown: a picture far larger than the
    // screen is scaled once, in the engine's converter.
    format.size = visible;
    const QSize limit(maximumWidth.load(), maximumHeight.load());
    if (limit.width() > 0 && limit.height() > 0
        && (format.displaySize.width() > limit.width() || format.displaySize.height() > limit.height())) {
        const qreal factor = qMin(qreal(limit.width()) / format.displaySize.width(),
                                  qreal(limit.height()) / format.displaySize.height());
        format.size = QSize(qMax(1, int(visible.width() * factor)), qMax(1, int(visible.height() * factor)));
    }
    format.computeLayout();
    if (format.bytes() <= 0)
        return 0;
    // Refused too when its buffers cannot be made; the item shows no picture.
    if (!framePool->setFormat(format)) {
        postHandOver();
        return 0;
    }

    std::memcpy(chroma, format.fullRange ? "J420" : "I420", 4);
    *width = unsigned(format.size.width());
    *height = unsigned(format.size.height());
    for (int plane = 0; plane < 3; ++plane) {
        pitches[plane] = unsigned(format.pitches[plane]);
        lines[plane] = unsigned(format.lines[plane]);
    }
    return 1;
}

void MediaPlayerPrivate::Renderer::handleVideoFormatCleanup()
{
    framePool->clearFormat();
    postHandOver();
}

void MediaPlayerPrivate::Renderer::setMaximumSize(const QSize &size)
{
    maximumWidth = size.isValid() ? size.width() : 0;
    maximumHeight = size.isValid() ? size.height() : 0;
}

void MediaPlayerPrivate::Renderer::postHandOver()
{
    MediaPlayer *const item = player;
    target->post([item] {
        MediaPlayerPrivate *d = MediaPlayerPrivate::get(item);
        if (d->renderer)
            d->applyHandOver();
    });
}

VideoShape MediaPlayerPrivate::Renderer::sourceShape(const QSize &proposed) const
{
    QMutexLocker locker(&tracksMutex);
    return VideoShape::fromTracks(videoTracks, proposed);
}

void MediaPlayerPrivate::Renderer::setVideoTracks(std::vector<VLC::Media::VideoTrack> tracks)
{
    QMutexLocker locker(&tracksMutex);
    videoTracks = std::move(tracks);
}

VideoFrameFormat MediaPlayerPrivate::Renderer::shownFormat(const VideoFrame &frame) const
{
    // The buffers of one format serve the next when it has the same layout
    // (another entry of the same size), and keep the format they were made
    // with.
    const VideoFrameFormat current = framePool->format();
    return current.serial == frame.format().serial ? current : frame.format();
}

QSize MediaPlayerPrivate::Renderer::displaySize(const VideoFrame &frame) const
{
    const VideoFrameFormat format = shownFormat(frame);
    return format.generation == decodedGeneration && decodedDisplaySize.isValid() ? decodedDisplaySize
                                                                                  : format.displaySize;
}

bool MediaPlayerPrivate::Renderer::readDecodedShape(const VideoFrame &frame)
{
    const VideoFrameFormat format = shownFormat(frame);
    if (format.sampleAspectKnown || !vlcPlayer)
        return false;
    if (format.generation != decodedGeneration) {
        decodedGeneration = format.generation;
        decodedDisplaySize = QSize();
        shapeReads = 0;
        nextShapeRead = 0;
    }
    // Every picture until the decoder has told the shape, then now and then:
    // a broadcast may change it between programmes.
    if (frame.sequence < nextShapeRead)
        return false;
    ++shapeReads;
    nextShapeRead = frame.sequence + (decodedDisplaySize.isValid() || shapeReads > eagerShapeReads ? 25 : 1);
    const VLC::Media media = VLC::Media::adopt(libvlc_media_player_get_media(vlcPlayer));
    const VideoShape shape = VideoShape::fromTracks(media.videoTracks(), format.proposedSize);
    if (!shape.hasSampleAspect())
        return false;
    const QSize size = shape.displaySize();
    if (size == displaySize(frame))
        return false;
    decodedDisplaySize = size;
    return true;
}

// The picture on the scene graph

void MediaPlayerPrivate::applyHandOver()
{
    Q_Q(MediaPlayer);
    bool changed = takeNewestFrame(true);
    // The engine is read here, never in its callbacks: once the decoder has
    // told a shape the video output started without, the picture is fitted
    // again.
    if (currentFrame && renderer->readDecodedShape(*currentFrame)) {
        videoSize = renderer->displaySize(*currentFrame);
        changed = true;
    }
    if (changed)
        q->update();
}

bool MediaPlayerPrivate::takeNewestFrame(bool notified)
{
    if (!renderer)
        return false;
    QSharedPointer<VideoFrame> frame;
    switch (renderer->pool()->takeNewest(&frame, notified)) {
    case VideoFramePool::Change::Picture:
        videoSize = renderer->displaySize(*frame);
        currentFrame = std::move(frame);
        return true;
    case VideoFramePool::Change::NoPicture:
        videoSize = QSize();
        if (currentFrame.isNull())
            return false;
        currentFrame.reset();
        return true;
    case VideoFramePool::Change::None:
        break;
    }
    return false;
}

namespace {

// An OpenGL that rasterises on the CPU (Mesa's llvmpipe under a virtual X
// server, Windows' generic driver) samples three planes per pixel far more
// slowly than the CPU converts a picture once, at the size shown.
bool rasterisesOnTheCpu(QOpenGLContext *context)
{
    if (!context)
        return false;
    const auto *renderer = reinterpret_cast<const char *>(context->functions()->glGetString(GL_RENDERER));
    const QByteArray name = QByteArray(renderer).toLower();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swiftshader")
        || name.contains("software rasterizer") || name.contains("gdi generic");
}

qreal effectiveOpacity(const QQuickItem *item)
{
    qreal opacity = 1.0;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

} // namespace

QSGNode *MediaPlayerPrivate::updatePictureNode(QSGNode *oldNode)
{
    Q_Q(MediaPlayer);
    QQuickWindow *window = q->window();
    // Without an engine (it could not start) there is no renderer, and only
    // the fill colour is drawn.
    if (renderer) {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        renderer->setMaximumSize(screen ? screen->size() * screen->devicePixelRatio() : QSize());
        takeNewestFrame(false);
    }

    // Four rectangles of the fill colour (the first the whole item while
    // there is no picture; the bars beside, above and below it otherwise),
    // then the picture. Nothing is drawn twice.
    constexpr int barCount = 4;
    QSGNode *root = oldNode;
    if (!root) {
        root = new QSGNode;
        for (int bar = 0; bar < barCount; ++bar)
            root->appendChildNode(window->createRectangleNode());
    }
    QSGRectangleNode *bars[barCount];
    QSGNode *child = root->firstChild();
    for (QSGRectangleNode *&bar : bars) {
        bar = static_cast<QSGRectangleNode *>(child);
        bar->setColor(q->fillColor());
        child = child->nextSibling();
    }
    QSGNode *picture = child;

    const QSize target(int(q->width()), int(q->height()));
    if (!currentFrame || target.isEmpty() || !video) {
        delete picture;
        softwareImage = QImage();
        spareSoftwareImage = QImage();
        bars[0]->setRect(QRectF(QPointF(0, 0), target));
        for (int bar = 1; bar < barCount; ++bar)
            bars[bar]->setRect(QRectF());
        return root;
    }

    // At the display aspect, or the one chosen, fitted or zoomed as chosen
    // and centred; what reaches beyond the item is cropped.
    const VideoPlacement placement = VideoPlacement::place(videoSize, currentFrame->format().size, video->aspect(),
                                                           video->zoom(), target, window->effectiveDevicePixelRatio());
    const QRect rect = placement.target;
    video->placeSubtitles(placement.picture, currentFrame->format().size);
    bars[0]->setRect(QRectF(0, 0, rect.left(), target.height()));
    bars[1]->setRect(QRectF(rect.right() + 1, 0, target.width() - rect.right() - 1, target.height()));
    bars[2]->setRect(QRectF(rect.left(), 0, rect.width(), rect.top()));
    bars[3]->setRect(QRectF(rect.left(), rect.bottom() + 1, rect.width(), target.height() - rect.bottom() - 1));
    const bool newPicture = currentFrame->sequence != nodeSequence;
    nodeSequence = currentFrame->sequence;

    const bool openGL = window->rendererInterface()->graphicsApi() != QSGRendererInterface::Software;
    if (openGL && window != rasteriserWindow) {
        // The scene graph's context is current while it synchronises.
        rasteriserWindow = window;
        cpuRasteriser = rasterisesOnTheCpu(QOpenGLContext::currentContext());
    }
    if (openGL && (!cpuRasteriser || shaderOnCpuRasteriser)) {
        auto *node = dynamic_cast<VideoNode *>(picture);
        if (!node) {
            delete picture;
            node = new VideoNode;
            const std::weak_ptr<VideoFramePool> pool = renderer->pool();
            node->setShownCallback([pool] {
                if (const std::shared_ptr<VideoFramePool> owner = pool.lock())
                    owner->countShown();
            });
            root->appendChildNode(node);
            node->setFrame(currentFrame);
        } else if (newPicture) {
            node->setFrame(currentFrame);
        }
        node->setRect(rect, placement.source);
        node->setOpacity(effectiveOpacity(q));
        return root;
    }

    // Without OpenGL, or with one that rasterises on the CPU: converted here,
    // at the size shown and only for the pictures that are shown, and drawn
    // as it is by an image node.
    auto *node = dynamic_cast<QSGImageNode *>(picture);
    const bool created = !node;
    if (created) {
        delete picture;
        node = window->createImageNode();
        node->setOwnsTexture(true);
        // On OpenGL one texture, written in place, serves every picture.
        if (openGL)
            node->setTexture(new VideoImageTexture);
    }
    // In device pixels: sharp on a high-density screen too. A picture zoomed
    // beyond the item is converted whole, but no larger than the item or its
    // buffer, whichever is larger: beyond both there is no detail to gain.
    const qreal ratio = window->effectiveDevicePixelRatio();
    const QSize shownPixels = placement.picture.size() * ratio;
    const QSize pixels = shownPixels.boundedTo(currentFrame->format().size.expandedTo(target * ratio));
    if (created || newPicture || softwareImage.size() != pixels) {
        if (openGL) {
            // The texture lets the image go once uploaded, so the same
            // memory takes the next picture.
            currentFrame->toImage(&softwareImage, pixels);
            static_cast<VideoImageTexture *>(node->texture())->setImage(softwareImage);
            node->markDirty(QSGNode::DirtyMaterial);
        } else {
            // The software renderer's texture keeps its image until the next
            // one replaces it: two images take turns.
            std::swap(softwareImage, spareSoftwareImage);
            currentFrame->toImage(&softwareImage, pixels);
            node->setTexture(window->createTextureFromImage(softwareImage));
        }
        // The same picture converted again at a new size is not another
        // picture shown.
        if (newPicture)
            renderer->pool()->countShown();
    }
    node->setRect(rect);
    const QSizeF image = softwareImage.size();
    node->setSourceRect(QRectF(placement.source.x() * image.width(), placement.source.y() * image.height(),
                               placement.source.width() * image.width(),
                               placement.source.height() * image.height()));
    // The software renderer reads the texture as soon as the node is in the
    // tree.
    // Drawn pixel for pixel, the nearest texel is the exact one.
    node->setFiltering(qFuzzyCompare(ratio, 1.0) && pixels == shownPixels ? QSGTexture::Nearest
                                                                           : QSGTexture::Linear);
    if (created)
        root->appendChildNode(node);
    return root;
}

} // namespace Korvo
