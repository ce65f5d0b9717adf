// The built player ended while its engine is busy: a few hundred files
// being read, a hand-over of more, damaged files among them, and the window
// closed or the process sent SIGTERM at varied moments. Every run must end
// cleanly, with exit code 0; the sanitizer build runs more rounds.

#include "damagedmedia.h"
#include "enginemedia.h"
#include "processguard.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// Tagged sound files in several formats, the tag reader's work when they
// join the playlist.
QStringList taggedSounds()
{
    const QStringList tone{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("sine=frequency=440:sample_rate=44100:duration=3")};
    QStringList sounds;
    const auto add = [&](const QString &name, const QStringList &codec) {
        const QString path = TestMedia::ensure(
            name, tone + codec
                      + QStringList{QStringLiteral("-metadata"), QStringLiteral("title=Closing %1").arg(name),
                                    QStringLiteral("-metadata"), QStringLiteral("artist=Test Artist"),
                                    QStringLiteral("-metadata"), QStringLiteral("album=Test Album")});
        if (!path.isEmpty())
            sounds.append(path);
    };
    add(QStringLiteral("closing-tone.mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    add(QStringLiteral("closing-tone.ogg"), {QStringLiteral("-c:a"), QStringLiteral("libvorbis")});
    add(QStringLiteral("closing-tone.flac"), {QStringLiteral("-c:a"), QStringLiteral("flac")});
    add(QStringLiteral("closing-tone.m4a"), {QStringLiteral("-c:a"), QStringLiteral("aac")});
    return sounds;
}

// `count` files, copies of `sounds` in turn, in `folder`.
QStringList copies(const QStringList &sounds, int count, const QString &folder, const QString &prefix)
{
    QStringList files;
    for (int index = 0; index < count; ++index) {
        const QString &source = sounds.at(index % sounds.size());
        const QString target = QDir(folder).filePath(
            QStringLiteral("%1 %2.%3").arg(prefix).arg(index, 3, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix()));
        if (QFile::exists(target) || QFile::copy(source, target))
            files.append(target);
    }
    return files;
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The visible windows of a process.
QStringList windowsOf(qint64 pid)
{
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class tst_PlayerClose : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void endsCleanlyWhileBusy();

private:
    bool startPlayer(QProcess *player, const QStringList &files);

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    QTemporaryDir m_media;
    QStringList m_files;
    QStringList m_handedOver;
};

void tst_PlayerClose::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(PLAYER_PATH)));
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    // The built player talks to the build's update host and analytics
    // endpoint: run it only where nothing but loopback can be reached.
    if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_NETNS"))
        QSKIP("needs the loopback-only network namespace of with-test-services.sh");
    QVERIFY(m_home.isValid() && m_runtime.isValid() && m_media.isValid());

    const QStringList sounds = taggedSounds();
    QCOMPARE(sounds.size(), 4);
    const QString video = EngineMedia::longClip();
    QVERIFY(!video.isEmpty());
    // A video first, so pictures flow, then the sounds with the damaged
    // files among them (only files: a folder or a missing path never
    // reaches the engine).
    QStringList damaged;
    for (const DamagedMedia::Case &entry : DamagedMedia::corpus()) {
        if (QFileInfo(entry.path).isFile())
            damaged.append(entry.path);
    }
    QVERIFY(damaged.size() > 40);
    const QStringList tagged = copies(sounds, 260, m_media.path(), QStringLiteral("song"));
    QCOMPARE(tagged.size(), 260);
    m_files.append(video);
    for (int index = 0; index < tagged.size(); ++index) {
        m_files.append(tagged.at(index));
        if (index % 5 == 0 && index / 5 < damaged.size())
            m_files.append(damaged.at(index / 5));
    }
    m_handedOver = copies(sounds, 120, m_media.path(), QStringLiteral("more"));
    QCOMPARE(m_handedOver.size(), 120);
}

