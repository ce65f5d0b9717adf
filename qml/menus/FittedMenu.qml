import QtQuick 2.12
import QtQuick.Controls 2.12

// A menu as wide as its widest entry in the current language (the
// Indonesian texts run long), never narrower than `minimumWidth` and never
// wider than `maximumWidth`, which the window sets a little short of its own.
//
// Opened as a sub-menu, it goes beside the menu it came from, never over it
// nor over any menu further up: to the right where the window has room,
// else to the left, moved up or down to stay inside the window. The
// controls' own placement only flips a sub-menu that leaves the window, so
// a third level came back over the first.
Menu {
    id: menu

    property real minimumWidth: 160
    property real maximumWidth: Number.POSITIVE_INFINITY
    // The button a menu of the window opens from, in the coordinates of the
    // menu's parent: where it places itself.
    property rect anchorArea: Qt.rect(0, 0, 0, 0)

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

    // The menu entry this menu opens from; null for a menu of its own.
    function parentEntry() {
        var entry = menu.parent
        return entry && entry.subMenu === menu && entry.menu ? entry : null
    }

    // Where `popup` shows, in the window's coordinates.
    function windowRect(popup) {
        var area = popup.background || popup.contentItem
        var origin = area.mapToItem(null, 0, 0)
        return Qt.rect(origin.x, origin.y, popup.width, popup.height)
    }

    function placeBesideParent() {
        var entry = menu.parentEntry()
        var overlay = entry ? entry.Overlay.overlay : null
        if (!overlay)
            return
        // The menus this one is opened from, nearest first.
        var ancestors = []
        for (var item = entry; item && item.menu; ) {
            var ancestor = item.menu
            ancestors.push(menu.windowRect(ancestor))
            item = ancestor.parent && ancestor.parent.subMenu === ancestor ? ancestor.parent : null
        }
        var parentRect = ancestors[0]
        var right = parentRect.x + parentRect.width
        var left = parentRect.x - menu.width
        var covers = function(x) {
            for (var i = 0; i < ancestors.length; ++i) {
                var other = ancestors[i]
                if (x < other.x + other.width - 0.5 && x + menu.width > other.x + 0.5)
                    return true
            }
            return false
        }
        var fits = function(x) {
            return x >= 0 && x + menu.width <= overlay.width
        }
        var x
        if (fits(right) && !covers(right))
            x = right
        else if (fits(left) && !covers(left))
            x = left
        else if (fits(right))
            x = right
        else if (fits(left))
            x = left
        else
            x = overlay.width - right > parentRect.x ? Math.max(0, overlay.width - menu.width) : 0
        // The controls put a sub-menu at the right edge of its parent menu
        // less the overlap, and keep it inside the window from there: the
        // overlap takes it to the side chosen. Moving it makes them place
        // it again.
        menu.overlap = parentRect.x + parentRect.width - x
        menu.y = -menu.topPadding
        menu.x = entry.mapFromItem(null, x, 0).x
    }

    margins: 0
    onAboutToShow: menu.placeBesideParent()
    // Entries come and go while it shows (tracks, files found or lost).
    onHeightChanged: {
        if (menu.visible)
            menu.placeBesideParent()
    }
    onWidthChanged: {
        if (menu.visible)
            menu.placeBesideParent()
    }

    width: {
        var widest = 0
        for (var i = 0; i < menu.count; ++i) {
            var entry = menu.itemAt(i)
            // The entry's own text and icons: Material gives every entry a
            // background of 200 pixels, which would keep sub-menus too wide
            // to stand three abreast in a small window.
            if (entry && entry.implicitContentWidth !== undefined)
                widest = Math.max(widest, entry.implicitContentWidth + entry.leftPadding + entry.rightPadding)
            else if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        var fitted = Math.max(menu.minimumWidth, Math.ceil(widest) + menu.leftPadding + menu.rightPadding)
        return Math.min(fitted, menu.maximumWidth)
    }
}
