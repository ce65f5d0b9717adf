// The built player with big playlists, beside the same player with ten
// entries in the same run: the time to its window, how long its event loop
// keeps the media controls waiting while a playlist file of 100 000 entries
// is read, its CPU in the 10 s after 500 files are named on its command
// line, and how long it takes to end on SIGTERM. Each figure is printed as a
// ratio to the ten-entry one; beside the CPU, mpv playing the same files
// with no picture and no sound.
//
// The player runs with a home of its own and on a session bus of its own,
// so that its media controls can be asked and nothing of the machine's
// reaches it. Every entry names the same short sound: what is measured is
// the list, not the files.
//
// Before that, in this process, the media item with playlists of 200 and
// 20 000 entries: what a move, a title read and a change of the playing
// entry cost the GUI thread, which must not grow with the list. With
// "--model" only these are measured.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "playlist/playlistmodel.h"
#include "testmedia.h"
#include "vlc/media.h"
#include "vlc/medialist.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>

namespace {

const QString busName = QStringLiteral("org.mpris.MediaPlayer2.orvellaplayer");
const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString probe = QStringLiteral("probe");

const int smallCount = 10;
const int modelSmallCount = 200;
const int modelBigCount = 20000;
const int modelRepeats = 41;
const int bigPlaylistCount = 100000;
const int manyFilesCount = 500;
const qint64 askingMs = 30000;
const qint64 askEveryMs = 100;
const qint64 cpuWindowMs = 10000;
const qint64 startTimeoutMs = 60000;
const int answerTimeoutMs = 20000;

// The targets.
const double cpuRatioTarget = 2.0;
const double latencyTargetMs = 500;
const double closeTargetMs = 3000;

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool hasVisibleWindow(qint64 pid)
{
    return !output(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                              QStringLiteral("--pid"), QString::number(pid)})
                .isEmpty();
}

// Asks the media controls for the playback status once: how long the
// answer took, -1 when the player is not on the bus yet or did not answer.
qint64 ask()
{
    QDBusMessage question = QDBusMessage::createMethodCall(
        busName, mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    question << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    QElapsedTimer timer;
    timer.start();
    const QDBusMessage answer = QDBusConnection(probe).call(question, QDBus::Block, answerTimeoutMs);
    return answer.type() == QDBusMessage::ReplyMessage ? timer.elapsed() : -1;
}

// The process's own CPU time so far (utime + stime), in seconds; -1 once
// it has gone.
double cpuSeconds(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis: utime and stime
    // are the 12th and 13th of them.
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() <= 12)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// A program with a home, configuration, cache and runtime folder of its
// own, on the private bus; what it prints goes to a file in that home.
class Run
{
public:
    Run(const QString &busAddress, const QString &program, const QStringList &arguments)
    {
        if (!m_home.isValid())
            return;
        const QString runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        m_process.setProcessEnvironment(environment);
        // To a file, not a pipe: a full pipe would stop the player.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_home.filePath(QStringLiteral("output.log")));
        m_clock.start();
        m_process.start(program, arguments);
        m_process.waitForStarted(30000);
    }

    ~Run()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    qint64 elapsed() const { return m_clock.elapsed(); }

    // SIGTERM, then how long until the process had ended; -1 when it had
    // not within 60 s.
    qint64 close()
    {
        if (!isRunning())
            return -1;
        QElapsedTimer timer;
        timer.start();
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(60000))
            return -1;
        return timer.elapsed();
    }

    // The last lines it printed, for when a figure is missing.
    QString tail() const
    {
        QFile file(m_home.filePath(QStringLiteral("output.log")));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLocal8Bit(file.readAll().right(2000));
    }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QElapsedTimer m_clock;
};

struct PlaylistFigures
{
    qint64 answersMs = -1; // start until the media controls first answer
    qint64 windowMs = -1; // start until the window is mapped
    qint64 slowestMs = -1; // the slowest answer over the first 30 s
    int asked = 0;
    int unanswered = 0;
    qint64 closeMs = -1;
};

