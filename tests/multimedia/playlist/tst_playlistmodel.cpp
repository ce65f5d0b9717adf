#include "enginetest.h"
#include "playlistfixture.h"

#include "playlist/playlistmodel.h"

#include <QtCore/QFile>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::PlaylistModel;

namespace {

// What the model told its views, in order.
class ModelChanges : public QObject
{
public:
    struct Change
    {
        QString kind;
        int first;
        int last;
        // Moves: where to (the row before which the moved ones go).
        int to;
        QVector<int> roles;
    };

    explicit ModelChanges(PlaylistModel *model)
    {
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { record({QStringLiteral("inserted"), first, last, -1, {}}); });
        connect(model, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { record({QStringLiteral("removed"), first, last, -1, {}}); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                    record({QStringLiteral("moved"), first, last, to, {}});
                });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles) {
                    record({QStringLiteral("data"), topLeft.row(), bottomRight.row(), -1, roles});
                });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { record({QStringLiteral("reset"), -1, -1, -1, {}}); });
        connect(model, &QAbstractItemModel::layoutChanged, this,
                [this] { record({QStringLiteral("layout"), -1, -1, -1, {}}); });
    }

    QVector<Change> take() { return std::exchange(changes, {}); }
    // Every change but the data of the rows' titles and lengths.
    QVector<Change> takeStructure()
    {
        QVector<Change> kept;
        for (const Change &change : take()) {
            if (change.kind != QLatin1String("data") || change.roles.contains(PlaylistModel::CurrentRole)
                || change.roles.contains(PlaylistModel::FailedRole))
                kept.append(change);
        }
        return kept;
    }
    bool resetSeen = false;

private:
    void record(const Change &change)
    {
        if (change.kind == QLatin1String("reset") || change.kind == QLatin1String("layout"))
            resetSeen = true;
        changes.append(change);
    }

    QVector<Change> changes;
};

QString describe(const QVector<ModelChanges::Change> &changes)
{
    QStringList lines;
    for (const ModelChanges::Change &change : changes) {
        QStringList roles;
        for (int role : change.roles)
            roles.append(QString::number(role));
        lines.append(QStringLiteral("%1 %2-%3 to %4 [%5]")
                         .arg(change.kind)
                         .arg(change.first)
                         .arg(change.last)
                         .arg(change.to)
                         .arg(roles.join(QLatin1Char(','))));
    }
    return lines.join(QLatin1Char('\n'));
}

QVariant roleOf(PlaylistModel *model, int row, int role)
{
    return model->data(model->index(row), role);
}

QStringList column(PlaylistModel *model, int role)
{
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(roleOf(model, row, role).toString());
    return values;
}

} // namespace

class tst_PlaylistModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void changesReachViewsAsRows();
    void failedEntriesAreMarked();
};

void tst_PlaylistModel::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!TestMedia::tone().isEmpty());
}

