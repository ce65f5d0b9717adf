import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// Offers a newer release: the user postpones it or has it downloaded and
// installed, and the prompt shows the download's progress. However it
// hides (a button, Esc, a press outside), it reports that it was dismissed.
Popup {
    id: prompt
    objectName: "updaterPopup"

    property string currentVersion: ""
    property string newVersion: ""
    // From the click on the download button until the prompt hides: a
    // transfer that reports no size must not enable the button again.
    property bool downloading: false
    readonly property alias content: promptContent
    readonly property alias progressBar: promptProgressBar

    signal downloadRequested()
    signal dismissed()

    // The versions come from the network: shown as text, never as markup.
    function escapeMarkup(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
            .replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    function offer(currentVersion, newVersion) {
        prompt.currentVersion = currentVersion
        prompt.newVersion = newVersion
        prompt.open()
    }

    function showProgress(bytesReceived, bytesTotal) {
        // Without a size the bar can only say that bytes arrive; the
        // maximum first, or the value would be clipped to the old one.
        promptProgressBar.indeterminate = bytesTotal <= 0
        if (bytesTotal > 0)
            promptProgressBar.to = bytesTotal
        promptProgressBar.value = bytesReceived
    }

    anchors.centerIn: parent
    // Never narrower than the prompt's own buttons, which some
    // translations make wider than 420.
    width: Math.max(420, promptContent.width + leftPadding + rightPadding)
    height: 180
    modal: true
    dim: true

    onVisibleChanged: {
        if (!visible) {
            promptProgressBar.value = 0
            promptProgressBar.to = 100
            promptProgressBar.indeterminate = false
            prompt.downloading = false
            prompt.dismissed()
        }
    }

    Column {
        id: promptContent
        objectName: "updaterPopupContent"

        anchors.centerIn: parent
        spacing: 4

        Label {
            font.bold: true
            font.pixelSize: 18
            text: qsTr("A new version of application is available!")
        }

        Label {
            text: qsTr("Version %1 is now available - you have %2.%3Would you like to download it now?")
                .arg("<b>" + prompt.escapeMarkup(prompt.newVersion) + "</b>")
                .arg("<b>" + prompt.escapeMarkup(prompt.currentVersion) + "</b>")
                .arg("<br>")
        }

        Item {
            width: 1
            height: 16
        }

        ProgressBar {
            id: promptProgressBar
            objectName: "updaterProgressBar"

            anchors.left: parent.left
            anchors.right: parent.right
            from: 0
            to: 100
            value: 0
        }

        Item {
            width: 1
            height: 16
        }

        Row {
            anchors.right: parent.right
            spacing: 16

            Button {
                flat: true
                text: qsTr("Remind Me Later")
                onClicked: prompt.close()
            }

            Button {
                text: qsTr("Download and Install Update")
                enabled: !prompt.downloading && promptProgressBar.value <= 0

                Material.background: prompt.Material.accent

                onClicked: {
                    prompt.downloading = true
                    prompt.downloadRequested()
                }
            }
        }
    }
}
