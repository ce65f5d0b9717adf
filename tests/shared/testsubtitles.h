#ifndef ORVELLA_TESTSUBTITLES_H
#define ORVELLA_TESTSUBTITLES_H

#include <QtCore/QString>

// Subtitle files for tests, written on demand.
namespace TestSubtitles {

// A subtitle file of the type its extension names (SubRip, WebVTT, SSA/ASS,
// MicroDVD .sub), showing `text` for the first minute.
bool write(const QString &path, const QString &text);

// A VobSub picture file without the index that says what it holds: MPEG
// program stream sectors the engine can read, but no subtitle track in them.
bool writeVobSubWithoutIndex(const QString &path);

} // namespace TestSubtitles

#endif // ORVELLA_TESTSUBTITLES_H
