import QtQuick 2.12

// Makes one of the window's controls after its picture: asynchronously, a
// slice at a time on the event loop, so that the window shows the picture
// without waiting for its controls. The control (`item`) is null until it is
// in place.
Loader {
    readonly property bool ready: status === Loader.Ready

    asynchronous: true
}
