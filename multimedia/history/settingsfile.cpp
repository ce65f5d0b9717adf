#include "settingsfile.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace Korvo {

namespace {

// As QSettings reads an INI line: a comment runs from ";" to its end, a
// section needs its "]", anything else its "=".
bool isReadableLine(const QByteArray &line)
{
    const int comment = line.indexOf(';');
    const QByteArray text = (comment < 0 ? line : line.left(comment)).trimmed();
    if (text.isEmpty())
        return true;
    if (text.startsWith('['))
        return text.contains(']');
    return text.contains('=');
}

} // namespace

bool SettingsFile::isReadable(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        return false;
    if (!info.exists())
        return true;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;

    const char *position = data.constData();
    const char *const end = position + data.size();
    if (data.startsWith("\xef\xbb\xbf"))
        position += 3;
    bool continued = false;
    while (position < end) {
        const char *lineEnd = position;
        while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\r')
            ++lineEnd;
        const QByteArray line = QByteArray::fromRawData(position, int(lineEnd - position));
        // A backslash at the end carries the value on to the next line.
        if (!continued && !isReadableLine(line))
            return false;
        if (!line.isEmpty())
            continued = line.endsWith('\\');
        position = lineEnd + 1;
    }
    return true;
}

} // namespace Korvo
