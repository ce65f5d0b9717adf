/*
 * Checks the Korvo.Network QML module as its users see it. One test lets a document import the
 * module and create both types, then follows the updater's temporary file from creation to
 * removal. The other compares the meta-objects of the two classes with fixed lists of signatures
 * and property names. The set-up has to come first: it redirects temporary files to a private
 * directory, where they can be counted, and then initializes the module.
 */
#include <googleanalytics.h>
#include <qmlnetwork_plugin.h>
#include <silentupdater.h>

#include <QtCore/QDir>
#include <QtCore/QMetaMethod>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QtTest>

namespace {

// Starting at methodOffset() leaves out what QObject brings along, such as destroyed() and
// deleteLater(). The order is that of the meta-object, with signals before slots.
QStringList methodSignatures(const QMetaObject *metaObject)
{
    QStringList signatures;
    for (int i = metaObject->methodOffset(); i < metaObject->methodCount(); ++i)
        signatures.append(QString::fromLatin1(metaObject->method(i).methodSignature()));
    return signatures;
}

// propertyOffset() skips the inherited objectName in the same way.
QStringList propertyNames(const QMetaObject *metaObject)
{
    QStringList names;
    for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i)
        names.append(QString::fromLatin1(metaObject->property(i).name()));
    return names;
}

} // namespace

class tst_QmlNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void documentCreatesBothTypes();
    void interface();

private:
    QTemporaryDir m_temp;
};

void tst_QmlNetwork::initTestCase()
{
    QVERIFY(m_temp.isValid());
    // Must be set before the first updater exists, since the file counts below look only in this
    // directory.
    qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
    Korvo::Network::initialize();
}

void tst_QmlNetwork::documentCreatesBothTypes()
{
    {
        // The inner scope destroys the document, and with it the updater, before the last check.
        // Within it the engine is declared first so that it outlives the component and the root
        // object.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml 2.12\n"
                          "import Korvo.Network 1.0\n"
                          "QtObject {\n"
                          "    property QtObject updater: SilentUpdater {}\n"
                          "    property QtObject ga: GoogleAnalytics { applicationName: \"orvella_player\" }\n"
                          "}\n",
                          QUrl(QStringLiteral("qrc:/tst_qmlnetwork.qml")));
        // create() leaves ownership with the caller, hence the scoped pointer. On an error in the
        // document it returns null and errorString() tells why.
        QScopedPointer<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVERIFY(qobject_cast<Korvo::SilentUpdater *>(root->property("updater").value<QObject *>()));
        auto analytics =
            qobject_cast<Korvo::GoogleAnalytics *>(root->property("ga").value<QObject *>());
        QVERIFY(analytics);
        QCOMPARE(analytics->applicationName(), QStringLiteral("orvella_player"));

        // The updater holds its (still empty) installer file while it lives...
        QCOMPARE(QDir(m_temp.path()).entryList(QDir::Files).size(), 1);
    }
    // ...and takes it along when the document goes without an update.
    QCOMPARE(QDir(m_temp.path()).entryList(QDir::Files), QStringList());
}

// What the window document relies on, in meta-object order.
void tst_QmlNetwork::interface()
{
    // cancelUpdate() stands among the signals because it is one: a caller emits it to stop a
    // download. Adding, renaming or reordering a member fails this comparison.
    QCOMPARE(methodSignatures(&Korvo::SilentUpdater::staticMetaObject),
             (QStringList { QStringLiteral("updateAvailable(QString,QString)"),
                            QStringLiteral("updateDownloadProgress(qlonglong,qlonglong)"),
                            QStringLiteral("updateDownloaded()"),
                            QStringLiteral("updateFailed()"),
                            QStringLiteral("cancelUpdate()"),
                            QStringLiteral("checkForUpdates()"),
                            QStringLiteral("downloadUpdate()"),
                            QStringLiteral("update()") }));
    // With no properties to bind to, a document has to follow an update through the signals.
    QCOMPARE(propertyNames(&Korvo::SilentUpdater::staticMetaObject), QStringList());

    // There is a change signal for each property except baseUrl, which is constant.
    QCOMPARE(methodSignatures(&Korvo::GoogleAnalytics::staticMetaObject),
             (QStringList { QStringLiteral("applicationNameChanged()"),
                            QStringLiteral("applicationVersionChanged()"),
                            QStringLiteral("clientIdChanged()"),
                            QStringLiteral("trackingIdChanged()"),
                            QStringLiteral("collect(QString,QString,QString)") }));
    QCOMPARE(propertyNames(&Korvo::GoogleAnalytics::staticMetaObject),
             (QStringList { QStringLiteral("applicationName"), QStringLiteral("applicationVersion"),
                            QStringLiteral("baseUrl"), QStringLiteral("clientId"),
                            QStringLiteral("trackingId") }));
}

// The documents use QtQml types without any window, so a core application is enough.
QTEST_GUILESS_MAIN(tst_QmlNetwork)

#include "tst_qmlnetwork.moc"
