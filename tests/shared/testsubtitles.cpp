/*
 * Writes small subtitle files straight from templates, without ffmpeg. write() picks the template
 * by file extension and puts the text into its single placeholder; writeVobSubWithoutIndex()
 * assembles binary sectors instead. Both return false when the file cannot be opened.
 */
#include "testsubtitles.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace TestSubtitles {

bool write(const QString &path, const QString &text)
{
    // Only the part after the last dot counts, in either case: film.en.SRT is written as srt.
    const QString type = QFileInfo(path).suffix().toLower();
    QString content;
    if (type == QLatin1String("srt")) {
        content = QStringLiteral("1\n00:00:00,000 --> 00:01:00,000\n%1\n\n");
    } else if (type == QLatin1String("vtt")) {
        content = QStringLiteral("WEBVTT\n\n00:00.000 --> 01:00.000\n%1\n\n");
    } else if (type == QLatin1String("ass") || type == QLatin1String("ssa")) {
        content = QStringLiteral(
            "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
            "Format: Name, Fontname, Fontsize, PrimaryColour, Bold, Italic, Alignment, MarginL, MarginR, MarginV\n"
            "Style: Default,Sans,20,&H00FFFFFF,0,0,2,10,10,10\n\n[Events]\n"
            "Format: Layer, Start, End, Style, Text\n"
            "Dialogue: 0,0:00:00.00,0:01:00.00,Default,%1\n");
    } else if (type == QLatin1String("sub")) {
        // MicroDVD: frames, at 25 per second.
        content = QStringLiteral("{0}{1500}%1\n");
    } else {
        // Any other extension gets the bare text, with no timing.
        content = QStringLiteral("%1\n");
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content.arg(text).toUtf8()) > 0;
}

bool writeVobSubWithoutIndex(const QString &path)
{
    // A pack header, then a padding packet filling the 2048-byte sector.
    QByteArray sector = QByteArray::fromHex("000001ba4400040004010189c3f8"
                                            "000001be07ec");
    // The two headers take 20 bytes, so 2028 bytes of filling follow, the same length the padding
    // packet declares (07ec).
    sector.append(2048 - sector.size(), char(0xff));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(sector.repeated(4)) == 4 * 2048;
}

} // namespace TestSubtitles
