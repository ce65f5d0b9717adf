import QtQuick 2.12
import QtQuick.Controls 2.12

ApplicationWindow {
    title: Qt.application.displayName
    width: 320
    height: 200
    visible: true
}