// The player given `playlist`: its start, watched every 10 ms for its
// media controls and its window, then questions every 100 ms until 30 s
// after it first answered, then SIGTERM.
PlaylistFigures runPlaylist(const QString &busAddress, const QString &playlist, QTextStream &out)
{
    PlaylistFigures figures;
    Run player(busAddress, QStringLiteral(ORVELLA_PLAYER_PATH), {playlist});
    if (!player.isRunning())
        return figures;

    qint64 firstAnswer = -1;
    qint64 nextQuestion = 0;
    qint64 slowest = 0;
    while (player.isRunning()) {
        const qint64 now = player.elapsed();
        if (firstAnswer >= 0 && now - firstAnswer >= askingMs)
            break;
        if ((firstAnswer < 0 || figures.windowMs < 0) && now > startTimeoutMs)
            break;
        if (firstAnswer < 0) {
            // Until it first answers, asked as often as may be: the time
            // to its media controls.
            if (ask() >= 0) {
                firstAnswer = player.elapsed();
                figures.answersMs = firstAnswer;
                nextQuestion = firstAnswer + askEveryMs;
            }
        } else if (now >= nextQuestion) {
            const qint64 took = ask();
            ++figures.asked;
            if (took < 0)
                ++figures.unanswered;
            slowest = std::max(slowest, took < 0 ? player.elapsed() - now : took);
            nextQuestion = std::max(nextQuestion + askEveryMs, player.elapsed());
        }
        if (figures.windowMs < 0 && hasVisibleWindow(player.pid()))
            figures.windowMs = player.elapsed();
        const qint64 wait = firstAnswer < 0 || figures.windowMs < 0 ? 10 : nextQuestion - player.elapsed();
        if (wait > 0)
            QThread::msleep(static_cast<unsigned long>(wait));
    }
    if (firstAnswer >= 0)
        figures.slowestMs = slowest;
    figures.closeMs = player.close();
    if (figures.slowestMs < 0 || figures.closeMs < 0 || figures.unanswered > 0)
        out << "  the player with " << playlist << " printed at the end:\n" << player.tail() << "\n";
    return figures;
}

// `program` given `files`: its CPU over the first 10 s, in cores; -1 when
// it did not run that long. The player is waited for on the bus as well, so
// that one that never came up does not pass for an idle one.
double runFiles(const QString &busAddress, const QString &program, const QStringList &arguments,
                bool askBus, QTextStream &out)
{
    Run run(busAddress, program, arguments);
    if (!run.isRunning())
        return -1;
    const double before = cpuSeconds(run.pid());
    const qint64 from = run.elapsed();
    bool answered = !askBus;
    while (run.isRunning() && run.elapsed() - from < cpuWindowMs) {
        if (!answered)
            answered = ask() >= 0;
        QThread::msleep(20);
    }
    const double after = cpuSeconds(run.pid());
    const double seconds = double(run.elapsed() - from) / 1000.0;
    const bool ran = run.isRunning() && answered && before >= 0 && after >= 0 && seconds > 0;
    run.close();
    if (!ran) {
        out << "  " << program << " did not run 10 s:\n" << run.tail() << "\n";
        return -1;
    }
    return (after - before) / seconds;
}

QString playlistFile(const QString &folder, const QString &sound, int entries)
{
    const QString path = QDir(folder).filePath(QStringLiteral("list-%1.m3u").arg(entries));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text("#EXTM3U\n");
    const QByteArray name = QFile::encodeName(sound);
    for (int index = 0; index < entries; ++index)
        text += "#EXTINF:3,Entry " + QByteArray::number(index) + "\n" + name + "\n";
    return file.write(text) == text.size() ? path : QString();
}

// `count` hard links to `sound` in a folder of their own: many names for
// one file, costing no room.
QStringList links(const QString &sound, int count, const QString &folder)
{
    QDir().mkpath(folder);
    QStringList names;
    for (int index = 0; index < count; ++index) {
        const QString name = QDir(folder).filePath(QStringLiteral("%1.wav").arg(index, 4, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(sound).constData(), QFile::encodeName(name).constData()) == 0)
            names.append(name);
    }
    return names;
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 0) + QStringLiteral(" ms");
}

