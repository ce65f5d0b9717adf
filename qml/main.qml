import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

ApplicationWindow {
    id: root

    width: 1024
    height: 640
    minimumWidth: 750
    minimumHeight: 500
    color: "#0B0B0B"
    title: Qt.application.displayName
    visible: true

    Material.theme: Material.Dark
    Material.accent: "#FFC107"
}
