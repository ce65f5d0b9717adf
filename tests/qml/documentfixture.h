#ifndef ORVELLA_DOCUMENTFIXTURE_H
#define ORVELLA_DOCUMENTFIXTURE_H

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtCore/QVariant>

QT_BEGIN_NAMESPACE
class QQmlApplicationEngine;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace Orvella {
class ApplicationDelegate;
}

// The real window document, loaded by the real application delegate, with
// access to its objects by id and to what it logs.
class DocumentFixture
{
public:
    using Hit = QMap<QString, QString>;

    DocumentFixture();
    ~DocumentFixture();

    // The start-up steps of the program that come before the document, but
    // the registration of the QML modules, which is the caller's.
    static void initializeApplication();
    // Collects log lines; warnings about the document are kept apart.
    static void installMessageHandler();
    // What a test of the media in the window needs before its first
    // document: the message handler, a home of its own at `home` (settings,
    // cache and pictures inside it), the start-up steps, the media module,
    // local stand-ins for the network types, and windows that may close
    // without ending the test.
    static void initializeMediaWindowTest(const QString &home);

    bool load();
    // Loads and waits until the window is on the screen; with `active`, until
    // it has the focus too (keys reach its shortcuts only then).
    bool loadShown(bool active = false);
    void unload();

    QObject *root() const { return m_root; }
    // Whether the window's controls are in place: they are made after its
    // picture, asynchronously, so a test that touches one waits for this.
    bool controlsReady() const;
    QQuickWindow *window() const;

    // Evaluates `code` in the document's context (ids resolve), with `scope`
    // as the scope object when given.
    QVariant evaluate(const QString &code, QObject *scope = nullptr) const;
    // The same in the context of any loaded document's `root`.
    static QVariant evaluate(QObject *root, const QString &code, QObject *scope = nullptr);
    QObject *object(const QString &id) const;
    QQuickItem *item(const QString &id) const;

    // The tool bar and title bar buttons carry no ids: find one by icon name.
    QQuickItem *buttonWithIcon(const QString &iconName) const;
    QPoint centreOf(QQuickItem *item) const;
    // Drags `urls` onto the middle of the window and drops them there;
    // whether the window took them.
    bool drop(const QList<QUrl> &urls) const;
    // The entry of `menu` that reads `text`; null for none.
    static QQuickItem *menuEntry(QObject *menu, const QString &text);
    // The position of the entry of `menu` marked as the choice in force, -1
    // for none.
    static int markedEntry(QObject *menu);
    // Opens the settings menu with a click on its button, then clicks
    // through the entries that read `path` (sub-menus, then the choice), as
    // a user would, and waits until the choice has closed the menus; false
    // where an entry is missing or a sub-menu does not open. An empty path
    // only opens the menu.
    bool chooseInSettingsMenu(const QStringList &path);

    // Log lines since the last clear.
    static QStringList messages();
    // Warnings and errors from QML since the last clear.
    static QStringList documentWarnings();
    static void clearMessages();
    // The usage events logged since the last clear, as key/value pairs.
    static QList<Hit> hits();

private:
    Orvella::ApplicationDelegate *m_delegate = nullptr;
    QQmlApplicationEngine *m_engine = nullptr;
    QObject *m_root = nullptr;
};

#endif // ORVELLA_DOCUMENTFIXTURE_H
