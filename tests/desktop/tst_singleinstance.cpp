/*
 * Tests how a start of the player finds a running window over a local socket and hands its files
 * to it, and when it must refuse to. In the hand-over tests a SingleInstance in this process is
 * the window, and a player process, a plain socket or a second SingleInstance is the later start;
 * systemFilesAreRefused() and hijack() run the player as the window too. Requests are a JSON array
 * of URLs ended by a newline, answered with "ok" and a newline, and reported through
 * filesReceived. Since the in-process window answers from the test's own event loop, waits on it
 * must keep events running, which is why the QTRY macros are used throughout. initTestCase() fills
 * the folder of names that later tests pass on the command line.
 */
#include "singleinstance.h"
#include "processguard.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using Korvo::SingleInstance;

namespace {

// The user that plants sockets: nobody.
const uid_t otherUser = 65534;
const gid_t otherGroup = 65534;
// Has to match the file name the player itself uses in its runtime folder: systemFilesAreRefused()
// waits for a player to create it, and hijack() plants a socket where a player would look.
const char socketName[] = "orvellaplayer.instance";

// The spelling in which the window is expected to report a local file. Full encoding keeps '#',
// '?' and '%' part of the path: "a:b #?%" becomes "a:b%20%23%3F%25".
QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A socket that another user listens on, in a child process: everything it
// is sent comes back through a pipe.
class PlantedSocket
{
public:
    // `bindAsOther`: the other user makes the socket file too; otherwise
    // this user makes it and the other user listens on it.
    bool plant(const QString &path, bool bindAsOther)
    {
        int report[2];
        if (::pipe(report) != 0)
            return false;
        // Encoded before the fork because this allocates memory, which the child must not do.
        const QByteArray encoded = QFile::encodeName(path);
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            // Only system calls from here on.
            ::close(report[0]);
            // The order matters: groups, then group, then user, because once the user is changed
            // the process may no longer change the other two. Setting the real, effective and
            // saved ids together leaves no way back. It takes root; without it the child exits and
            // plant() returns false.
            const auto becomeOther = [] {
                return ::setgroups(0, nullptr) == 0 && ::setresgid(otherGroup, otherGroup, otherGroup) == 0
                       && ::setresuid(otherUser, otherUser, otherUser) == 0;
            };
            const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            // The zeroed address and the copy of at most one byte less than the field keep the
            // path terminated.
            address.sun_family = AF_UNIX;
            ::strncpy(address.sun_path, encoded.constData(), sizeof address.sun_path - 1);
            if (bindAsOther && !becomeOther())
                ::_exit(1);
            // The socket file belongs to whoever is the user at this moment, so bindAsOther
            // decides on which side of the bind the user changes. The chmod after it lets either
            // user connect, whoever owns the file.
            if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ::_exit(2);
            ::chmod(encoded.constData(), 0777);
            if (!bindAsOther && !becomeOther())
                ::_exit(3);
            // Linux reports to a connecting peer the credentials held when listen() was called.
            // With bindAsOther false the file is therefore this user's while the peer is still
            // seen as the other user.
            if (::listen(listener, 16) != 0)
                ::_exit(4);
            // Sent only once the socket listens, so a plant() that returned true means a
            // connection will be accepted from then on.
            if (::write(report[1], "R", 1) != 1)
                ::_exit(5);
            for (;;) {
                const int connection = ::accept(listener, nullptr, nullptr);
                if (connection < 0)
                    continue;
                char buffer[4096];
                ssize_t received;
                // Passes on the bytes as they come and answers "ok" to a chunk that holds a
                // newline, as a real window would, so that a start that handed over its files here
                // would believe it had succeeded.
                while ((received = ::read(connection, buffer, sizeof buffer)) > 0) {
                    if (::write(report[1], buffer, size_t(received)) < 0)
                        break;
                    if (::memchr(buffer, '\n', size_t(received)) && ::write(connection, "ok\n", 3) < 0)
                        break;
                }
                ::close(connection);
            }
        }
        ::close(report[1]);
        // With the parent's copy of the write end closed, a child that exits early leaves the pipe
        // without a writer: the read below then returns 0 instead of blocking, and plant() returns
        // false.
        m_report = report[0];
        char ready = 0;
        return ::read(m_report, &ready, 1) == 1 && ready == 'R';
    }

