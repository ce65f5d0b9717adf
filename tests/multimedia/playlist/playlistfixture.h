#ifndef ORVELLA_PLAYLISTFIXTURE_H
#define ORVELLA_PLAYLISTFIXTURE_H

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"
#include "playlist/playlistreader.h"
#include "testmedia.h"
#include "vlc/media.h"
#include "vlc/medialist.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

// A folder of short untagged sounds (each titled by its file name), in
// which playlist files are written.
class PlaylistFolder
{
public:
    PlaylistFolder()
    {
        for (const QString &name : mediaNames())
            add(name, sound());
    }

    bool isValid() const { return m_dir.isValid() && !sound().isEmpty(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    QString fileUrl(const QString &name) const { return QUrl::fromLocalFile(m_dir.filePath(name)).toString(); }

    // Writes `content` to `name`; "%DIR%" stands for the folder's path and
    // "%URLDIR%" for its file URL.
    void write(const QString &name, QByteArray content) const
    {
        content.replace("%DIR%", m_dir.path().toUtf8());
        content.replace("%URLDIR%", QUrl::fromLocalFile(m_dir.path()).toEncoded());
        const QString file = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(content);
    }

    void add(const QString &name, const QString &source) const
    {
        const QString file = m_dir.filePath(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::copy(source, file);
    }

    static QStringList mediaNames()
    {
        return {QStringLiteral("a.ogg"), QStringLiteral("b b.ogg"), QString::fromUtf8("sub dir/ç ü.ogg"),
                QStringLiteral("existing.ogg")};
    }

    // One second of sound with no title of its own.
    static QString sound()
    {
        return TestMedia::ensure(QStringLiteral("untitled-1s.ogg"),
                                 {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                  QStringLiteral("sine=frequency=330:sample_rate=48000:duration=1"),
                                  QStringLiteral("-map_metadata"), QStringLiteral("-1"), QStringLiteral("-c:a"),
                                  QStringLiteral("libvorbis")});
    }

private:
    QTemporaryDir m_dir;
};

namespace PlaylistInspection {

inline VLC::MediaList &engineList(Korvo::MediaPlayer &player)
{
    return *Korvo::MediaPlayerPrivate::get(&player)->engineList();
}

// What each entry of the engine's list names: a native path or an address.
inline QStringList sources(Korvo::MediaPlayer &player)
{
    QStringList result;
    VLC::MediaList &list = engineList(player);
    for (int index = 0; index < list.count(); ++index)
        result.append(Korvo::MediaPlayerPrivate::sourceText(list.itemAtIndex(index)));
    return result;
}

// True once no entry's meta-data is still being read.
inline bool settled(Korvo::MediaPlayer &player)
{
    Korvo::MediaPlayerPrivate *d = Korvo::MediaPlayerPrivate::get(&player);
    return d->events()->pendingParseWaits() == 0 && !d->hasWaitingChanges() && !d->isReadingPlaylist();
}

// Lets the event loop run until the playlist holds `count` entries, all of
// them read; false when that takes too long.
inline bool waitForEntries(Korvo::MediaPlayer &player, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (!(settled(player) && player.playlist().size() == count)) {
        if (clock.elapsed() > 15000) {
            qWarning() << "entries:" << player.playlist() << "expected" << count;
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

} // namespace PlaylistInspection

#endif // ORVELLA_PLAYLISTFIXTURE_H
