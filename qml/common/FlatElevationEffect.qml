import QtQuick 2.12

// The Material style's elevation effect where the scene graph draws no shader
// effects: the raised control itself, without its shadow.
ShaderEffectSource {
    property var source
    property int elevation: 0
    property bool fullWidth: false
    property bool fullHeight: false

    sourceItem: source ? source.sourceItem : null
}