    // What it was sent so far.
    QByteArray received()
    {
        ::fcntl(m_report, F_SETFL, ::fcntl(m_report, F_GETFL) | O_NONBLOCK);
        // Reading ends when the pipe is empty, since it no longer blocks. What is returned is used
        // up, so a second call gives only what came in between; the "R" was already taken by
        // plant().
        QByteArray data;
        char buffer[4096];
        ssize_t count;
        while ((count = ::read(m_report, buffer, sizeof buffer)) > 0)
            data.append(buffer, int(count));
        return data;
    }

    // The child loops until it is killed. Waiting for it makes sure its listener is closed on
    // return, but the socket file stays behind, which liveSocketIsKept() uses as the stale socket
    // of a window that is gone.
    ~PlantedSocket()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_report >= 0)
            ::close(m_report);
    }

private:
    // Both stay -1 until plant() sets them, so the destructor has nothing to do for an object that
    // never planted. Call plant() once per object: a second call would overwrite the first child's
    // pid.
    pid_t m_pid = -1;
    int m_report = -1;
};

// A later start that writes `request` as it is, on a thread of its own with
// blocking calls, so that the window's event loop only ever serves the window.
class RawRequest
{
public:
    RawRequest(const QString &path, const QByteArray &request)
        : m_thread(QThread::create([this, path, request] { run(path, request); }))
    {
        // Started here and not in the initialiser list: m_written and m_answer are declared after
        // m_thread, so they are initialised only by now, and run() uses both.
        m_thread->start();
    }
    // run() writes to members of this object, so it must have ended before they go. The 30 second
    // limits on its sends and receives keep a silent window from blocking this forever.
    ~RawRequest() { m_thread->wait(); }

