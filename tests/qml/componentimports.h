#ifndef ORVELLA_COMPONENTIMPORTS_H
#define ORVELLA_COMPONENTIMPORTS_H

#include <QtCore/QByteArray>

// The import lines that make the window's components known to a test
// document, wherever that document lies: one per feature folder.
inline QByteArray componentImports()
{
    QByteArray imports;
    for (const char *folder : {"common", "controllers", "dialogs", "menus", "notices", "playlist", "surface", "toolbar"})
        imports.append("import \"qrc:/qml/").append(folder).append("\"\n");
    return imports;
}

#endif // ORVELLA_COMPONENTIMPORTS_H
