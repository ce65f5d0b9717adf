import QtQuick 2.12
import QtQuick.Controls 2.12

// The playback speeds on offer, the one in force marked; the speed keys step
// through the same list.
FittedMenu {
    id: speedMenu

    // The speed in force, which need not be one of the list's.
    property real rate: 1
    readonly property var rates: [0.5, 0.75, 1, 1.25, 1.5, 2]

    signal rateChosen(real rate)

    function rateText(rate) {
        // With the window's decimal sign: "1,25×" in Indonesian.
        return rate === 1 ? qsTr("Normal") : String(rate).replace(".", Qt.locale().decimalPoint) + "\u00d7"
    }

    // Chooses the speed one step up (`direction` 1) or down (-1) the list
    // from the speed in force; at an end of the list, the speed in force.
    function step(direction) {
        var current = speedMenu.rate
        var rates = speedMenu.rates
        var next = current
        if (direction > 0) {
            for (var i = 0; i < rates.length; ++i) {
                if (rates[i] > current + 0.001) {
                    next = rates[i]
                    break
                }
            }
        } else {
            for (var j = rates.length - 1; j >= 0; --j) {
                if (rates[j] < current - 0.001) {
                    next = rates[j]
                    break
                }
            }
        }
        speedMenu.rateChosen(next)
    }

    function reset() {
        speedMenu.rateChosen(1)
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