    // Nothing locks the two results below, so read them only after this has returned true.
    bool isFinished() const { return m_thread->isFinished(); }
    // How much of the request the window took before it answered or closed,
    // and its answer.
    qint64 written() const { return m_written; }
    QByteArray answer() const { return m_answer; }

private:
    // Sends the whole request, then reads until the window closes the connection, so a finished
    // request also means the window has hung up or a timeout has passed. If the connection fails,
    // written() stays 0 and answer() empty.
    void run(const QString &path, const QByteArray &request)
    {
        const int connection = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
        const timeval timeout = {30, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        if (::connect(connection, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            while (m_written < request.size()) {
                // Pieces of at most 64 KiB make m_written show how far the window got before it
                // refused. MSG_NOSIGNAL turns a closed connection into an error return; otherwise
                // SIGPIPE would end the whole test process.
                const ssize_t sent = ::send(connection, request.constData() + m_written,
                                            size_t(qMin<qint64>(request.size() - m_written, 65536)), MSG_NOSIGNAL);
                if (sent <= 0)
                    break;
                m_written += sent;
            }
            char buffer[64];
            ssize_t received;
            while ((received = ::recv(connection, buffer, sizeof buffer, 0)) > 0)
                m_answer.append(buffer, int(received));
        }
        ::close(connection);
    }

    QScopedPointer<QThread> m_thread;
    qint64 m_written = 0;
    QByteArray m_answer;
};

// A private folder as the runtime folder is.
bool makePrivate(const QTemporaryDir &folder)
{
    // Sets exactly mode 0700, so that the tests do not depend on how the folder was created.
    return folder.isValid()
           && QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A window that listens in a runtime folder of its own, and what it was
// handed.
struct ListeningWindow
{
    // Starts without files of its own. False means that either the folder could not be made
    // private or the instance did not become the listening one.
    bool start() { return makePrivate(runtime) && instance.start({}) == SingleInstance::Primary; }

    // The order of the members matters: name is built from runtime, instance from name and
    // received from instance. They are destroyed in reverse, so the folder is removed only after
    // the instance has let go of its socket.
    QTemporaryDir runtime;
    const QString name = runtime.path() + QLatin1Char('/') + QLatin1String(socketName);
    SingleInstance instance{name, nullptr};
    QSignalSpy received{&instance, &SingleInstance::filesReceived};
};

} // namespace

class tst_SingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void handOver_data();
    void handOver();
    void liveSocketIsKept();
    void replacedSocketSurvives_data();
    void replacedSocketSurvives();
    void slowRequests();
    void requestLimit_data();
    void requestLimit();
    void tooManyFilesStayHere();
    void oneRequestPerConnection_data();
    void oneRequestPerConnection();
    void systemFilesAreRefused();
    void hijack_data();
    void hijack();

private:
    // An empty runtime means that the player is to see no runtime folder at all.
    QProcessEnvironment environment(const QString &runtime, const QString &temporary) const;

    // Also the working directory of most later starts, so that the bare names in m_names resolve
    // to files in it.
    QTemporaryDir m_files;
    QStringList m_names;
};

void tst_SingleInstance::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(PLAYER_PATH)));
    QVERIFY(m_files.isValid());
    QVERIFY(!TestMedia::tone().isEmpty());
    // A thousand files whose names a URL or a shell would take apart.
    for (int index = 0; index < 1000; ++index) {
        // Index 7 gives a name that starts with "0007 a:b #?%": the four digits keep the names
        // distinct and of equal length.
        const QString name = QStringLiteral("%1 a:b #?% caf\u00e9 $`x`.ogg").arg(index, 4, 10, QLatin1Char('0'));
        // Symbolic links to one short recording, so a thousand files need no copies. The tests
        // expect the URL of the link, not of what it points to.
        QVERIFY(QFile::link(TestMedia::tone(), m_files.filePath(name)));
        m_names.append(name);
    }
}

QProcessEnvironment tst_SingleInstance::environment(const QString &runtime, const QString &temporary) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed, not set to an empty value, so that the player goes the way of a session that has
    // none.
    if (runtime.isEmpty())
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    // No media controls: nothing here needs a session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    // Home and configuration lie in the test's own folder, to keep the settings of whoever runs
    // the tests out of it.
    environment.insert(QStringLiteral("HOME"), temporary);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), temporary + QStringLiteral("/config"));
    return environment;
}

void tst_SingleInstance::handOver_data()
{
    // The command line of the later start, and the URLs the window must report for it, in the same
    // order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("sources");

    QStringList all;
    QStringList urls;
    for (const QString &name : m_names) {
        all.append(name);
        urls.append(fileUrl(m_files.filePath(name)));
    }
    QTest::newRow("a thousand files") << all << urls;
    // The option is not passed on, the name is resolved against the working directory, and the
    // space in the location becomes %20. After "--" a leading dash belongs to a file name, and a
    // file that does not exist is still handed over.
    QTest::newRow("options, a location and a missing file")
        << QStringList{QStringLiteral("-x"), m_names.at(3), QStringLiteral("http://127.0.0.1:9/a b.ts"),
                       QStringLiteral("--"), QStringLiteral("-missing.ogg")}
        << QStringList{urls.at(3), QStringLiteral("http://127.0.0.1:9/a%20b.ts"),
                       fileUrl(m_files.filePath(QStringLiteral("-missing.ogg")))};
    QTest::newRow("single file") << QStringList{QStringLiteral("-f"), m_names.at(7)} << QStringList{urls.at(7)};
    // The running window reads the folder: what goes over is the folder.
    QTest::newRow("folder") << QStringList{QStringLiteral(".")} << QStringList{fileUrl(m_files.path())};
    // An empty list is still a request: handOver() expects one signal, with no files in it.
    QTest::newRow("nothing: only raise") << QStringList() << QStringList();
}

