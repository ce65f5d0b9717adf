#include "documentfixture.h"
#include "localnetworktypes.h"

#include "applicationdelegate.h"
#include "qmlmultimedia_plugin.h"

#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

// The window as a user on an English-language system sees it: in Indonesian
// while the catalogue is installed, in its English source texts without it.
class tst_TranslatedWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void texts_data();
    void texts();

private:
    QStringList allTexts() const;

    QTemporaryDir m_config;
    DocumentFixture m_document;
};

void tst_TranslatedWindow::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    // Nothing listens there: hits and the release check go nowhere.
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
}

QStringList tst_TranslatedWindow::allTexts() const
{
    QStringList texts;
    const QList<QObject *> objects = m_document.root()->findChildren<QObject *>();
    for (QObject *object : objects) {
        const QVariant text = object->property("text");
        if (text.isValid())
            texts.append(text.toString());
    }
    return texts;
}

void tst_TranslatedWindow::texts_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("playlistToolTip");
    QTest::addColumn<QString>("fullScreenHint");
    QTest::addColumn<QString>("dropButton");
    QTest::addColumn<QString>("openButton");

    QTest::newRow("Indonesian catalogue")
        << true << "Tampilkan daftar putar" << "Tekan <b>Esc</b> untuk menutup layar penuh"
        << "Letakkan berkas audio atau video di sini" << "Buka berkas audio atau video...";
    QTest::newRow("no catalogue")
        << false << "Show playlist" << "Press <b>Esc</b> to exit full screen"
        << "Drop audio or video file here..." << "Open audio or video file...";
}

void tst_TranslatedWindow::texts()
{
    QFETCH(bool, catalogue);
    QFETCH(QString, playlistToolTip);
    QFETCH(QString, fullScreenHint);
    QFETCH(QString, dropButton);
    QFETCH(QString, openButton);

    QCOMPARE(QLocale::system().language(), QLocale::English);

    // As the start-up installs it: before the window exists.
    QTranslator translator;
    if (catalogue) {
        QVERIFY(translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                                QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    QQuickItem *playlistButton = m_document.buttonWithIcon(QStringLiteral("format_list_bulleted"));
    QVERIFY(playlistButton);
    QCOMPARE(m_document.evaluate(QStringLiteral("ToolTip.text"), playlistButton).toString(),
             playlistToolTip);

    const QStringList texts = allTexts();
    QVERIFY2(texts.contains(fullScreenHint), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.contains(dropButton));
    QVERIFY(texts.contains(openButton));
    // Not translatable: the same in every language.
    QVERIFY(texts.contains(QStringLiteral("<font color='#FFC107'>ORV</font><font color='#F0F0F0'>ELLA</font>")));

    // The update prompt holds its buttons whatever their translation's length.
    QObject *updater = m_document.object(QStringLiteral("updater"));
    QVERIFY(QMetaObject::invokeMethod(updater, "updateAvailable",
                                      Q_ARG(QString, QStringLiteral("0.6.1")),
                                      Q_ARG(QString, QStringLiteral("0.7.0"))));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("updaterPopup.opened")).toBool());
    const QRectF content = m_document.evaluate(QStringLiteral(
        "updaterPopupContent.mapToItem(updaterPopup.background, 0, 0, "
        "updaterPopupContent.width, updaterPopupContent.height)")).toRectF();
    const QSizeF background(m_document.evaluate(QStringLiteral("updaterPopup.background.width")).toReal(),
                            m_document.evaluate(QStringLiteral("updaterPopup.background.height")).toReal());
    QVERIFY2(QRectF(QPointF(), background).contains(content),
             qPrintable(QStringLiteral("content %1,%2 %3x%4 outside %5x%6")
                            .arg(content.x()).arg(content.y()).arg(content.width())
                            .arg(content.height()).arg(background.width()).arg(background.height())));
    QCOMPARE(m_document.evaluate(QStringLiteral("updaterPopup.width")).toReal() >= 420, true);

    QVERIFY2(DocumentFixture::documentWarnings().isEmpty(),
             qPrintable(DocumentFixture::documentWarnings().join(QLatin1Char('\n'))));
    m_document.unload();
    if (catalogue)
        QCoreApplication::removeTranslator(&translator);
}

int main(int argc, char *argv[])
{
    // An English-language system.
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    Orvella::ApplicationDelegate::initializeAttributes();
    QApplication application(argc, argv);
    DocumentFixture::installMessageHandler();
    tst_TranslatedWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translatedwindow.moc"
