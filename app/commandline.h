#ifndef ORVELLA_COMMANDLINE_H
#define ORVELLA_COMMANDLINE_H

#include <QtCore/QObject>
#include <QtCore/QStringList>

namespace Orvella {

// What a command line asks the player to open. The one reader of it: the
// window's first start and the hand-over to a running window both use it.
//
// An argument that names an existing file (relative to the working
// directory) is that file, whatever its characters. Otherwise a "file:" URL
// is a file, a URL of another scheme is a location for the engine, and an
// argument starting with "-" is an option, skipped ("-f" takes the next
// argument as a file); "--" ends the options. Anything else is a file path,
// so that a missing file is reported rather than dropped.
class CommandLine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList sources READ sources CONSTANT)
    Q_PROPERTY(QString singleFile READ singleFile CONSTANT)

public:
    // `arguments` as the process got them, the program first.
    CommandLine(const QStringList &arguments, const QString &workingDirectory, QObject *parent = nullptr);
    ~CommandLine() override;

    // Every file and location named, in order: files as file URLs of their
    // absolute paths, locations as given.
    QStringList sources() const { return m_sources; }

    // The absolute native path of the file when the command line is one of
    // the single-file forms, "FILE" or "-f FILE"; empty otherwise, and for a
    // folder, which the window opens as its media files.
    QString singleFile() const { return m_singleFile; }

private:
    QStringList m_sources;
    QString m_singleFile;
};

} // namespace Orvella

#endif // ORVELLA_COMMANDLINE_H