void tst_SingleInstance::handOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, sources);

    // This process is the running window; the player is the later start.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SingleInstance window(runtime.path() + QLatin1Char('/') + QLatin1String(socketName), nullptr);
    QCOMPARE(window.start({}), SingleInstance::Primary);
    QSignalSpy received(&window, &SingleInstance::filesReceived);

    QProcess later;
    const ProcessGuard laterGuard(later);
    later.setProcessEnvironment(environment(runtime.path(), runtime.path()));
    later.setWorkingDirectory(m_files.path());
    QElapsedTimer clock;
    clock.start();
    later.start(QStringLiteral(PLAYER_PATH), arguments);
    // This blocks the thread that the window lives on, which is harmless until the player runs.
    // Waiting for its end in the same way would hold up the very answer it is waiting for, hence
    // the QTRY loop below.
    QVERIFY(later.waitForStarted(10000));
    // The answer comes from this event loop, at once.
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 30000);
    qInfo("%d arguments handed over in %lld ms", arguments.size(), clock.elapsed());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(later.exitStatus(), QProcess::NormalExit);
    QCOMPARE(later.exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
    // The first argument of the first signal.
    QCOMPARE(received.constFirst().constFirst().toStringList(), sources);
}

void tst_SingleInstance::liveSocketIsKept()
{
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString name = runtime.path() + QLatin1Char('/') + QLatin1String(socketName);

    // A window that is gone left its socket behind: the next one replaces it.
    {
        // With false the socket file belongs to this user, as that of an earlier window would. The
        // end of the block kills the listener and leaves the file.
        PlantedSocket stale;
        QVERIFY(stale.plant(name, false));
    }
    QVERIFY(QFileInfo::exists(name));
    SingleInstance first(name, nullptr);
    QCOMPARE(first.start({}), SingleInstance::Primary);

    // A start that cannot hand over to a window that listens never takes
    // its socket away: the files still reach the first window.
    SingleInstance second(name, nullptr);
    // Calls listen() directly, without trying to hand over first, to show that the name is refused
    // while the first window listens on it.
    QVERIFY(!second.listen());
    QSignalSpy received(&first, &SingleInstance::filesReceived);
    QProcess later;
    const ProcessGuard laterGuard(later);
    later.setProcessEnvironment(environment(runtime.path(), runtime.path()));
    later.setWorkingDirectory(m_files.path());
    later.start(QStringLiteral(PLAYER_PATH), {m_names.at(1), m_names.at(2)});
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 30000);
    QCOMPARE(later.exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.constFirst().constFirst().toStringList(),
             (QStringList{fileUrl(m_files.filePath(m_names.at(1))), fileUrl(m_files.filePath(m_names.at(2)))}));
}

void tst_SingleInstance::replacedSocketSurvives_data()
{
    // Whether another window has put its socket under the same name by the time the first one
    // goes.
    QTest::addColumn<bool>("replaced");

    QTest::newRow("still its own") << false;
    QTest::newRow("replaced by another window's") << true;
}

