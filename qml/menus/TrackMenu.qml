import QtQuick 2.12
import QtQuick.Controls 2.12

// The tracks of one kind that the media offers, the one in use marked, then
// a disabled placeholder while there are none and the entry that adds a
// track from a file.
FittedMenu {
    id: trackMenu

    // The tracks' names, in the media's order.
    property var tracks: []
    // The position of the track in use; -1 for none.
    property int currentTrack: -1
    property string placeholder: ""
    property string addText: ""
    // Whether a track can be added: only to media that is loaded.
    property bool canAdd: false

    signal trackChosen(int index)
    signal addRequested()

    Instantiator {
        id: trackMenuEntries

        model: trackMenu.tracks
        delegate: Component {
            MenuItem {
                text: modelData
                icon.name: index === trackMenu.currentTrack ? "radio_button_checked" : "radio_button_unchecked"
                onClicked: trackMenu.trackChosen(index)
            }
        }
        // Before the placeholder, in the media's order. A changed list
        // destroys the old entries, which the menu drops by itself.
        onObjectAdded: trackMenu.insertEntry(trackMenuEntries, index, object)
    }

    MenuItem {
        text: trackMenu.placeholder
        enabled: false
        visible: trackMenu.tracks.length === 0
        height: visible ? 32 : 0
    }

    MenuSeparator {
        leftPadding: 4
        rightPadding: 4
    }

    MenuItem {
        text: trackMenu.addText
        icon.name: "add"
        enabled: trackMenu.canAdd
        onClicked: trackMenu.addRequested()
    }
}
