import QtQuick 2.12
import QtQuick.Controls 2.12
import "../controllers/PlaybackRates.js" as PlaybackRates

// The playback speeds on offer, the one in force marked; the speed keys step
// through the same list (PlayerCommands).
FittedMenu {
    id: speedMenu

    // The speed in force, which need not be one of the list's.
    property real rate: 1
    readonly property var rates: PlaybackRates.rates

    signal rateChosen(real rate)

    function rateText(rate) {
        // With the window's decimal sign: "1,25×" in Indonesian.
        return rate === 1 ? qsTr("Normal") : String(rate).replace(".", Qt.locale().decimalPoint) + "\u00d7"
    }

    title: qsTr("Playback speed")

    Instantiator {
        id: speedMenuEntries

        model: speedMenu.rates
        delegate: Component {
            MenuItem {
                text: speedMenu.rateText(modelData)
                icon.name: Math.abs(speedMenu.rate - modelData) < 0.001 ? "radio_button_checked"
                                                                          : "radio_button_unchecked"
                onTriggered: speedMenu.rateChosen(modelData)
            }
        }
        onObjectAdded: speedMenu.insertEntry(speedMenuEntries, index, object)
    }
}