void tst_SingleInstance::replacedSocketSurvives()
{
    QFETCH(bool, replaced);

    QTemporaryDir runtime;
    QVERIFY(makePrivate(runtime));
    const QString name = runtime.path() + QLatin1Char('/') + QLatin1String(socketName);
    // Held by pointer so that the test can choose the moment at which the window goes.
    auto first = std::make_unique<SingleInstance>(name, nullptr);
    QCOMPARE(first->start({}), SingleInstance::Primary);
    // Published under the shared name alone.
    QCOMPARE(QDir(runtime.path()).entryList(QDir::System | QDir::Files | QDir::Hidden), QStringList{QLatin1String(socketName)});

    // Its socket taken away (a cleaner, a user), the next start listens in
    // its place.
    std::unique_ptr<SingleInstance> second;
    if (replaced) {
        // Removes only the name: the first window goes on listening on a socket without one, and
        // when it is destroyed it must notice that the file now there is not its own.
        QVERIFY(QFile::remove(name));
        second = std::make_unique<SingleInstance>(name, nullptr);
        QCOMPARE(second->start({}), SingleInstance::Primary);
    }
    first.reset();
    // One check for both rows: a window removes its own socket file when it goes, and leaves a
    // file that has replaced it.
    QCOMPARE(QFileInfo::exists(name), replaced);
    if (!replaced)
        return;

    // The window that listens now is still reached.
    QSignalSpy received(second.get(), &SingleInstance::filesReceived);
    QProcess later;
    const ProcessGuard laterGuard(later);
    later.setProcessEnvironment(environment(runtime.path(), runtime.path()));
    later.setWorkingDirectory(m_files.path());
    later.start(QStringLiteral(PLAYER_PATH), {m_names.at(5)});
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 30000);
    QCOMPARE(later.exitCode(), 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.constFirst().constFirst().toStringList(), QStringList{fileUrl(m_files.filePath(m_names.at(5)))});
}

void tst_SingleInstance::slowRequests()
{
    ListeningWindow window;
    QVERIFY(window.start());
    const QString &name = window.name;
    QSignalSpy &received = window.received;

    // One connection says nothing, one stops halfway, one takes its time
    // but ends within the limit.
    QLocalSocket silent;
    QLocalSocket halfway;
    QLocalSocket slow;
    // Started before the sockets connect, so a connection that is kept for the full limit cannot
    // look shorter on this clock.
    QElapsedTimer clock;
    clock.start();
    for (QLocalSocket *socket : {&silent, &halfway, &slow}) {
        socket->connectToServer(name);
        QVERIFY(socket->waitForConnected(5000));
    }
    halfway.write("[\"file:///half");
    slow.write("[\"file:///slow");
    QTimer::singleShot(SingleInstance::requestTimeout / 2, &slow, [&slow] { slow.write(".ogg\"]\n"); });

    // Meanwhile the window answers others at once.
    RawRequest prompt(name, "[\"file:///prompt.ogg\"]\n");
    QTRY_VERIFY(prompt.isFinished());
    QCOMPARE(prompt.answer(), QByteArray("ok\n"));
    // It comes first although the slow connection was made earlier: requests are taken as they
    // complete, not as they connect.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.constLast().constFirst().toStringList(), QStringList{QStringLiteral("file:///prompt.ogg")});

    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, SingleInstance::requestTimeout);
    QCOMPARE(received.constLast().constFirst().toStringList(), QStringList{QStringLiteral("file:///slow.ogg")});
    // readAll() empties the socket and the macro evaluates its expression repeatedly, so the
    // pieces are collected here.
    QByteArray answer;
    QTRY_COMPARE(answer += slow.readAll(), QByteArray("ok\n"));

    QTRY_VERIFY_WITH_TIMEOUT(silent.state() == QLocalSocket::UnconnectedState
                                 && halfway.state() == QLocalSocket::UnconnectedState,
                             SingleInstance::requestTimeout + 10000);
    qInfo("Closed after %lld ms", clock.elapsed());
    // Not before their time.
    QVERIFY2(clock.elapsed() >= SingleInstance::requestTimeout, QByteArray::number(clock.elapsed()));
    // The two connections that were closed without a full request have added no signal.
    QCOMPARE(received.count(), 2);
}

void tst_SingleInstance::requestLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("taken");

    // Sizes count the whole request with its newline, and the limit itself is still allowed.
    QTest::newRow("at the limit") << SingleInstance::maximumRequest << true;
    QTest::newRow("a byte over") << SingleInstance::maximumRequest + 1 << false;
    QTest::newRow("64 MiB") << qint64(64) * 1024 * 1024 << false;
}

