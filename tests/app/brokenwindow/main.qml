import QtQuick 2.12
import QtQuick.Controls 2.12

ApplicationWindow {
    visible: true
    NoSuchType { }
}
