#ifndef ORVELLA_SMALLDISK_H
#define ORVELLA_SMALLDISK_H

#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

// A small file system of its own (tmpfs) on a temporary folder, to see what
// happens to the user's files when a disk is full or read-only. Mounting
// takes the right to (the tests run as root): without it the disk is not
// mounted, and a test skips. Unmounted when destroyed, whatever it holds.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 size = 512 * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    // Why it is not.
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Takes up what is left with one file: nothing more can be written.
    bool fill();
    bool makeReadOnly();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

#endif // ORVELLA_SMALLDISK_H
