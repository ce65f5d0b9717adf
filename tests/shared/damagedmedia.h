#ifndef ORVELLA_DAMAGEDMEDIA_H
#define ORVELLA_DAMAGEDMEDIA_H

#include <QtCore/QString>
#include <QtCore/QVector>

// Files damaged the way downloads and disks damage them, made from a few
// clean clips: cut short, with flipped bytes, header only; and things that
// are no media at all. Deterministic: the same corpus on every run.
namespace DamagedMedia {

struct Case
{
    QString name;
    QString path;
};

// The clean clips: several containers and codecs, 2 seconds each.
QVector<Case> cleanClips();

// `cutsPerClip` truncation points and `flipsPerClip` byte-flip variants of
// each clean clip, a header-only cut of each, and the non-media cases (text,
// empty, zeros, a folder, a missing path).
QVector<Case> corpus(int cutsPerClip = 3, int flipsPerClip = 2);

} // namespace DamagedMedia

#endif // ORVELLA_DAMAGEDMEDIA_H