void tst_SingleInstance::requestLimit()
{
    QFETCH(qint64, size);
    QFETCH(bool, taken);

    ListeningWindow window;
    QVERIFY(window.start());
    const QString &name = window.name;
    QSignalSpy &received = window.received;

    // One file whose name fills the request, newline and all.
    const QByteArray head = "[\"file:///";
    const QByteArray tail = "\"]\n";
    // The head is 10 bytes and the tail 3, so at the limit of 1048576 the name is filled up with
    // 1048563 letters.
    const QByteArray request = head + QByteArray(int(size - head.size() - tail.size()), 'a') + tail;
    QCOMPARE(qint64(request.size()), size);
    // This also demands the warning: the test fails if an announced message does not come.
    if (!taken)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^A later start sent more than 1048576 bytes: refused$")));

    RawRequest later(name, request);
    QTRY_VERIFY_WITH_TIMEOUT(later.isFinished(), 30000);
    if (taken) {
        QCOMPARE(later.answer(), QByteArray("ok\n"));
        QTRY_COMPARE(received.count(), 1);
        // The URL is the request without the two characters before it and the three after it:
        // 1048571 of 1048576.
        QCOMPARE(received.constFirst().constFirst().toStringList().value(0).size(), int(size) - 5);
        return;
    }
    QCOMPARE(later.answer(), QByteArray());
    // Refused once the limit is passed, not once the window has held it all:
    // what it took beyond the limit is what the system buffers for a socket.
    qInfo("%lld bytes of %lld taken before the refusal", later.written(), size);
    // The bound tells something for the 64 MiB row only; a request one byte over the limit stays
    // below it even when taken whole.
    QVERIFY2(later.written() < 3 * SingleInstance::maximumRequest, QByteArray::number(later.written()));
    // A signal that should not come cannot be waited for, so the event loop gets a moment in which
    // a late one would show.
    QTest::qWait(100);
    QCOMPARE(received.count(), 0);

    // And the next start is answered as ever.
    RawRequest next(name, "[]\n");
    // An empty array is a full request too, answered and reported like any other.
    QTRY_VERIFY(next.isFinished());
    QCOMPARE(next.answer(), QByteArray("ok\n"));
    QTRY_COMPARE(received.count(), 1);
}

void tst_SingleInstance::tooManyFilesStayHere()
{
    ListeningWindow window;
    QVERIFY(window.start());
    const QString &name = window.name;
    QSignalSpy &received = window.received;

    // More than a request may hold: the later start opens them itself, and
    // does not take the name either.
    QStringList files;
    // Counts 100 bytes per file, which is less than one takes: 8 for the scheme, 90 letters, at
    // least one digit, two quotes and a comma make 102 or more. The loop stops at 10486 files, so
    // the list is surely over the limit.
    while (files.size() * 100 < SingleInstance::maximumRequest)
        files.append(QStringLiteral("file:///%1").arg(QString(90, QLatin1Char('x'))) + QString::number(files.size()));
    SingleInstance later(name, nullptr);
    QCOMPARE(later.handOver(files), SingleInstance::TooLarge);
    // Alone is neither Primary nor a hand-over: this start goes on with its own files and does not
    // listen.
    QCOMPARE(later.start(files), SingleInstance::Alone);
    QTest::qWait(100);
    QCOMPARE(received.count(), 0);
    QVERIFY(QFileInfo::exists(name));
}

void tst_SingleInstance::oneRequestPerConnection_data()
{
    QTest::addColumn<bool>("afterTheAnswer");

    QTest::newRow("both at once") << false;
    QTest::newRow("the second after the answer") << true;
}