void tst_PlaylistModel::changesReachViewsAsRows()
{
    PlaylistFolder folder;
    QVERIFY(folder.isValid());
    for (int index = 0; index < 5; ++index)
        folder.add(QStringLiteral("%1.ogg").arg(index), TestMedia::tone());

    MediaPlayer player;
    player.setMuted(true);
    PlaylistModel *model = player.playlistModel();
    QVERIFY(model);
    QCOMPARE(player.property("playlistModel").value<QObject *>(), model);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ModelChanges changes(model);
    QSignalSpy counted(model, &PlaylistModel::countChanged);
    QSignalSpy currentChanged(model, &PlaylistModel::currentIndexChanged);
    const QList<QByteArray> roles = model->roleNames().values();
    QCOMPARE(QSet<QByteArray>(roles.cbegin(), roles.cend()),
             (QSet<QByteArray>{"title", "source", "length", "current", "failed"}));
    QVERIFY(!model->property("nameFilters").toStringList().isEmpty());

    // Each entry joins as a row, under its file's name until it is read.
    for (int index = 0; index < 3; ++index)
        player.appendMedia(folder.fileUrl(QStringLiteral("%1.ogg").arg(index)));
    QCOMPARE(model->count(), 3);
    QCOMPARE(counted.count(), 3);
    QCOMPARE(column(model, PlaylistModel::SourceRole),
             (QStringList{folder.filePath(QStringLiteral("0.ogg")), folder.filePath(QStringLiteral("1.ogg")),
                          folder.filePath(QStringLiteral("2.ogg"))}));
    QVERIFY(PlaylistInspection::waitForEntries(player, 3));
    // Then each title read is told for its own row alone.
    QTRY_COMPARE(column(model, PlaylistModel::TitleRole), (QStringList{QStringLiteral("Tone"), QStringLiteral("Tone"), QStringLiteral("Tone")}));
    QVector<ModelChanges::Change> seen = changes.take();
    QSet<int> readRows;
    for (int index = 0; index < seen.size(); ++index) {
        const ModelChanges::Change &change = seen.at(index);
        if (index < 3) {
            QCOMPARE(change.kind, QStringLiteral("inserted"));
            QCOMPARE(change.first, index);
            QCOMPARE(change.last, index);
            continue;
        }
        QCOMPARE(change.kind, QStringLiteral("data"));
        QCOMPARE(change.first, change.last);
        readRows.insert(change.first);
    }
    QCOMPARE(readRows, (QSet<int>{0, 1, 2}));
    for (int row = 0; row < 3; ++row) {
        QVERIFY(roleOf(model, row, PlaylistModel::LengthRole).toLongLong() > 0);
        QCOMPARE(roleOf(model, row, PlaylistModel::CurrentRole).toBool(), false);
        QCOMPARE(roleOf(model, row, PlaylistModel::FailedRole).toBool(), false);
    }
    QCOMPARE(player.playlist(), column(model, PlaylistModel::TitleRole));

    // Inserted in the middle: one row there, read on its own.
    player.insertMedia(folder.fileUrl(QStringLiteral("3.ogg")), 1);
    QTRY_COMPARE(roleOf(model, 1, PlaylistModel::TitleRole).toString(), QStringLiteral("Tone"));
    seen = changes.take();
    QCOMPARE(seen.constFirst().kind, QStringLiteral("inserted"));
    QCOMPARE(seen.constFirst().first, 1);
    for (const ModelChanges::Change &change : seen.mid(1)) {
        QCOMPARE(change.kind, QStringLiteral("data"));
        QCOMPARE(change.first, 1);
        QCOMPARE(change.last, 1);
    }

    // Dragged down, and up: one move each, the rows as the engine has them.
    player.moveMedia(0, 3);
    player.moveMedia(3, 1);
    seen = changes.takeStructure();
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.at(0).kind, QStringLiteral("moved"));
    QCOMPARE(seen.at(0).first, 0);
    QCOMPARE(seen.at(0).to, 4);
    QCOMPARE(seen.at(1).kind, QStringLiteral("moved"));
    QCOMPARE(seen.at(1).first, 3);
    QCOMPARE(seen.at(1).to, 1);
    QCOMPARE(column(model, PlaylistModel::SourceRole), PlaylistInspection::sources(player));

    // The entry that plays: its row, and then the row it leaves and the
    // one it goes to.
    currentChanged.clear();
    player.play(2);
    QCOMPARE(model->currentIndex(), 2);
    seen = changes.takeStructure();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.at(0).kind, QStringLiteral("data"));
    QCOMPARE(seen.at(0).first, 2);
    QCOMPARE(seen.at(0).last, 2);
    QCOMPARE(seen.at(0).roles, QVector<int>{PlaylistModel::CurrentRole});
    QVERIFY(roleOf(model, 2, PlaylistModel::CurrentRole).toBool());
    QTRY_VERIFY(player.isPlaying());
    player.play(0);
    QCOMPARE(model->currentIndex(), 0);
    seen = changes.takeStructure();
    QVERIFY2(seen.size() == 2, qPrintable(describe(seen)));
    QCOMPARE((QSet<int>{seen.at(0).first, seen.at(1).first}), (QSet<int>{0, 2}));
    for (const ModelChanges::Change &change : seen) {
        QCOMPARE(change.first, change.last);
        QCOMPARE(change.roles, QVector<int>{PlaylistModel::CurrentRole});
    }
    QCOMPARE(currentChanged.count(), 2);
    // Its reading as it opens changes no other row.
    QTRY_COMPARE(player.source(), folder.filePath(QStringLiteral("3.ogg")));

    // Moved, the row that plays takes its mark along; removed before it,
    // it moves up.
    player.moveMedia(0, 2);
    QCOMPARE(model->currentIndex(), 2);
    QVERIFY(roleOf(model, 2, PlaylistModel::CurrentRole).toBool());
    player.removeMediaAt(0);
    QCOMPARE(model->currentIndex(), 1);
    QCOMPARE(model->count(), 3);
    seen = changes.takeStructure();
    QVERIFY2(seen.size() == 2, qPrintable(describe(seen)));
    QCOMPARE(seen.at(0).kind, QStringLiteral("moved"));
    QCOMPARE(seen.at(1).kind, QStringLiteral("removed"));
    QCOMPARE(seen.at(1).first, 0);
    QCOMPARE(seen.at(1).last, 0);
    QCOMPARE(column(model, PlaylistModel::SourceRole), PlaylistInspection::sources(player));
    QCOMPARE(player.source(), folder.filePath(QStringLiteral("3.ogg")));

    // The playing entry removed: the one after it plays, marked.
    player.removeMediaAt(1);
    QCOMPARE(model->currentIndex(), 1);
    QVERIFY(roleOf(model, 1, PlaylistModel::CurrentRole).toBool());
    QTRY_COMPARE(player.source(), column(model, PlaylistModel::SourceRole).at(1));

    // Cleared: nothing plays, and the rows go at once.
    changes.take();
    player.clearPlaylist();
    QCOMPARE(model->count(), 0);
    QCOMPARE(model->currentIndex(), -1);
    seen = changes.takeStructure();
    QVERIFY2(seen.size() == 2 && seen.at(0).kind == QLatin1String("data") && seen.at(0).first == 1
                 && seen.at(0).last == 1 && seen.at(1).kind == QLatin1String("removed") && seen.at(1).first == 0
                 && seen.at(1).last == 1,
             qPrintable(describe(seen)));
    QVERIFY(!changes.resetSeen);
}

