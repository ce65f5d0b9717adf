// Raised controls of the Material style on Qt Quick's software renderer,
// which draws no shader effects: through the interceptor each control's
// background is drawn in its own colour. Without it, it is not drawn at all.
#include "elevationeffectinterceptor.h"

#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QtTest>

#include <memory>

using Orvella::ElevationEffectInterceptor;

class tst_ElevationEffectInterceptor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Supplies the rows of raisedControls(): the QML of one control, the pixel to look at, and
    // whether the interceptor is installed.
    void raisedControls_data();
    void raisedControls();
    void otherFilesPassThrough();
};

namespace {

// Must stay the same colour as the "#2040c0" written into the QML of the rows below.
const QColor background(0x20, 0x40, 0xc0);

bool isNear(const QColor &actual, const QColor &expected)
{
    // Allows 12 steps per channel for blending and rounding. Around (32, 64, 192) that accepts red
    // 20 to 44, green 52 to 76 and blue 180 to 204, far from the white of the window.
    return qAbs(actual.red() - expected.red()) <= 12 && qAbs(actual.green() - expected.green()) <= 12
           && qAbs(actual.blue() - expected.blue()) <= 12;
}

} // namespace

void tst_ElevationEffectInterceptor::raisedControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("intercepted");

    // A square from 40 to 200 on both axes, so its middle is the point (120, 120) sampled below.
    const QString geometry = QStringLiteral("x: 40; y: 40; width: 160; height: 160; "
                                            "Material.background: \"#2040c0\"; ");
    // Popups start closed and draw nothing until opened, so the menu, popup and drawer rows open
    // themselves once created.
    const QString opened = QStringLiteral("Component.onCompleted: open(); ");
    const QPoint centre(120, 120);
    QTest::newRow("button") << QStringLiteral("Button { %1 }").arg(geometry) << centre << true;
    QTest::newRow("round button") << QStringLiteral("RoundButton { %1 }").arg(geometry) << centre << true;
    QTest::newRow("frame") << QStringLiteral("Frame { %1 Material.elevation: 6 }").arg(geometry) << centre
                           << true;
    QTest::newRow("menu") << QStringLiteral("Menu { %1 %2 }").arg(geometry, opened) << centre << true;
    QTest::newRow("popup") << QStringLiteral("Popup { %1 %2 }").arg(geometry, opened) << centre << true;
    // A drawer places itself at the window's edge, so it gets a size but no position: 100 wide
    // from the left, its middle is at x = 50.
    QTest::newRow("drawer") << QStringLiteral("Drawer { width: 100; height: 240; "
                                              "Material.background: \"#2040c0\"; %1 }")
                                   .arg(opened)
                            << QPoint(50, 120) << true;
    // The counterpart of the "frame" row. It shows that the colour seen there comes from the
    // interceptor and not from the renderer.
    QTest::newRow("frame, not intercepted")
        << QStringLiteral("Frame { %1 Material.elevation: 6 }").arg(geometry) << centre << false;
}

void tst_ElevationEffectInterceptor::raisedControls()
{
    QFETCH(QString, control);
    QFETCH(QPoint, at);
    QFETCH(bool, intercepted);

    // Declared before the engine, which keeps a bare pointer to it, so that it is destroyed after
    // the engine.
    ElevationEffectInterceptor interceptor;
    QQmlEngine engine;
    if (intercepted)
        engine.setUrlInterceptor(&interceptor);
    QQmlComponent component(&engine);
    // The URL names no real file; it serves as the base address of the QML given here. The
    // control's text takes the place of %1 inside the window.
    component.setData(QStringLiteral("import QtQuick 2.12\n"
                                     "import QtQuick.Window 2.12\n"
                                     "import QtQuick.Controls 2.12\n"
                                     "import QtQuick.Controls.Material 2.12\n"
                                     "Window { width: 240; height: 240; visible: true; color: \"white\"\n"
                                     "    %1\n"
                                     "}\n")
                          .arg(control)
                          .toUtf8(),
                      QUrl(QStringLiteral("file:///raised.qml")));
    // A failed creation gives a null window, and the next check then prints the QML errors. Being
    // declared last, the window is destroyed before the component and the engine.
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow *>(component.create()));
    QVERIFY2(window, qPrintable(component.errorString()));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // On another renderer the effect could draw by itself, and neither kind of row would prove
    // anything.
    QCOMPARE(window->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);

    if (intercepted) {
        // Popups and the drawer open with a transition.
        QTRY_VERIFY2(isNear(window->grabWindow().pixelColor(at), background),
                     qPrintable(window->grabWindow().pixelColor(at).name()));
    } else {
        // Long enough for anything that would draw to have drawn.
        QTest::qWait(300);
        // The window's own white shows where the frame should be, so the comparison can be exact.
        QCOMPARE(window->grabWindow().pixelColor(at), QColor(Qt::white));
    }
}

void tst_ElevationEffectInterceptor::otherFilesPassThrough()
{
    ElevationEffectInterceptor interceptor;
    const QUrl effect(QStringLiteral("file:///usr/lib/qt5/qml/QtQuick/Controls.2/Material/ElevationEffect.qml"));
    const QUrl flat(QStringLiteral("qrc:/qml/common/FlatElevationEffect.qml"));
    // The file is matched in the Material folder both on disk and in Qt's resources, and both lead
    // to the same flat replacement.
    QCOMPARE(interceptor.intercept(effect, QQmlAbstractUrlInterceptor::QmlFile), flat);
    QCOMPARE(interceptor.intercept(QUrl(QStringLiteral("qrc:/qt-project.org/imports/QtQuick/Controls.2/"
                                                       "Material/ElevationEffect.qml")),
                                   QQmlAbstractUrlInterceptor::QmlFile),
             flat);
    // Near misses: another file of the same folder, a file of the same name in another style, and
    // a QML file of the application.
    const QUrl others[] = {
        QUrl(QStringLiteral("file:///usr/lib/qt5/qml/QtQuick/Controls.2/Material/Button.qml")),
        QUrl(QStringLiteral("file:///usr/lib/qt5/qml/QtQuick/Controls.2/Universal/ElevationEffect.qml")),
        QUrl(QStringLiteral("qrc:/qml/main.qml")),
    };
    for (const QUrl &url : others)
        QCOMPARE(interceptor.intercept(url, QQmlAbstractUrlInterceptor::QmlFile), url);
    // The same address as a plain URL value, not as a QML file to load, must stay unchanged.
    QCOMPARE(interceptor.intercept(effect, QQmlAbstractUrlInterceptor::UrlString), effect);
}

int main(int argc, char *argv[])
{
    // Set before the first window exists, since Qt Quick chooses its renderer once. The style
    // below likewise has to be set before any QML importing the controls is loaded.
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    tst_ElevationEffectInterceptor test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_elevationeffectinterceptor.moc"