void tst_SingleInstance::oneRequestPerConnection()
{
    QFETCH(bool, afterTheAnswer);

    ListeningWindow window;
    QVERIFY(window.start());
    QSignalSpy &received = window.received;
    const QByteArray first = "[\"file:///first.ogg\"]\n";
    const QByteArray second = "[\"file:///second.ogg\"]\n";

    QByteArray answer;
    if (!afterTheAnswer) {
        // Announced before the request is sent, since the warning may come as soon as events run.
        // Both requests then go out in a single buffer.
        QTest::ignoreMessage(QtWarningMsg, "A later start sent more than one request on a connection: refused");
        RawRequest later(window.name, first + second);
        QTRY_VERIFY(later.isFinished());
        answer = later.answer();
        // The first is answered and taken, the second refused.
        QCOMPARE(answer, QByteArray("ok\nrefused\n"));
    } else {
        // RawRequest sends everything before it reads, so the pause for the answer needs a socket
        // driven from this event loop.
        QLocalSocket later;
        later.connectToServer(window.name);
        QVERIFY(later.waitForConnected(5000));
        later.write(first);
        QTRY_COMPARE(answer += later.readAll(), QByteArray("ok\n"));
        later.write(second);
        // Not read, nor answered "ok": the connection is over.
        QTRY_COMPARE(later.state(), QLocalSocket::UnconnectedState);
        // Takes what may have arrived together with the close, so that an answer to the second
        // request would not go unseen.
        answer += later.readAll();
        QCOMPARE(answer, QByteArray("ok\n"));
    }
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.constFirst().constFirst().toStringList(), QStringList{QStringLiteral("file:///first.ogg")});
    QTest::qWait(100);
    QCOMPARE(received.count(), 1);
}

