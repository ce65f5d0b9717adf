/*
 * Runs the program's own delegate inside the test process, takes the QML engine and its single
 * root object out of it, and lets a test evaluate code in that document, find its parts and send
 * it input. Log lines pass through collectMessage() into two lists under one mutex; messages(),
 * documentWarnings() and hits() read them and clearMessages() empties them, whichever document is
 * loaded. A successful load() has to come before the members that use the window or the root, and
 * unload() lets go of the delegate, engine and root together.
 */
#include "documentfixture.h"

#include "applicationdelegate.h"
#include "localnetworktypes.h"
#include "qmlmultimedia_plugin.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QRegularExpression>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtQml/QJSEngine>
#include <QtQml/QJSValue>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExpression>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <cstdio>

namespace {

// Qt calls a message handler on whichever thread logs, so the two lists below are touched only
// while this is held.
QMutex messageMutex;
// Gets each line after collectMessage() has stored it, so the usual output still appears. While it
// is null, collectMessage() writes to standard error itself.
QtMessageHandler previousHandler = nullptr;
QStringList loggedMessages;
QStringList loggedWarnings;

// Stores every line, and a second time as a warning about the document when it is above debug and
// info level and either names "qrc:/qml/" in its text or source file or reports a binding loop. A
// warning from elsewhere, without that path, lands in the first list alone.
void collectMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&messageMutex);
        loggedMessages.append(message);
        // The context carries no file name in builds that leave message contexts out, hence the
        // test for null.
        const QString file = QString::fromUtf8(context.file ? context.file : "");
        if (type != QtDebugMsg && type != QtInfoMsg
            && (message.contains(QLatin1String("qrc:/qml/"))
                || file.startsWith(QLatin1String("qrc:/qml/"))
                || message.contains(QLatin1String("Binding loop"))))
            loggedWarnings.append(message);
    }
    // Passed on after the lock is released: a handler that logs something itself would otherwise
    // wait for a mutex its own thread holds.
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        const QByteArray line = message.toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        std::fputc('\n', stderr);
    }
}

// Every object of the document under `root`. A loader's item that is not
// an item itself (a popup, a dialog) is not its loader's child: it is
// looked for inside the loader's item too.
QList<QObject *> partsOf(QObject *root)
{
    // The list grows while the loop walks it, so a loader inside a loaded popup gets its turn too;
    // that is why the loop counts by index. The contains() test keeps an item that was already
    // found as a child from being entered twice.
    QList<QObject *> parts = root->findChildren<QObject *>();
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts.at(i)->inherits("QQuickLoader"))
            continue;
        QObject *item = parts.at(i)->property("item").value<QObject *>();
        if (item && !parts.contains(item))
            parts << item << item->findChildren<QObject *>();
    }
    return parts;
}

} // namespace

DocumentFixture::DocumentFixture() = default;

DocumentFixture::~DocumentFixture()
{
    unload();
}

void DocumentFixture::initializeApplication()
{
    using Orvella::ApplicationDelegate;
    ApplicationDelegate::initializeCredentials();
    ApplicationDelegate::initializeDeclarativeControlsStyle();
    ApplicationDelegate::initializeDeclarativeControlsFallbackStyle();
    ApplicationDelegate::initializeEnvironmentVariables();
    ApplicationDelegate::initializeFontDatabase();
}

void DocumentFixture::installMessageHandler()
{
    // May be called more than once. If collectMessage() is already in place, the handler recorded
    // earlier is kept; recording collectMessage() as its own predecessor would make it call itself
    // without end.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    if (previous != collectMessage)
        previousHandler = previous;
}

