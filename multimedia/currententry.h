#ifndef KORVO_CURRENTENTRY_H
#define KORVO_CURRENTENTRY_H

#include <QtCore/QObject>

namespace Korvo {

// What the item's parts hear of the entry it plays. The change of entry
// fans out from here alone: a part that holds something for the current
// entry connects to these, and no list of hooks is kept by hand.
class CurrentEntry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // Another entry became current; its meta-data may not be read yet.
    void changed();
    // The current entry was read: what lives in its input can be given.
    void opened();
    // The item was left without an entry.
    void closed();
};

} // namespace Korvo

#endif // KORVO_CURRENTENTRY_H