void tst_SingleInstance::systemFilesAreRefused()
{
    // A window named a pseudo-file on its command line, and handed another
    // and a pipe by a later start: each is refused with the notice, and the
    // engine never opens the pipe.
    QTemporaryDir runtime;
    QVERIFY(makePrivate(runtime));
    // Named like a sound file, so that only the type of the file can give it away.
    const QString fifo = QDir(runtime.path()).filePath(QStringLiteral("pipe.ogg"));
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QString socket = runtime.path() + QLatin1Char('/') + QLatin1String(socketName);

    QProcess window;
    window.setProcessEnvironment(environment(runtime.path(), runtime.path()));
    // The notices are looked for in the player's whole output, whichever of the two channels
    // carries them.
    window.setProcessChannelMode(QProcess::MergedChannels);
    window.start(QStringLiteral(PLAYER_PATH), {QStringLiteral("/proc/self/mem")});
    QVERIFY(window.waitForStarted(10000));
    QByteArray output;
    // Output arrives in pieces and readAll() hands each over once, so it is gathered here; the
    // later check searches the same buffer.
    QTRY_VERIFY_WITH_TIMEOUT((output += window.readAll()).contains("unable to play /proc/self/mem: a system file"),
                             30000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 30000);

    // Not before the socket exists: without it this start would find no window and become one
    // itself.
    QProcess later;
    later.setProcessEnvironment(environment(runtime.path(), runtime.path()));
    later.start(QStringLiteral(PLAYER_PATH), {QStringLiteral("/proc/self/environ"), fifo});
    QVERIFY(later.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(later.state(), QProcess::NotRunning, 30000);
    QCOMPARE(later.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT((output += window.readAll()).contains("unable to play /proc/self/environ: a system file")
                                 && output.contains("unable to play " + QFile::encodeName(fifo) + ": not a regular file"),
                             30000);
    // Opening a pipe for writing without blocking fails with ENXIO while nobody has it open for
    // reading, so success would mean that the player holds it. errno is saved at once because
    // close() may change it.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    if (writer >= 0)
        ::close(writer);
    QVERIFY2(writer < 0 && error == ENXIO, "the pipe was opened");
    QCOMPARE(window.state(), QProcess::Running);
    window.terminate();
    QVERIFY(window.waitForFinished(15000));
}

void tst_SingleInstance::hijack_data()
{
    // The mode counts only where runtimeOwner is set, and plantedIn must name a folder that the
    // row creates.
    QTest::addColumn<QString>("runtimeOwner"); // "", "me" or "other"
    QTest::addColumn<int>("runtimeMode");
    QTest::addColumn<QString>("fallbackOwner"); // "", "me" or "other"
    QTest::addColumn<bool>("bindAsOther");
    QTest::addColumn<QString>("plantedIn"); // "runtime" or "fallback"

    QTest::newRow("another user's runtime folder") << "other" << 0700 << "" << true << "runtime";
    QTest::newRow("runtime folder open to all") << "me" << 0777 << "" << true << "runtime";
    QTest::newRow("no runtime folder, another user's fallback") << "" << 0 << "other" << true << "fallback";
    // Here the owner and mode of the folder are in order and the socket file is this user's own;
    // only the user of the listening process is wrong. The other user could not create a file in
    // this folder, so the bind has to be done as this user.
    QTest::newRow("another user listens in my folder") << "me" << 0700 << "" << false << "runtime";
}

void tst_SingleInstance::hijack()
{
    QFETCH(QString, runtimeOwner);
    QFETCH(int, runtimeMode);
    QFETCH(QString, fallbackOwner);
    QFETCH(bool, bindAsOther);
    QFETCH(QString, plantedIn);
    // Giving folders to another user and becoming that user both take root.
    if (::geteuid() != 0)
        QSKIP("needs root, to plant a socket as another user");

    // A temporary directory as /tmp is: open to all, sticky.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString temporary = root.path() + QStringLiteral("/tmp");
    QVERIFY(QDir().mkpath(temporary));
    QVERIFY(::chmod(QFile::encodeName(temporary).constData(), 01777) == 0);
    // QTemporaryDir makes a folder for its owner alone; the other user has to pass through it to
    // reach the folders below.
    QVERIFY(::chmod(QFile::encodeName(root.path()).constData(), 0755) == 0);

    QString runtime;
    if (!runtimeOwner.isEmpty()) {
        runtime = root.path() + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), mode_t(runtimeMode)) == 0);
        if (runtimeOwner == QLatin1String("other"))
            QVERIFY(::chown(QFile::encodeName(runtime).constData(), otherUser, otherGroup) == 0);
    }
    // The folder that the player falls back to without a runtime folder, named after the user's
    // number: for root it ends in "orvellaplayer-0".
    const QString fallback = temporary + QStringLiteral("/orvellaplayer-%1").arg(::geteuid());
    if (!fallbackOwner.isEmpty()) {
        QVERIFY(QDir().mkpath(fallback));
        QVERIFY(::chmod(QFile::encodeName(fallback).constData(), 0700) == 0);
        if (fallbackOwner == QLatin1String("other"))
            QVERIFY(::chown(QFile::encodeName(fallback).constData(), otherUser, otherGroup) == 0);
    }
    // Planted before the player starts, at the path where it will look for a running window.
    const QString planted = (plantedIn == QLatin1String("runtime") ? runtime : fallback)
                            + QLatin1Char('/') + QLatin1String(socketName);
    PlantedSocket socket;
    QVERIFY(socket.plant(planted, bindAsOther));

    QProcess player;
    const ProcessGuard playerGuard(player);
    player.setProcessEnvironment(environment(runtime, temporary));
    player.setWorkingDirectory(m_files.path());
    player.start(QStringLiteral(PLAYER_PATH), {m_names.at(0)});
    QVERIFY(player.waitForStarted(10000));
    // Its own window plays the file.
    QByteArray output;
    // Shows that the player went on to open the file itself instead of handing it over and ending.
    QTRY_VERIFY_WITH_TIMEOUT((output += player.readAllStandardOutput()).contains("media changed"), 30000);
    // Not a byte may have reached the other user, as even the file names are private.
    QCOMPARE(socket.received(), QByteArray());
    // The planted socket is someone else's: left where it is.
    QVERIFY(QFileInfo::exists(planted));
    QCOMPARE(player.state(), QProcess::Running);
    player.terminate();
    QVERIFY(player.waitForFinished(15000));
    QCOMPARE(player.exitCode(), 0);
}

// A core application is enough: the sockets and timers need an event loop, but this process shows
// no window of its own.
QTEST_GUILESS_MAIN(tst_SingleInstance)

#include "tst_singleinstance.moc"
