import QtQml 2.12

// Which playlist entries the user selected, as the drawer's list shows them:
// a click selects one, Ctrl and a click adds or takes away one, Shift and a
// click selects the run from the last one clicked. It asks for the selected
// entries to be removed (Delete) or the selected entry to move one place up
// or down (Ctrl+Up, Ctrl+Down), and follows the playlist as it changes.
QtObject {
    id: selection

    // How many entries the playlist holds.
    property int count: 0
    // Selected positions, in order.
    property var indexes: []
    // Where a Shift-click run starts.
    property int anchor: -1

    signal removeRequested(var indexes)
    signal moveRequested(int from, int to)

    function isSelected(index) {
        return selection.indexes.indexOf(index) >= 0
    }

    // `modifiers` as a mouse event or a key event gives them.
    function select(index, modifiers) {
        if (index < 0 || index >= selection.count)
            return
        if ((modifiers & Qt.ShiftModifier) && selection.anchor >= 0) {
            var run = []
            var from = Math.min(selection.anchor, index)
            var to = Math.max(selection.anchor, index)
            for (var i = from; i <= to; ++i)
                run.push(i)
            selection.indexes = run
            return
        }
        if (modifiers & Qt.ControlModifier) {
            var toggled = selection.indexes.slice()
            var position = toggled.indexOf(index)
            if (position >= 0)
                toggled.splice(position, 1)
            else
                toggled.push(index)
            toggled.sort(function(a, b) { return a - b })
            selection.indexes = toggled
        } else {
            selection.indexes = [index]
        }
        selection.anchor = index
    }

    function clear() {
        selection.indexes = []
        selection.anchor = -1
    }

    function removeSelected() {
        if (selection.indexes.length === 0)
            return
        var removed = selection.indexes.slice()
        selection.clear()
        selection.removeRequested(removed)
    }

    // One entry selected moves `step` places (-1 up, 1 down) and stays
    // selected; it goes no further than either end.
    function moveSelected(step) {
        if (selection.indexes.length !== 1)
            return
        var from = selection.indexes[0]
        var to = from + step
        if (to < 0 || to >= selection.count)
            return
        selection.indexes = [to]
        selection.anchor = to
        selection.moveRequested(from, to)
    }

    // What lies beyond a shorter playlist is no longer selected.
    onCountChanged: {
        var kept = selection.indexes.filter(function(index) { return index < selection.count })
        if (kept.length !== selection.indexes.length)
            selection.indexes = kept
        if (selection.anchor >= selection.count)
            selection.anchor = -1
    }
}