void DocumentFixture::initializeMediaWindowTest(const QString &home)
{
    // The handler comes first so that lines from the start-up steps are collected as well, and the
    // environment is set before anything that may look up a settings or cache folder. With
    // "/tmp/t" as home, the settings go below "/tmp/t/.config".
    installMessageHandler();
    const QDir folder(home);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral(".config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral(".cache"))));
    initializeApplication();
    Korvo::Multimedia::initialize();
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

// Replaces whatever was loaded before. After a failure root() is null, and the delegate stays
// until the next load(), unload() or the destructor.
bool DocumentFixture::load()
{
    unload();
    m_delegate = new Orvella::ApplicationDelegate;
    if (!m_delegate->show())
        return false;
    // The engine is found as a child of the delegate. More than one root object counts as a
    // failure, since the rest of the class takes the first for the whole document.
    m_engine = m_delegate->findChild<QQmlApplicationEngine *>();
    if (!m_engine || m_engine->rootObjects().size() != 1)
        return false;
    m_root = m_engine->rootObjects().constFirst();
    return true;
}

bool DocumentFixture::loadShown(bool active)
{
    // A busy machine shows and activates windows late, not never.
    if (!load() || !QTest::qWaitForWindowExposed(window(), 20000))
        return false;
    if (!active)
        return true;
    window()->requestActivate();
    return QTest::qWaitForWindowActive(window(), 20000);
}

// Deleting the delegate destroys the engine below it and with that the root object, so the three
// pointers are cleared together. With nothing loaded this does nothing, which lets load() and the
// destructor call it freely.
void DocumentFixture::unload()
{
    delete m_delegate;
    m_delegate = nullptr;
    m_engine = nullptr;
    m_root = nullptr;
}

bool DocumentFixture::controlsReady() const
{
    return m_root && m_root->property("controlsReady").toBool();
}

QQuickWindow *DocumentFixture::window() const
{
    return qobject_cast<QQuickWindow *>(m_root);
}

QVariant DocumentFixture::evaluate(const QString &code, QObject *scope) const
{
    return evaluate(m_root, code, scope);
}

QVariant DocumentFixture::evaluate(QObject *root, const QString &code, QObject *scope)
{
    // The code sees the parts of the controls by their object names (each
    // control names its parts inside itself), besides the document's ids and
    // the scope's properties: it runs inside a function of the document that
    // is given the parts by those names.
    static const QRegularExpression identifier(QStringLiteral("^[a-z_][A-Za-z0-9_]*$"));
    // The first object with a given name wins. Names that cannot serve as a parameter are left
    // out, and so are "arguments" and "eval", because the wrapper function below uses both itself.
    QStringList names;
    QJSValueList parts;
    QJSEngine *engine = qmlEngine(root);
    for (QObject *object : partsOf(root)) {
        const QString name = object->objectName();
        if (name.isEmpty() || names.contains(name) || !identifier.match(name).hasMatch()
            || name == QLatin1String("arguments") || name == QLatin1String("eval"))
            continue;
        names.append(name);
        parts.append(engine->newQObject(object));
    }
    // With two parts named a and b the text becomes "(function(a, b) { return eval(arguments[2])
    // })": the code to run is passed last, at the index equal to the number of names.
    QQmlExpression function(qmlContext(root), scope ? scope : root,
                            QStringLiteral("(function(%1) { return eval(arguments[%2]) })")
                                .arg(names.join(QStringLiteral(", ")))
                                .arg(names.size()));
    QJSValue run = function.evaluate().value<QJSValue>();
    // An invalid QVariant reads as false, 0 or an empty string, so a test that waits for a
    // condition sees it stay unmet; the logged line tells why.
    if (function.hasError() || !run.isCallable()) {
        qWarning("evaluate(%s): %s", qPrintable(code), qPrintable(function.error().toString()));
        return QVariant();
    }
    // `this` is the scope, as in an expression of its own.
    const QJSValue result = run.callWithInstance(engine->newQObject(scope ? scope : root), parts << QJSValue(code));
    if (result.isError()) {
        qWarning("evaluate(%s): %s", qPrintable(code), qPrintable(result.toString()));
        return QVariant();
    }
    // A variant that still wraps a QJSValue is unwrapped once more, so that callers can convert it
    // to plain types.
    QVariant value = result.toVariant();
    if (value.userType() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value;
}

// Object names are tried before ids, so a part hides an id of the same spelling. A name known to
// neither gives null, along with the warning from evaluate().
QObject *DocumentFixture::object(const QString &id) const
{
    // A part by its object name, or what the document calls `id`.
    if (m_root) {
        for (QObject *part : partsOf(m_root)) {
            if (part->objectName() == id)
                return part;
        }
    }
    return evaluate(id).value<QObject *>();
}

QQuickItem *DocumentFixture::item(const QString &id) const
{
    return qobject_cast<QQuickItem *>(object(id));
}

// Gives the first match, or null. A button whose icon changes with its state is no longer found by
// the old name, so callers keep the pointer: "fullscreen" becomes "fullscreen_exit" after a click.
QQuickItem *DocumentFixture::buttonWithIcon(const QString &iconName) const
{
    // Declared items are children of the object they are declared in, which
    // for the top-level ones is the window, not its content item.
    const QList<QQuickItem *> items = m_root->findChildren<QQuickItem *>();
    for (QQuickItem *candidate : items) {
        if (!candidate->inherits("QQuickAbstractButton") || !qmlContext(candidate))
            continue;
        if (evaluate(QStringLiteral("icon.name"), candidate).toString() == iconName)
            return candidate;
    }
    return nullptr;
}

// For an item 40 by 20 whose corner lies at (100, 50) in the scene this is (120, 60), in the
// window coordinates that the QTest mouse functions take.
QPoint DocumentFixture::centreOf(QQuickItem *item) const
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

bool DocumentFixture::drop(const QList<QUrl> &urls) const
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint centre(window()->width() / 2, window()->height() / 2);
    // The enter event has to come first: the window hands a drop to the areas that accepted the
    // drag.
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &enter);
    QDropEvent dropped(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window(), &dropped);
    return dropped.isAccepted();
}

// A null menu counts as an empty one. The function is invoked by name because the menu's C++ class
// is not part of Qt's public interface.
QQuickItem *DocumentFixture::menuEntry(QObject *menu, const QString &text)
{
    const int count = menu ? menu->property("count").toInt() : 0;
    for (int index = 0; index < count; ++index) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        if (entry && entry->property("text").toString() == text)
            return entry;
    }
    return nullptr;
}