bool tst_PlayerClose::startPlayer(QProcess *player, const QStringList &files)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    // A hand-over only ever reaches this test's own window.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Built with the sanitizers, memory errors and undefined behaviour end
    // the run with another exit code; what the window's libraries leave
    // behind at exit (Qt Quick's textures, plug-ins' static data) is not
    // what this measures, and the engine tests check the engine's.
    if (ORVELLA_SANITIZED)
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    player->setProcessEnvironment(environment);
    player->setProcessChannelMode(QProcess::MergedChannels);
    player->start(QStringLiteral(PLAYER_PATH), files);
    return player->waitForStarted(30000);
}

void tst_PlayerClose::endsCleanlyWhileBusy()
{
    // A script's background job starts with SIGINT ignored; the player is
    // meant to see signals as a shell delivers them.
    std::signal(SIGINT, SIG_DFL);
    const int rounds = qEnvironmentVariableIsSet("ORVELLA_CLOSE_ROUNDS")
                           ? qEnvironmentVariableIntValue("ORVELLA_CLOSE_ROUNDS")
                           : ORVELLA_CLOSE_ROUNDS;
    // How long after the window shows (or the hand-over) it is ended.
    const int delays[] = {0, 150, 400, 800, 1500, 2500, 60, 1100};
    int unfinishedReadings = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool handOver = round % 2 == 1;
        const bool closeWindow = (round / 2) % 2 == 1;
        const int delay = delays[round % (sizeof(delays) / sizeof(delays[0]))];
        const QString what = QStringLiteral("round %1: %2%3 after %4 ms")
                                 .arg(round)
                                 .arg(closeWindow ? QStringLiteral("window closed (Ctrl+Q)") : QStringLiteral("SIGTERM"),
                                      handOver ? QStringLiteral(", hand-over") : QString())
                                 .arg(delay);

        QProcess player;
        // A round that fails ends its window, or the next round's files
        // would be handed to it.
        const ProcessGuard guard(player);
        QVERIFY2(startPlayer(&player, m_files), qPrintable(what));
        QElapsedTimer waiting;
        waiting.start();
        QStringList windows;
        while ((windows = windowsOf(player.processId())).isEmpty() && waiting.elapsed() < 60000
               && player.state() == QProcess::Running)
            QTest::qWait(50);
        QVERIFY2(!windows.isEmpty(), qPrintable(what + QLatin1Char('\n') + QString::fromLocal8Bit(player.readAll())));

        if (handOver) {
            // A second start hands its files to the window and ends at once.
            QProcess second;
            const ProcessGuard secondGuard(second);
            QVERIFY(startPlayer(&second, m_handedOver));
            QVERIFY2(second.waitForFinished(60000), qPrintable(what));
            QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0,
                     qPrintable(what + QLatin1Char('\n') + QString::fromLocal8Bit(second.readAll())));
        }
        QTest::qWait(delay);
        QVERIFY2(player.state() == QProcess::Running, qPrintable(what + QLatin1Char('\n')
                                                                 + QString::fromLocal8Bit(player.readAll())));

        if (closeWindow) {
            // The window's own close, which the desktop's media controls ask
            // for too, with the keyboard's focus on it.
            run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.constFirst()});
            run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+q")});
        } else {
            QVERIFY(::kill(pid_t(player.processId()), SIGTERM) == 0);
        }
        const bool ended = player.waitForFinished(60000);
        const QString output = QString::fromLocal8Bit(player.readAll());
        if (!ended)
            player.kill();
        QVERIFY2(ended, qPrintable(what + QStringLiteral(": still running\n") + output.right(4000)));
        QVERIFY2(player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0,
                 qPrintable(what + QStringLiteral(": exit code %1\n").arg(player.exitCode()) + output.right(8000)));
        if (output.contains(QLatin1String("still being read at the end"))) {
            ++unfinishedReadings;
            qDebug() << what << output.mid(output.indexOf(QLatin1String("still being read")) - 10, 60);
        }
    }
    qDebug("%d rounds, %d of them with readings still going on at the end", rounds, unfinishedReadings);
}

QTEST_GUILESS_MAIN(tst_PlayerClose)
#include "tst_playerclose.moc"