QString cores(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 3) + QStringLiteral(" cores");
}

QString ratio(double value, double baseline)
{
    return value < 0 || baseline <= 0 ? QStringLiteral("-") : QString::number(value / baseline, 'f', 2) + QLatin1Char('x');
}

// The GUI thread's time of one operation on the item, microseconds: the
// median of `modelRepeats`, each with the events it posts run.
template<typename Operation>
double medianMicroseconds(Operation operation)
{
    QVector<double> times;
    for (int repeat = 0; repeat < modelRepeats; ++repeat) {
        QElapsedTimer timer;
        timer.start();
        operation(repeat);
        QCoreApplication::processEvents();
        times.append(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

struct ModelFigures
{
    double moveUs = -1;
    double titleUs = -1;
    double currentUs = -1;
    double titlesUs = -1;
};

// The item with `count` entries of `sound`, joined as the window joins them.
ModelFigures measureModel(const QString &sound, int count, QTextStream &out)
{
    ModelFigures figures;
    Korvo::MediaPlayer player;
    player.setMuted(true);
    Korvo::PlaylistModel *model = player.playlistModel();
    const QString url = QUrl::fromLocalFile(sound).toString();
    for (int index = 0; index < count; ++index)
        player.appendMedia(url);
    QElapsedTimer joining;
    joining.start();
    while (model->count() < count && joining.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (model->count() < count) {
        out << "  only " << model->count() << " of " << count << " entries joined\n";
        return figures;
    }
    Korvo::MediaPlayerPrivate *d = Korvo::MediaPlayerPrivate::get(&player);
    const int middle = count / 2;

    // A drag by a few places in the middle of the list, there and back.
    figures.moveUs = medianMicroseconds([&](int repeat) {
        if (repeat % 2 == 0)
            player.moveMedia(middle, middle + 5);
        else
            player.moveMedia(middle + 5, middle);
    });
    // An entry's reading ends with a new title, as the engine tells it.
    figures.titleUs = medianMicroseconds([&](int repeat) {
        const VLC::Media media = d->engineList()->itemAtIndex(middle + repeat % 7);
        libvlc_media_set_meta(media.get(), libvlc_meta_Title, QByteArray::number(repeat).constData());
        model->entryRead(media);
    });
    // The user chooses another entry, back and forth.
    figures.currentUs = medianMicroseconds([&](int repeat) { player.play(repeat % 2 == 0 ? middle + 1 : middle - 1); });
    // For comparison: the whole list of titles, which a view bound to it
    // reads again on each announcement of the playlist.
    figures.titlesUs = medianMicroseconds([&](int) { (void)player.playlist(); });
    player.stop();
    return figures;
}

void runModelFigures(const QString &sound, QTextStream &out)
{
    out << "media item in this process, playlists of " << modelSmallCount << " and " << modelBigCount
        << " entries (GUI thread, median of " << modelRepeats << "):\n";
    out.flush();
    const ModelFigures small = measureModel(sound, modelSmallCount, out);
    const ModelFigures big = measureModel(sound, modelBigCount, out);
    const auto us = [](double value) {
        return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 1) + QStringLiteral(" us");
    };
    const auto line = [&out](const QString &figure, const QString &few, const QString &many, const QString &times) {
        out << "  " << figure.leftJustified(44) << few.leftJustified(12) << many.leftJustified(12) << times << "\n";
    };
    line(QStringLiteral("figure"), QString::number(modelSmallCount), QString::number(modelBigCount),
         QStringLiteral("ratio"));
    line(QStringLiteral("move of one entry by 5 places"), us(small.moveUs), us(big.moveUs), ratio(big.moveUs, small.moveUs));
    line(QStringLiteral("title read of one entry"), us(small.titleUs), us(big.titleUs), ratio(big.titleUs, small.titleUs));
    line(QStringLiteral("playing entry changed (play(index))"), us(small.currentUs), us(big.currentUs),
         ratio(big.currentUs, small.currentUs));
    line(QStringLiteral("whole title list read (playlist), reference"), us(small.titlesUs), us(big.titlesUs),
         ratio(big.titlesUs, small.titlesUs));
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    // The media item is a Qt Quick item.
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);

    const QString sound = TestMedia::ensure(
        QStringLiteral("playlist-tone-3s.wav"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=44100:duration=3"), QStringLiteral("-ac"),
         QStringLiteral("2")});
    if (sound.isEmpty()) {
        out << "could not make the sound\n";
        return 1;
    }
    runModelFigures(sound, out);
    if (application.arguments().contains(QStringLiteral("--model")))
        return 0;
    // Short names, so that the command lines stay short.
    QTemporaryDir media(QStringLiteral("/tmp/bp-XXXXXX"));
    const QString smallList = playlistFile(media.path(), sound, smallCount);
    const QString bigList = playlistFile(media.path(), sound, bigPlaylistCount);
    const QStringList fewFiles = links(sound, smallCount, media.filePath(QStringLiteral("few")));
    const QStringList manyFiles = links(sound, manyFilesCount, media.filePath(QStringLiteral("many")));
    if (smallList.isEmpty() || bigList.isEmpty() || fewFiles.size() != smallCount
        || manyFiles.size() != manyFilesCount) {
        out << "could not make the playlists and links in " << media.path() << "\n";
        return 1;
    }

    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!bus.waitForStarted() || !bus.waitForReadyRead(20000)) {
        out << "could not start a session bus\n";
        return 1;
    }
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    if (!QDBusConnection::connectToBus(address, probe).isConnected()) {
        out << "could not reach the session bus at " << address << "\n";
        return 1;
    }
    out << "entries: the 3 s WAV " << sound << "; playlist files of " << smallCount << " and "
        << bigPlaylistCount << " #EXTINF entries, " << smallCount << " and " << manyFilesCount
        << " hard links to it on the command line\n";
    out.flush();

    out << "player, playlist of " << smallCount << ":\n";
    out.flush();
    const PlaylistFigures small = runPlaylist(address, smallList, out);
    out << "  media controls " << ms(small.answersMs) << ", window " << ms(small.windowMs) << ", slowest of "
        << small.asked << " answers " << ms(small.slowestMs) << " (" << small.unanswered << " unanswered), close "
        << ms(small.closeMs) << "\n";
    out << "player, playlist of " << bigPlaylistCount << ":\n";
    out.flush();
    const PlaylistFigures big = runPlaylist(address, bigList, out);
    out << "  media controls " << ms(big.answersMs) << ", window " << ms(big.windowMs) << ", slowest of "
        << big.asked << " answers " << ms(big.slowestMs) << " (" << big.unanswered << " unanswered), close "
        << ms(big.closeMs) << "\n";
    out.flush();

    const QString player = QStringLiteral(ORVELLA_PLAYER_PATH);
    const double fewCpu = runFiles(address, player, fewFiles, true, out);
    out << "player, " << smallCount << " files: " << cores(fewCpu) << " over the first 10 s\n";
    out.flush();
    const double manyCpu = runFiles(address, player, manyFiles, true, out);
    out << "player, " << manyFilesCount << " files: " << cores(manyCpu) << " over the first 10 s\n";
    out.flush();

    // The reference: mpv with no picture and no sound, the same files.
    const QStringList mpv{QStringLiteral("--no-config"), QStringLiteral("--vo=null"), QStringLiteral("--ao=null")};
    const bool haveMpv = !QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty();
    double mpvFewCpu = -1, mpvManyCpu = -1;
    if (haveMpv) {
        mpvFewCpu = runFiles(address, QStringLiteral("mpv"), mpv + fewFiles, false, out);
        mpvManyCpu = runFiles(address, QStringLiteral("mpv"), mpv + manyFiles, false, out);
        out << "mpv --no-config --vo=null --ao=null: " << cores(mpvFewCpu) << " with " << smallCount << " files, "
            << cores(mpvManyCpu) << " with " << manyFilesCount << "\n";
    } else {
        out << "mpv is not installed: no reference\n";
    }
    bus.kill();
    bus.waitForFinished();

    // The table: the figure with ten entries, with many, their ratio and
    // the target (on the ratio for the CPU, on the big figure itself for
    // the answers and the close).
    struct Row
    {
        QString figure, few, many, ratio, target, verdict;
    };
    const auto verdict = [](bool measured, bool met) {
        return !measured ? QStringLiteral("not measured") : met ? QStringLiteral("met") : QStringLiteral("MISSED");
    };
    const QList<Row> rows{
        {QStringLiteral("time to media controls (playlist)"), ms(small.answersMs), ms(big.answersMs),
         ratio(big.answersMs, small.answersMs), QStringLiteral("-"), QString()},
        {QStringLiteral("time to window mapped (playlist)"), ms(small.windowMs), ms(big.windowMs),
         ratio(big.windowMs, small.windowMs), QStringLiteral("-"), QString()},
        {QStringLiteral("slowest answer, first 30 s (playlist)"), ms(small.slowestMs), ms(big.slowestMs),
         ratio(big.slowestMs, std::max<qint64>(1, small.slowestMs)), QStringLiteral("big <= 500 ms"),
         verdict(big.slowestMs >= 0 && small.slowestMs >= 0, big.slowestMs >= 0 && big.slowestMs <= latencyTargetMs)},
        {QStringLiteral("CPU, first 10 s (files)"), cores(fewCpu), cores(manyCpu), ratio(manyCpu, fewCpu),
         QStringLiteral("ratio <= 2.00"),
         verdict(fewCpu > 0 && manyCpu >= 0, fewCpu > 0 && manyCpu / fewCpu <= cpuRatioTarget)},
        {QStringLiteral("time to close, SIGTERM (playlist)"), ms(small.closeMs), ms(big.closeMs),
         ratio(big.closeMs, std::max<qint64>(1, small.closeMs)), QStringLiteral("big <= 3000 ms"),
         verdict(big.closeMs >= 0 && small.closeMs >= 0, big.closeMs >= 0 && big.closeMs <= closeTargetMs)},
        {QStringLiteral("mpv CPU, first 10 s (files), reference"), cores(mpvFewCpu), cores(mpvManyCpu),
         ratio(mpvManyCpu, mpvFewCpu), QStringLiteral("-"), QString()},
    };
    const int widths[] = {40, 14, 14, 8, 16};
    const auto line = [&](const QStringList &cells) {
        QString text;
        for (int column = 0; column < cells.size(); ++column)
            text += column < 5 ? cells.at(column).leftJustified(widths[column]) + QLatin1Char(' ') : cells.at(column);
        out << text.trimmed() << "\n";
    };
    out << "\n";
    line({QStringLiteral("figure"), QStringLiteral("10 entries"),
          QStringLiteral("%1 | %2").arg(bigPlaylistCount).arg(manyFilesCount), QStringLiteral("ratio"),
          QStringLiteral("target"), QString()});
    for (const Row &row : rows)
        line({row.figure, row.few, row.many, row.ratio, row.target, row.verdict});
    if (mpvManyCpu > 0 && manyCpu >= 0)
        out << "player / mpv CPU with " << manyFilesCount << " files: " << ratio(manyCpu, mpvManyCpu) << "\n";
    out << "targets: CPU with " << manyFilesCount << " files at most " << QString::number(cpuRatioTarget, 'f', 0)
        << "x that with " << smallCount << "; slowest answer with " << bigPlaylistCount << " entries at most "
        << latencyTargetMs / 1000 << " s; close with " << bigPlaylistCount << " entries at most "
        << closeTargetMs / 1000 << " s\n";

    const bool measured = small.answersMs >= 0 && big.answersMs >= 0 && small.windowMs >= 0
                          && big.windowMs >= 0 && small.slowestMs >= 0 && big.slowestMs >= 0
                          && small.closeMs >= 0 && big.closeMs >= 0 && fewCpu > 0 && manyCpu >= 0
                          && (!haveMpv || (mpvFewCpu >= 0 && mpvManyCpu >= 0));
    if (!measured) {
        out << "a side did not report\n";
        return 1;
    }
    return 0;
}
