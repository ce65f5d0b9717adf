#ifndef KORVO_CHAPTERCONTROL_H
#define KORVO_CHAPTERCONTROL_H

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>

namespace Korvo {

class ChapterControlPrivate;
class ChapterModel;
class MediaPlayer;

// The chapters of the entry the item plays: their list, the one the time
// shown lies in, and moving between them.
class ChapterControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Korvo::ChapterModel *model READ model CONSTANT)
    Q_PROPERTY(int current READ current WRITE setCurrent NOTIFY currentChanged)

public:
    explicit ChapterControl(MediaPlayer *player);
    ~ChapterControl() override;

    ChapterModel *model() const;

    // The chapter the time shown lies in, -1 without chapters. Setting it
    // goes to that chapter's start.
    int current() const;
    void setCurrent(int index);

    // The previous chapter's start within this long of a chapter's start;
    // later, the start of the chapter itself (milliseconds).
    static constexpr qint64 restartTime = 3000;
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    // The chapter that holds `time`, -1 for none.
    Q_INVOKABLE int at(qint64 time) const;

    // GUI thread: the engine opened a title of the current entry; its
    // chapters are read again.
    void refresh();

Q_SIGNALS:
    void currentChanged();

private:
    Q_DISABLE_COPY(ChapterControl)
    QScopedPointer<ChapterControlPrivate> d;
};

} // namespace Korvo

#endif // KORVO_CHAPTERCONTROL_H
