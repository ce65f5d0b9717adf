#ifndef ORVELLA_PICTUREWINDOW_H
#define ORVELLA_PICTUREWINDOW_H

// The media item alone in a window, as the picture tests show it, and what
// the window shows, read back.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

namespace PictureWindow {

// The item's fill colour, which the bars beside a picture show.
inline const QColor fill(32, 64, 96);

inline int distance(QRgb a, const QColor &b)
{
    return qMax(qAbs(qRed(a) - b.red()), qMax(qAbs(qGreen(a) - b.green()), qAbs(qBlue(a) - b.blue())));
}

// The bounding rectangle of what is not the fill colour.
inline QRect pictureArea(const QImage &grab)
{
    QRect area;
    for (int y = 0; y < grab.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(grab.constScanLine(y));
        for (int x = 0; x < grab.width(); ++x) {
            if (distance(line[x], fill) > 24)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// A new white window holding a muted item filled with `fill` that plays
// its playlist once; the item belongs to the window.
inline Korvo::MediaPlayer *newItem(std::unique_ptr<QQuickWindow> &window)
{
    window.reset(new QQuickWindow);
    window->setColor(Qt::white);
    auto *player = new Korvo::MediaPlayer(window->contentItem());
    player->setFillColor(fill);
    player->setMuted(true);
    player->setPlaybackMode(Korvo::MediaPlayer::Sequential);
    // Under the test X server OpenGL rasterises on the CPU, where the item
    // converts pictures itself; the shader, which every GPU runs, is what
    // these tests check, unless one asks for the converting path.
    Korvo::MediaPlayerPrivate::get(player)->setShaderOnCpuRasteriser(true);
    return player;
}

inline QImage grab(QQuickWindow &window)
{
    return window.grabWindow().convertToFormat(QImage::Format_RGB32);
}

// Shows the window with the item filling it; false when it did not come up.
inline bool show(QQuickWindow &window, Korvo::MediaPlayer *player, const QSize &size)
{
    window.resize(size);
    player->setSize(size);
    window.show();
    // Once synchronised, the item knows its scene graph.
    return QTest::qWaitForWindowExposed(&window) && QTest::qWaitFor([&] { return !grab(window).isNull(); });
}

} // namespace PictureWindow

#endif // ORVELLA_PICTUREWINDOW_H
