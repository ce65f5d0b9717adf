/*
 * Puts its own Qt message handler in front of the current one and keeps the texts that pass
 * through. A handler is a plain function without an object, so the lines and the previous handler
 * are static and shared by all instances.
 */
#ifndef ORVELLA_MESSAGELOG_H
#define ORVELLA_MESSAGELOG_H

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

// Records every message text while it lives (and still passes them on).
class MessageLog
{
public:
    MessageLog()
    {
        // Only one log may live at a time: a second would empty the first one's list and store
        // handle() as its own predecessor.
        lines().clear();
        previous() = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog() { qInstallMessageHandler(previous()); }

    QStringList all() const { return lines(); }
    QStringList startingWith(const QString &prefix) const
    {
        QStringList matching;
        for (const QString &line : lines()) {
            if (line.startsWith(prefix))
                matching.append(line);
        }
        return matching;
    }
    void clear() { lines().clear(); }

private:
    static QStringList &lines()
    {
        static QStringList recorded;
        return recorded;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        lines().append(message);
        if (previous())
            previous()(type, context, message);
    }
};

#endif // ORVELLA_MESSAGELOG_H