void tst_PlaylistModel::failedEntriesAreMarked()
{
    PlaylistFolder folder;
    QVERIFY(folder.isValid());
    folder.add(QStringLiteral("good.ogg"), TestMedia::tone());
    folder.write(QStringLiteral("broken.ogg"), QByteArray(64 * 1024, '\x5a'));

    MediaPlayer player;
    player.setMuted(true);
    PlaylistModel *model = player.playlistModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    player.appendMedia(folder.fileUrl(QStringLiteral("broken.ogg")));
    player.appendMedia(folder.fileUrl(QStringLiteral("good.ogg")));
    QVERIFY(PlaylistInspection::waitForEntries(player, 2));
    ModelChanges changes(model);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);

    // The broken one is passed over for the next, and marked.
    player.play(0);
    QTRY_VERIFY_WITH_TIMEOUT(unable.count() >= 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(model->currentIndex(), 1, 20000);
    QVERIFY(roleOf(model, 0, PlaylistModel::FailedRole).toBool());
    QVERIFY(!roleOf(model, 1, PlaylistModel::FailedRole).toBool());
    bool failedTold = false;
    for (const ModelChanges::Change &change : changes.takeStructure()) {
        QCOMPARE(change.kind, QStringLiteral("data"));
        QCOMPARE(change.first, change.last);
        if (change.roles.contains(PlaylistModel::FailedRole)) {
            QCOMPARE(change.first, 0);
            failedTold = true;
        }
    }
    QVERIFY(failedTold);

    // Chosen again by the user, it is given another chance: unmarked.
    player.cue(0);
    QVERIFY(!roleOf(model, 0, PlaylistModel::FailedRole).toBool());
    QVERIFY(!changes.resetSeen);
}

QTEST_MAIN(tst_PlaylistModel)
#include "tst_playlistmodel.moc"
