import QtQuick 2.12
import QtQuick.Controls 2.12

// A menu as wide as its widest entry in the current language (the
// Indonesian texts run long), never narrower than `minimumWidth` and never
// wider than `maximumWidth`, which the window sets a little short of its own.
Menu {
    id: menu

    property real minimumWidth: 0
    property real maximumWidth: Number.POSITIVE_INFINITY

    // Puts `entry`, made by `instantiator` for its model's entry `index`,
    // among the entries it made, in the model's order. While the menu is
    // itself made asynchronously, the instantiator finishes its entries in
    // any order.
    function insertEntry(instantiator, index, entry) {
        var position = 0
        for (var i = 0; i < index; ++i) {
            if (instantiator.objectAt(i))
                ++position
        }
        menu.insertItem(position, entry)
    }

    width: {
        var widest = 0
        for (var i = 0; i < menu.count; ++i) {
            var entry = menu.itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        var fitted = Math.max(menu.minimumWidth, Math.ceil(widest) + menu.leftPadding + menu.rightPadding)
        return Math.min(fitted, menu.maximumWidth)
    }
}