int DocumentFixture::markedEntry(QObject *menu)
{
    const int count = menu ? menu->property("count").toInt() : 0;
    for (int index = 0; index < count; ++index) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        if (entry && evaluate(entry, QStringLiteral("icon.name")).toString() == QLatin1String("radio_button_checked"))
            return index;
    }
    return -1;
}

// Each step waits for the current menu, clicks the entry and goes on with that entry's sub-menu.
// After the final choice there is no sub-menu, so a path with a step too many returns false at the
// next turn.
bool DocumentFixture::chooseInSettingsMenu(const QStringList &path)
{
    QQuickItem *button = item(QStringLiteral("mediaPlayerSettingsButton"));
    QObject *menu = object(QStringLiteral("mediaPlayerSettingsContextMenu"));
    if (!button || !menu)
        return false;
    // The pointer brings the bars in on its way to the button.
    QTest::mouseMove(window(), QPoint(window()->width() / 2, window()->height() / 2));
    if (!QTest::qWaitFor([this] { return evaluate(QStringLiteral("_m.keepToolBarVisible")).toBool(); }, 20000))
        return false;
    QTest::mouseMove(window(), centreOf(button));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(button));
    for (int step = 0; step < path.size(); ++step) {
        // "opened" turns true when the opening transition is over, and by then the entries lie
        // where centreOf() finds them.
        if (!menu || !QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }, 20000))
            return false;
        QQuickItem *entry = menuEntry(menu, path.at(step));
        if (!entry || !entry->isVisible() || !entry->isEnabled())
            return false;
        QTest::mouseMove(window(), centreOf(entry));
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(entry));
        menu = entry->property("subMenu").value<QObject *>();
    }
    // A choice closes the menus; until they have gone, the keys wait.
    QObject *settingsMenu = object(QStringLiteral("mediaPlayerSettingsContextMenu"));
    return path.isEmpty()
           || QTest::qWaitFor([settingsMenu] { return !settingsMenu->property("visible").toBool(); }, 20000);
}

QStringList DocumentFixture::messages()
{
    QMutexLocker locker(&messageMutex);
    return loggedMessages;
}

QStringList DocumentFixture::documentWarnings()
{
    QMutexLocker locker(&messageMutex);
    return loggedWarnings;
}

void DocumentFixture::clearMessages()
{
    QMutexLocker locker(&messageMutex);
    loggedMessages.clear();
    loggedWarnings.clear();
}

// A line such as [GA]: "t=event; ea=ff; x" becomes {t: event, ea: ff, x: empty}. Only the first
// equals sign of a pair splits it, so a value may contain more of them.
QList<DocumentFixture::Hit> DocumentFixture::hits()
{
    // [GA]: "v=1; tid=...; cid=...; t=event; ec=...; ea=...; el=...; ..."
    QList<Hit> result;
    const QString prefix = QStringLiteral("[GA]: \"");
    for (const QString &line : messages()) {
        if (!line.startsWith(prefix) || !line.endsWith(QLatin1Char('"')))
            continue;
        const QString query = line.mid(prefix.size(), line.size() - prefix.size() - 1);
        Hit hit;
        for (const QString &pair : query.split(QStringLiteral("; "))) {
            const int equals = pair.indexOf(QLatin1Char('='));
            if (equals < 0)
                hit.insert(pair, QString());
            else
                hit.insert(pair.left(equals), pair.mid(equals + 1));
        }
        result.append(hit);
    }
    return result;
}
