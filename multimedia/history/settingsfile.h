#ifndef KORVO_SETTINGSFILE_H
#define KORVO_SETTINGSFILE_H

#include <QtCore/QString>

namespace Korvo {

// Whether QSettings reads a settings file whole. It reads what it can of
// any file and writes back only that, so a file it cannot read whole must
// not be written through it. Its own status tells of a line it could not
// read only the first time a process parses the file; this looks at the
// file itself, every time.
class SettingsFile
{
public:
    // A file that is not there yet reads whole. A folder, a file that
    // cannot be opened and one with a line that is neither a section, a key
    // with its value nor a comment do not.
    static bool isReadable(const QString &fileName);
};

} // namespace Korvo

#endif // KORVO_SETTINGSFILE_H
