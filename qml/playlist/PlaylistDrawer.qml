import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// The playlist as a numbered list of titles, the entry that plays marked: a
// click on an entry chooses it and closes the drawer, an entry's own close
// button (shown while the pointer is over it) removes it, and the button
// below adds files. Ctrl and Shift with a click, or the arrow keys, select
// entries; Delete removes them, Ctrl+Up and Ctrl+Down move the one selected,
// and an entry's handle drags it to another place. The header turns shuffle
// on and off; below the list the playlist is saved or cleared, and kept for
// the next start.
Drawer {
    id: drawer
    objectName: "mediaPlayerPlaylistDrawer"

    // The playlist's entries, in order: a model with the roles "title" and
    // "current" (the entry that plays).
    property var model: null
    // The position of the entry that plays; -1 for none.
    property int currentIndex: -1
    property bool shuffle: false
    property bool restoreLastPlaylist: false
    readonly property alias view: drawerView
    readonly property alias selection: drawerSelection
    // Where the keys go on from: the entry last clicked or stepped to.
    property int cursor: -1
    // While an entry is dragged: where from, and where it would go.
    property int dragFrom: -1
    property int dropIndex: -1
    // Whether the selection is marked on the list. An entry moved by its
    // handle is selected for the keys that follow (Ctrl+Up, Ctrl+Down) but
    // not marked: the pointer has put it where the user sees it, and a mark
    // left behind reads as an entry still under the pointer. A key or a
    // click that selects marks it again.
    property bool selectionMarked: true

    signal entryChosen(int index)
    signal entryRemoved(int index)
    signal addRequested()
    // The entries at `indexes` are to go.
    signal entriesRemoved(var indexes)
    // Entry `from` is to go to position `to`.
    signal entryMoved(int from, int to)
    // Only the user's click: a change made elsewhere is merely shown.
    signal shuffleToggled(bool on)
    signal saveRequested()
    signal clearRequested()
    signal restoreLastPlaylistToggled(bool on)

    function click(index, modifiers) {
        if (modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) {
            drawerSelection.select(index, modifiers)
            drawer.cursor = index
            return
        }
        drawer.entryChosen(index)
        drawer.close()
    }

    // Up or Down: the next entry that way is selected, or, with Shift, the
    // run from the anchor to it. The first step starts at the entry that plays.
    function step(direction, modifiers) {
        var count = drawerView.count
        if (count < 1)
            return
        var from = drawer.cursor >= 0 ? drawer.cursor : drawer.currentIndex
        var to = from < 0 ? 0 : Math.max(0, Math.min(count - 1, from + direction))
        if (drawer.cursor < 0 && from >= 0)
            to = from
        drawerSelection.select(to, modifiers & Qt.ShiftModifier)
        drawer.cursor = to
        drawerView.positionViewAtIndex(to, ListView.Contain)
    }

    // `y`, here and below, in the list's own coordinates.
    function beginDrag(index, y) {
        drawerAutoScroll.pointerY = y
        drawer.dragFrom = index
        drawer.dropIndex = index
    }

    function dragTo(y) {
        if (drawer.dragFrom < 0)
            return
        drawerAutoScroll.pointerY = y
        var count = drawerView.count
        var row = drawerView.indexAt(drawerView.width / 2, y + drawerView.contentY)
        if (row < 0)
            row = y < drawerView.height / 2 ? 0 : count - 1
        drawer.dropIndex = Math.max(0, Math.min(count - 1, row))
    }

    function endDrag() {
        var from = drawer.dragFrom
        var to = drawer.dropIndex
        drawer.cancelDrag()
        if (from < 0 || to < 0 || from === to)
            return
        drawerSelection.clear()
        drawerSelection.select(to, Qt.NoModifier)
        drawer.selectionMarked = false
        drawer.cursor = to
        drawer.entryMoved(from, to)
    }

    function cancelDrag() {
        drawer.dragFrom = -1
        drawer.dropIndex = -1
    }

    width: 400
    focus: true

    onOpened: drawerView.forceActiveFocus()
    onClosed: {
        drawer.cancelDrag()
        drawerSelection.clear()
        drawer.cursor = -1
    }

    PlaylistSelection {
        id: drawerSelection

        count: drawerView.count
        onIndexesChanged: drawer.selectionMarked = true
        onRemoveRequested: drawer.entriesRemoved(indexes)
        onMoveRequested: {
            drawer.cursor = to
            drawer.entryMoved(from, to)
            drawerView.positionViewAtIndex(to, ListView.Contain)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 2
            Layout.rightMargin: -6
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: font.pixelSize
                font.bold: true
                font.pixelSize: 16
                verticalAlignment: Label.AlignVCenter
                text: qsTr("Playlist")
            }

            RoundButton {
                id: drawerShuffleButton

                icon.name: "shuffle"
                checkable: true
                checked: drawer.shuffle
                flat: !checked
                focusPolicy: Qt.NoFocus
                padding: 0
                topInset: 0
                rightInset: 0
                bottomInset: 0
                leftInset: 0
                ToolTip.delay: 1000
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Shuffle")
                // Shows what it is given: the click only asks.
                onToggled: {
                    drawer.shuffleToggled(checked)
                    checked = Qt.binding(function() { return drawer.shuffle })
                }
            }

            RoundButton {
                icon.name: "close"
                flat: true
                focusPolicy: Qt.NoFocus
                padding: 0
                topInset: 0
                rightInset: 0
                bottomInset: 0
                leftInset: 0
                onClicked: drawer.close()
            }
        }

        ListView {
            id: drawerView
            objectName: "mediaPlayerPlaylistView"

            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Vertical
            // Told of each entry that joins, leaves or moves: the list keeps
            // its place, and rows it does not show cost nothing.
            model: drawer.model
            cacheBuffer: drawerView.height
            clip: true
            focus: true
            keyNavigationEnabled: false

            Keys.onPressed: {
                var control = (event.modifiers & Qt.ControlModifier) !== 0
                if (event.key === Qt.Key_Up || event.key === Qt.Key_Down) {
                    var direction = event.key === Qt.Key_Up ? -1 : 1
                    if (control)
                        drawerSelection.moveSelected(direction)
                    else
                        drawer.step(direction, event.modifiers)
                    event.accepted = true
                } else if (event.key === Qt.Key_Delete) {
                    drawerSelection.removeSelected()
                    drawer.cursor = -1
                    event.accepted = true
                } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    if (drawerSelection.indexes.length === 1)
                        drawer.click(drawerSelection.indexes[0], Qt.NoModifier)
                    event.accepted = true
                }
            }

            delegate: ItemDelegate {
                id: playlistEntry

                readonly property bool current: model.current === true
                readonly property string title: model.title ? String(model.title) : ""

                width: parent ? parent.width : 0
                height: 24
                highlighted: drawer.selectionMarked && drawerSelection.indexes.indexOf(index) >= 0
                down: playlistEntryArea.pressed
                opacity: drawer.dragFrom === index ? 0.5 : 1
                focusPolicy: Qt.NoFocus

                // The row's clicks, with the keys held: the control's own
                // click does not tell them.
                MouseArea {
                    id: playlistEntryArea

                    anchors.fill: parent
                    onClicked: drawer.click(index, mouse.modifiers)
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 0
                    anchors.rightMargin: 4
                    spacing: 2

                    // The handle: pressed and dragged, the entry goes where
                    // the pointer leaves it.
                    MouseArea {
                        id: playlistEntryHandle

                        Layout.preferredWidth: 16
                        Layout.fillHeight: true
                        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                        preventStealing: true

                        onPressed: drawer.beginDrag(index, mapToItem(drawerView, mouse.x, mouse.y).y)
                        onPositionChanged: drawer.dragTo(mapToItem(drawerView, mouse.x, mouse.y).y)
                        onReleased: drawer.endDrag()
                        onCanceled: drawer.cancelDrag()

                        Column {
                            anchors.centerIn: parent
                            spacing: 3
                            opacity: playlistEntry.hovered || playlistEntryHandle.pressed ? 0.7 : 0.25

                            Repeater {
                                model: 3

                                Rectangle {
                                    width: 10
                                    height: 1.5
                                    color: drawer.Material.foreground
                                }
                            }
                        }
                    }

                    Item {
                        Layout.preferredWidth: 28
                        Layout.fillHeight: true
                        opacity: playlistEntry.current ? 1 : 0.5

                        Label {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: 2
                            font.pixelSize: 14
                            color: playlistEntry.current ? drawer.Material.accent : drawer.Material.foreground
                            text: index + 1
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: playlistEntry.font.pixelSize

                        Label {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: 2
                            font.pixelSize: 14
                            font.bold: playlistEntry.current
                            color: playlistEntry.current ? drawer.Material.accent : drawer.Material.foreground
                            elide: Label.ElideMiddle
                            text: playlistEntry.title
                        }
                    }

                    RoundButton {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        Layout.topMargin: 2
                        icon.name: "close"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        padding: 0
                        topInset: 0
                        rightInset: 0
                        bottomInset: 0
                        leftInset: 0
                        visible: playlistEntry.hovered
                        onClicked: {
                            drawerSelection.clear()
                            drawer.cursor = -1
                            drawer.entryRemoved(index)
                        }
                    }
                }

                Rectangle {
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.right: parent.right
                    height: 1
                    opacity: 0.25
                    color: "grey"
                }
            }

            // Where a dragged entry would go: above the entry under the
            // pointer when it goes up, below it when it goes down.
            Rectangle {
                id: drawerDropMarker

                readonly property Item target: drawer.dropIndex >= 0 ? drawerView.itemAtIndex(drawer.dropIndex) : null

                parent: drawerView
                visible: drawer.dragFrom >= 0 && drawer.dropIndex !== drawer.dragFrom && target !== null
                x: 0
                y: target ? target.y - drawerView.contentY + (drawer.dropIndex > drawer.dragFrom ? target.height - 1 : -1)
                          : 0
                width: drawerView.width
                height: 2
                color: drawer.Material.accent
            }

            // Near either end while dragging, the list scrolls that way.
            Timer {
                id: drawerAutoScroll

                property real pointerY: 0
                readonly property int direction: drawerAutoScroll.pointerY < 16 ? -1
                                                 : drawerAutoScroll.pointerY > drawerView.height - 16 ? 1 : 0

                interval: 50
                repeat: true
                running: drawer.dragFrom >= 0 && direction !== 0
                onTriggered: {
                    var top = drawerView.originY
                    var bottom = Math.max(top, drawerView.contentHeight + drawerView.originY - drawerView.height)
                    drawerView.contentY = Math.max(top, Math.min(bottom, drawerView.contentY + direction * 12))
                    drawer.dragTo(drawerAutoScroll.pointerY)
                }
            }

            Label {
                anchors.centerIn: parent
                visible: drawerView.count < 1
                font.bold: true
                font.pixelSize: 16
                color: "grey"
                text: qsTr("Playlist is empty")
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            Button {
                Layout.fillWidth: true
                flat: true
                focusPolicy: Qt.NoFocus
                enabled: drawerView.count > 0
                font.capitalization: Font.MixedCase
                text: qsTr("Save playlist...")
                onClicked: drawer.saveRequested()
            }

            Button {
                Layout.fillWidth: true
                flat: true
                focusPolicy: Qt.NoFocus
                enabled: drawerView.count > 0
                font.capitalization: Font.MixedCase
                text: qsTr("Clear")
                onClicked: {
                    drawerSelection.clear()
                    drawer.cursor = -1
                    drawer.clearRequested()
                }
            }
        }

        Switch {
            Layout.fillWidth: true
            focusPolicy: Qt.NoFocus
            checked: drawer.restoreLastPlaylist
            text: qsTr("Restore the last playlist")
            onToggled: {
                drawer.restoreLastPlaylistToggled(checked)
                checked = Qt.binding(function() { return drawer.restoreLastPlaylist })
            }
        }

        Button {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            padding: 0
            topInset: 0
            rightInset: 0
            bottomInset: 0
            leftInset: 0
            icon.name: "add"
            font.capitalization: Font.MixedCase
            text: qsTr("Add audio or video file to playlist...")

            Material.background: Material.accent
            Material.foreground: "white"

            onClicked: drawer.addRequested()
        }
    }
}
