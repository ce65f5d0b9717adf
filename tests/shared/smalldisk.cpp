/*
 * Mounts a size-limited tmpfs over a temporary folder, which fill() then uses up or makeReadOnly()
 * remounts; both return false when the constructor could not mount, and the destructor detaches
 * the mount before m_dir removes the folder.
 */
#include "smalldisk.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace {

constexpr unsigned long mountFlags = MS_NOSUID | MS_NODEV;

} // namespace

SmallDisk::SmallDisk(qint64 size)
{
    if (!m_dir.isValid()) {
        m_error = m_dir.errorString();
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", mountFlags, options.constData()) != 0) {
        m_error = QStringLiteral("a tmpfs cannot be mounted here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool SmallDisk::fill()
{
    if (!m_mounted)
        return false;
    QFile filler(m_dir.filePath(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    // Unbuffered writes reach the disk at once, so a short or failed one ends the loop here.
    while (filler.write(block) == block.size()) {
    }
    return true;
}

bool SmallDisk::makeReadOnly()
{
    // A remount replaces the flags, so those of the first mount are passed again.
    return m_mounted
           && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY | mountFlags, nullptr)
                  == 0;
}
