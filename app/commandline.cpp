#include "commandline.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace Orvella {

namespace {

// A scheme of two or more characters followed by a colon; one letter is a
// drive ("C:/Videos/a.mkv").
bool hasScheme(const QString &argument)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(argument).hasMatch();
}

QString fileSource(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

} // namespace

CommandLine::CommandLine(const QStringList &arguments, const QString &workingDirectory, QObject *parent)
    : QObject(parent)
{
    const QDir directory(workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory);
    const auto absolute = [&directory](const QString &path) {
        return QDir::cleanPath(directory.absoluteFilePath(path));
    };
    const auto existingFile = [&directory](const QString &argument) {
        const QFileInfo info(directory, argument);
        return info.exists() && !info.isDir();
    };

    QStringList files; // absolute paths, empty for a location
    bool optionsEnded = false;
    bool fileOption = false; // "-f" came first
    int given = 0;
    for (int index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        ++given;
        if (argument.isEmpty())
            continue;
        if (existingFile(argument)) {
            files.append(absolute(argument));
            m_sources.append(fileSource(files.constLast()));
            continue;
        }
        if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
            if (argument == QLatin1String("--")) {
                optionsEnded = true;
            } else if (argument == QLatin1String("-f") && index + 1 < arguments.size()) {
                // The next argument is a file (or a file URL), even one that
                // looks like an option.
                fileOption = index == 1;
                const QString &file = arguments.at(++index);
                ++given;
                if (!file.isEmpty()) {
                    const QUrl url(file);
                    const bool fileUrl = !existingFile(file) && hasScheme(file) && url.isLocalFile();
                    files.append(absolute(fileUrl ? url.toLocalFile() : file));
                    m_sources.append(fileSource(files.constLast()));
                }
            }
            continue;
        }
        if (hasScheme(argument)) {
            const QUrl url(argument);
            if (url.isLocalFile()) {
                files.append(absolute(url.toLocalFile()));
                m_sources.append(fileSource(files.constLast()));
            } else if (url.isValid()) {
                files.append(QString());
                m_sources.append(url.toString(QUrl::FullyEncoded));
            }
            continue;
        }
        files.append(absolute(argument));
        m_sources.append(fileSource(files.constLast()));
    }

    // "FILE" or "-f FILE": played as one file, as it always was; a folder
    // opens as its files.
    const bool singleForm = given == 1 || (given == 2 && fileOption);
    if (singleForm && files.size() == 1 && !files.constFirst().isEmpty() && !QFileInfo(files.constFirst()).isDir())
        m_singleFile = QDir::toNativeSeparators(files.constFirst());
}

CommandLine::~CommandLine() = default;

} // namespace Orvella
