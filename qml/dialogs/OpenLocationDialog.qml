import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// Asks for an address to open (a stream, an HLS or DASH playlist, a file on
// a server or a share) or the path of a file. Its form is checked as it is
// typed; only one the player opens can be chosen.
Dialog {
    id: dialog
    objectName: "mediaPlayerOpenLocationDialog"

    // Checks a typed text: the location it names, in the form the media item
    // takes, or empty (the media item's locationFromText()).
    property var locationOf: function(text) { return "" }
    property alias text: dialogField.text
    // The location the text names; empty while the text names none.
    readonly property string location: dialog.locationOf(dialogField.text)
    readonly property bool acceptable: dialog.location.length > 0

    // The user chose to open `location`.
    signal locationChosen(string location)

    function choose() {
        if (!dialog.acceptable)
            return
        var location = dialog.location
        dialog.close()
        dialog.locationChosen(location)
    }

    title: qsTr("Open location")
    modal: true
    focus: true
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 3 : 0
    width: parent ? Math.min(560, parent.width - 32) : 560

    onOpened: {
        dialogField.forceActiveFocus()
        dialogField.selectAll()
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        TextField {
            id: dialogField

            Layout.fillWidth: true
            selectByMouse: true
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            placeholderText: qsTr("Address, such as https://example.com/stream.m3u8, or a file path")
            onAccepted: dialog.choose()
        }

        Label {
            id: dialogHint

            Layout.fillWidth: true
            wrapMode: Label.Wrap
            font.pixelSize: 12
            color: dialogField.text.trim().length > 0 && !dialog.acceptable ? dialog.Material.accent
                                                                             : dialog.Material.hintTextColor
            text: dialogField.text.trim().length > 0 && !dialog.acceptable
                  ? qsTr("Not an address the player opens: it takes http, https, rtsp, rtmp, mms, udp, ftp and smb, or a whole file path")
                  : qsTr("Streams, HLS and DASH playlists, files on a server or a share")
        }
    }

    footer: DialogButtonBox {
        Button {
            flat: true
            text: qsTr("Cancel")
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }

        Button {
            id: dialogOpenButton

            flat: true
            enabled: dialog.acceptable
            text: qsTr("Open")
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    // The box accepts the dialog itself; the choice goes out from here.
    onAccepted: {
        if (dialog.acceptable)
            dialog.locationChosen(dialog.location)
    }
}
