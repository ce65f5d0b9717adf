/*
 * Holds the player's Indonesian catalogue against tables of expected texts, and the tables against
 * the window's QML sources. The tables are the shared reference: one test turns their rows into
 * translation checks, another asks the English catalogue about them, and a third runs lupdate over
 * the QML and compares what it finds with them in both directions. A text added to, changed in or
 * removed from the QML therefore needs the same change in its table, and a new wording in the
 * catalogue needs it too. The catalogues are read from Qt resources and queried directly, never
 * installed in the application.
 */
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QtTest>

namespace {

// Carries no context of its own, because its rows are looked up under "main", the default of
// translate() below.
struct Message
{
    // Doubles as the name of the test row and as the failure message, so it has to tell one row
    // from another.
    const char *source;
    // UTF-8 text that the catalogue's answer must equal character for character.
    const char *indonesian;
};

// The window document's own texts, with what an Indonesian reader sees.
const Message messages[] = {
    // The catalogue's own language, which picks the subtitles shown first.
    {"en", "id"},
};

// Texts of the window's components (its bars, menus, drawer, dialogs and
// prompts among them), each in its component's context.
struct ComponentMessage
{
    // Half of the lookup key. The same English may occur in several contexts: "Automatic" stands
    // under both DeinterlacingMenu and VideoChoices, and each needs its own catalogue entry.
    const char *context;
    // Must match the source text exactly, dots and placeholders included: "Open folder" in
    // FileDialogs and "Open folder..." in StartScreen are different keys.
    const char *source;
    // May equal the source, as with "Normal" or "Volume:". Such a row still tests something, since
    // an entry missing from the catalogue gives an empty string and not the English text.
    const char *indonesian;
};

// For a qsTr() text lupdate takes the QML file's name without its extension as the context, so
// renaming a component file means renaming its context here and in the catalogue.
// windowTextsAreCatalogued() demands that this table and the QML agree exactly: a row too many
// fails as surely as a row too few.
const ComponentMessage componentMessages[] = {
    {"AudioTracksMenu", "Add audio track...", "Tambahkan trek audio..."},
    {"AudioTracksMenu", "Audio Tracks", "Trek audio"},
    {"AudioTracksMenu", "No audio tracks available", "Tidak ada trek audio yang tersedia"},
    {"BufferingIndicator", "Buffering %1 %", "Memuat %1 %"},
    {"BufferingIndicator", "Connecting...", "Menghubungkan..."},
    {"ChapterNaming", "Chapter %1", "Bab %1"},
    {"ChaptersMenu", "Chapters", "Bab"},
    {"DeinterlacingMenu", "Automatic", "Otomatis"},
    {"DeinterlacingMenu", "Deinterlacing", "Penggabungan baris"},
    {"DeinterlacingMenu", "Off", "Mati"},
    {"DeinterlacingMenu", "On", "Nyala"},
    {"FileDialogs", "Add audio or video file(s) to playlist", "Tambahkan berkas audio atau video ke daftar putar"},
    {"FileDialogs", "Add audio track to current media", "Tambahkan trek audio ke media saat ini"},
    {"FileDialogs", "Add subtitles to current media", "Tambahkan subtitle ke media ini"},
    {"FileDialogs", "All files (*)", "Semua berkas (*)"},
    {"FileDialogs", "Audio Track (*.ac3)", "Trek Audio (*.ac3)"},
    {"FileDialogs", "Audio and video files (%1)", "Berkas audio dan video (%1)"},
    {"FileDialogs", "Open folder", "Buka folder"},
    {"FileDialogs", "Open audio or video file(s)", "Buka berkas audio atau video"},
    {"FileDialogs", "Playlists (%1)", "Daftar putar (%1)"},
    {"FileDialogs", "Subtitles (%1)", "Subtitle (%1)"},
    {"FullScreenHint", "Press %1 to exit full screen", "Tekan %1 untuk menutup layar penuh"},
    {"LiveStreamTime", "Live", "Langsung"},
    {"LoopMenuItem", "Clear A-B loop", "Hapus pengulangan A-B"},
    {"LoopMenuItem", "Set loop end", "Tetapkan akhir pengulangan"},
    {"LoopMenuItem", "Set loop start", "Tetapkan awal pengulangan"},
    {"LoopNotice", "A-B loop off", "Pengulangan A-B mati"},
    {"LoopNotice", "A-B loop: %1 to %2", "Pengulangan A-B: %1 sampai %2"},
    {"LoopNotice", "Loop start: %1", "Awal pengulangan: %1"},
    {"OpenLocationDialog", "Address, such as https://example.com/stream.m3u8, or a file path",
     "Alamat, seperti https://example.com/stream.m3u8, atau jalur berkas"},
    {"OpenLocationDialog", "Cancel", "Batal"},
    {"OpenLocationDialog",
     "Not an address the player opens: it takes http, https, rtsp, rtmp, mms, udp, ftp and smb, or a whole file path",
     "Bukan alamat yang dapat dibuka pemutar: gunakan http, https, rtsp, rtmp, mms, udp, ftp atau smb, atau jalur berkas "
     "lengkap"},
    {"OpenLocationDialog", "Open", "Buka"},
    {"OpenLocationDialog", "Open location", "Buka lokasi"},
    {"OpenLocationDialog", "Streams, HLS and DASH playlists, files on a server or a share",
     "Siaran, daftar putar HLS dan DASH, berkas di server atau folder berbagi"},
    {"PlaybackNotice", "Cannot play %1", "Tidak dapat memutar %1"},
    {"PlaybackNotice", "Close", "Tutup"},
    {"PlaybackNotice", "and %1 more", "dan %1 lainnya"},
    {"PlaybackOptionsNotice", "Aspect ratio: %1", "Rasio aspek: %1"},
    {"PlaybackOptionsNotice", "Audio delay %1 ms", "Jeda audio %1 ms"},
    {"PlaybackOptionsNotice", "Speed %1", "Kecepatan %1"},
    {"PlaybackOptionsNotice", "Subtitle delay %1 ms", "Jeda subtitle %1 ms"},
    {"PlaybackOptionsNotice", "Zoom: %1", "Perbesaran: %1"},
    {"PlaybackSpeedMenu", "Normal", "Normal"},
    {"PlaybackSpeedMenu", "Playback speed", "Kecepatan putar"},
    {"PlayerToolBar", "Exit full screen", "Keluar layar penuh"},
    {"PlayerToolBar", "Fast forward", "Maju cepat"},
    {"PlayerToolBar", "Fast rewind", "Mundur cepat"},
    {"PlayerToolBar", "Full screen", "Layar penuh"},
    {"PlayerToolBar", "Mute", "Tanpa suara"},
    {"PlayerToolBar", "Pause", "Hentikan"},
    {"PlayerToolBar", "Play", "Mainkan"},
    {"PlayerToolBar", "Play Previous", "Putar Sebelumnya"},
    {"PlayerToolBar", "Play next", "Putar selanjutnya"},
    {"PlayerToolBar", "Repeat", "Putar Ulang"},
    {"PlayerToolBar", "Settings", "Pengaturan"},
    {"PlayerToolBar", "Show playlist", "Tampilkan daftar putar"},
    {"PlayerToolBar", "Subtitles", "Subtitle"},
    {"PlayerToolBar", "Unmute", "Bersuara"},
    {"PlayerToolBar", "Volume:", "Volume:"},
    {"PlaylistDrawer", "Add audio or video file to playlist...", "Tambahkan berkas audio atau video ke daftar putar"},
    {"PlaylistDrawer", "Clear", "Kosongkan"},
    {"PlaylistDrawer", "Playlist", "Daftar putar"},
    {"PlaylistDrawer", "Playlist is empty", "Daftar putar kosong"},
    {"PlaylistDrawer", "Restore the last playlist", "Pulihkan daftar putar terakhir"},
    {"PlaylistDrawer", "Save playlist...", "Simpan daftar putar..."},
    {"PlaylistDrawer", "Shuffle", "Acak"},
    {"RecentFilesMenu", "Clear list", "Hapus daftar"},
    {"RecentFilesMenu", "No recent files", "Tidak ada berkas terbaru"},
    {"RecentFilesMenu", "Recent files", "Berkas terbaru"},
    {"ResumePlayback", "Resumed at %1", "Dilanjutkan dari %1"},
    {"ResumePlayback", "Start over", "Mulai dari awal"},
    {"SavePlaylistDialog", "Close", "Tutup"},
    {"SavePlaylistDialog", "Playlist (*.m3u8)", "Daftar putar (*.m3u8)"},
    {"SavePlaylistDialog", "Save playlist", "Simpan daftar putar"},
    {"SavePlaylistDialog", "The playlist could not be saved to %1: %2", "Daftar putar tidak dapat disimpan ke %1: %2"},
    {"SettingsMenu", "Always on top", "Selalu di atas"},
    {"SettingsMenu", "Help", "Bantuan"},
    {"SettingsMenu", "Resume where I left off", "Lanjutkan dari posisi terakhir"},
    {"SettingsMenu", "Send feedback", "Kirimkan balasan"},
    {"SettingsMenu", "Version", "Versi"},
    {"SnapshotNotice", "Snapshot saved: %1", "Cuplikan disimpan: %1"},
    {"SoundOutputNotice", "No sound output is available: playing without sound",
     "Tidak ada keluaran suara: diputar tanpa suara"},
    {"StartScreen", "Drop audio or video file here...", "Letakkan berkas audio atau video di sini"},
    {"StartScreen", "Open audio or video file...", "Buka berkas audio atau video..."},
    {"StartScreen", "Open folder...", "Buka folder..."},
    {"StartScreen", "Open location...", "Buka lokasi..."},
    {"StartScreen", "Recent files", "Berkas terbaru"},
    {"SubtitleNaming", "English", "Bahasa Inggris"},
    {"SubtitleNaming", "Indonesian", "Bahasa Indonesia"},
    {"SubtitleNaming", "closed captions", "teks tertutup"},
    {"SubtitleNaming", "default", "bawaan"},
    {"SubtitleNaming", "forced", "paksa"},
    {"SubtitleNaming", "hearing impaired", "untuk tunarungu"},
    {"SubtitlesMenu", "Add subtitles...", "Tambahkan subtitle..."},
    {"SubtitlesMenu", "No subtitles available", "Tidak ada subtitle yang tersedia"},
    {"TitleBar", "Untitled", "Tanpa Judul"},
    {"TitleBarMenu", "Close media file", "Tutup berkas media"},
    {"TitleBarMenu", "Open audio or video file...", "Buka berkas audio atau video..."},
    {"TitleBarMenu", "Open folder...", "Buka folder..."},
    {"TitleBarMenu", "Open location...", "Buka lokasi..."},
    {"UpdatePrompt", "A new version of application is available!", "Versi baru aplikasi tersedia!"},
    {"UpdatePrompt", "Download and Install Update", "Unduh dan Pasang Pembaharuan"},
    {"UpdatePrompt", "Remind Me Later", "Ingatkan Saya Nanti"},
    {"UpdatePrompt", "Version %1 is now available - you have %2.%3Would you like to download it now?", "Versi %1 saat ini tersedia - anda memiliki versi %2.%3Apakah anda ingin mengunduh sekarang?"},
    {"VideoChoices", "1:1 (square pixels)", "1:1 (piksel persegi)"},
    {"VideoChoices", "Automatic", "Otomatis"},
    {"VideoChoices", "Fill", "Penuhi"},
    {"VideoChoices", "Fit", "Sesuaikan"},
    {"VideoMenu", "Aspect ratio", "Rasio aspek"},
    {"VideoMenu", "Video", "Video"},
    {"VideoMenu", "Zoom", "Perbesaran"},
};

// What the media item names in C++: the engine's names for tracks.
const ComponentMessage engineMessages[] = {
    {"MediaPlayer", "Disable", "Nonaktifkan"},
    {"MediaPlayer", "Track %1", "Trek %1"},
    // Why a playlist could not be saved; the window translates them.
    {"PlaylistWriter", "a folder has that name", "sudah ada folder dengan nama itu"},
    {"PlaylistWriter", "the drive is read-only", "kandar hanya dapat dibaca"},
    {"PlaylistWriter", "the file could not be written", "berkas tidak dapat ditulis"},
    {"PlaylistWriter", "the folder does not exist", "folder tidak ada"},
    {"PlaylistWriter", "there is no room for it", "ruang penyimpanan tidak cukup"},
    {"PlaylistWriter", "writing there is not allowed", "tidak ada izin untuk menulis di sana"},
};

// Qt's own file dialog, where the platform has none of its own: Qt ships
// no Indonesian catalogue of its own, so the player's carries these.
const ComponentMessage qtDialogMessages[] = {
    {"QDialogButtonBox", "OK", "OK"},
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "&No", "&Tidak"},
    {"QPlatformTheme", "&Yes", "&Ya"},
    {"QPlatformTheme", "Help", "Bantuan"},
    {"QPlatformTheme", "Open", "Buka"},
    {"QPlatformTheme", "Save", "Simpan"},
    {"QPlatformTheme", "Abort", "Gugurkan"},
    {"QPlatformTheme", "Apply", "Terapkan"},
    {"QPlatformTheme", "Close", "Tutup"},
    {"QPlatformTheme", "Reset", "Atur ulang"},
    {"QPlatformTheme", "Retry", "Coba lagi"},
    {"QPlatformTheme", "Restore Defaults", "Kembalikan bawaan"},
    {"QPlatformTheme", "Cancel", "Batal"},
    {"QPlatformTheme", "Ignore", "Abaikan"},
    {"QPlatformTheme", "N&o to All", "T&idak untuk semua"},
    {"QPlatformTheme", "Save All", "Simpan semua"},
    {"QPlatformTheme", "Discard", "Buang"},
    {"QPlatformTheme", "Yes to &All", "Ya untuk &semua"},
    {"QFileDialog", "Back", "Kembali"},
    {"QFileDialog", "File", "Berkas"},
    {"QFileDialog", "Open", "Buka"},
    {"QFileDialog", "&Open", "&Buka"},
    {"QFileDialog", "&Save", "&Simpan"},
    {"QFileDialog", "Alias", "Alias"},
    {"QFileDialog", "Drive", "Kandar"},
    {"QFileDialog", "Files", "Berkas"},
    {"QFileDialog", "Show ", "Tampilkan "},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?", "'%1' dilindungi dari penulisan.\nTetap hapus?"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Yakin ingin menghapus '%1'?"},
    {"QFileDialog", "List of places and bookmarks", "Daftar tempat dan markah"},
    {"QFileDialog", "File &name:", "&Nama berkas:"},
    {"QFileDialog", "Alt+Left", "Alt+Left"},
    {"QFileDialog", "Alt+Up", "Alt+Up"},
    {"QFileDialog", "File Folder", "Folder berkas"},
    {"QFileDialog", "Delete", "Hapus"},
    {"QFileDialog", "New Folder", "Folder baru"},
    {"QFileDialog", "Folder", "Folder"},
    {"QFileDialog", "Parent Directory", "Direktori induk"},
    {"QFileDialog", "&New Folder", "Folder &baru"},
    {"QFileDialog", "Remove", "Hapus"},
    {"QFileDialog", "My Computer", "Komputer saya"},
    {"QFileDialog", "Look in:", "Cari di:"},
    {"QFileDialog", "Alt+Right", "Alt+Right"},
    {"QFileDialog", "Create a New Folder", "Buat folder baru"},
    {"QFileDialog", "%1 File", "Berkas %1"},
    {"QFileDialog", "Files of type:", "Jenis berkas:"},
    {"QFileDialog", "Find Directory", "Cari direktori"},
    {"QFileDialog", "Show &hidden files", "Tampilkan berkas &tersembunyi"},
    {"QFileDialog", "Save As", "Simpan sebagai"},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.", "%1\nDirektori tidak ditemukan.\nPastikan nama direktori sudah benar."},
    {"QFileDialog", "Sidebar", "Bilah sisi"},
    {"QFileDialog", "List View", "Tampilan daftar"},
    {"QFileDialog", "&Choose", "&Pilih"},
    {"QFileDialog", "&Delete", "&Hapus"},
    {"QFileDialog", "All files (*)", "Semua berkas (*)"},
    {"QFileDialog", "All Files (*)", "Semua berkas (*)"},
    {"QFileDialog", "Directories", "Direktori"},
    {"QFileDialog", "&Rename", "&Ganti nama"},
    {"QFileDialog", "Could not delete directory.", "Direktori tidak dapat dihapus."},
    {"QFileDialog", "Directory:", "Direktori:"},
    {"QFileDialog", "Unknown", "Tidak diketahui"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 sudah ada.\nGanti berkas itu?"},
    {"QFileDialog", "Forward", "Maju"},
    {"QFileDialog", "Go forward", "Maju"},
    {"QFileDialog", "Go to the parent directory", "Ke direktori induk"},
    {"QFileDialog", "Recent Places", "Tempat terbaru"},
    {"QFileDialog", "Go back", "Kembali"},
    {"QFileDialog", "Change to detail view mode", "Ubah ke tampilan rinci"},
    {"QFileDialog", "Create New Folder", "Buat folder baru"},
    {"QFileDialog", "Shortcut", "Pintasan"},
    {"QFileDialog", "Detail View", "Tampilan rinci"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.", "%1\nBerkas tidak ditemukan.\nPastikan nama berkas sudah benar."},
    {"QFileDialog", "Change to list view mode", "Ubah ke tampilan daftar"},
    {"QFileSystemModel", "Kind", "Jenis"},
    {"QFileSystemModel", "Name", "Nama"},
    {"QFileSystemModel", "Size", "Ukuran"},
    {"QFileSystemModel", "Type", "Jenis"},
    {"QFileSystemModel", "My Computer", "Komputer saya"},
    {"QFileSystemModel", "Computer", "Komputer"},
    {"QFileSystemModel", "Invalid filename", "Nama berkas tidak sah"},
    {"QFileSystemModel", "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.", "<b>Nama \"%1\" tidak dapat dipakai.</b><p>Coba nama lain, lebih pendek atau tanpa tanda baca."},
    {"QFileSystemModel", "Date Modified", "Tanggal diubah"},
};

// Asks one catalogue directly, so that a missing entry shows as an empty string. Going through
// tr() would hide it, because Qt then falls back to the source text. The source comes before the
// context here so that the context can default to "main".
QString translate(const QTranslator &translator, const char *source, const char *context = "main")
{
    // QTranslator takes the two the other way round, context first. Both are plain char pointers,
    // so the compiler would not notice a swap; the lookups would simply find nothing.
    return translator.translate(context, source);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order they are
// declared. As the class lives in a source file, its moc output has to be included at the end.
class tst_Translations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests; when it fails, Qt Test runs none of them, so the others may
    // count on a loaded Indonesian catalogue.
    void initTestCase();
    // Tied to indonesian() by its name alone: Qt Test looks for the "_data" suffix, and renaming
    // one without the other would leave the test without rows.
    void indonesian_data();
    // Runs once for each row, so one wrong translation does not hide the next.
    void indonesian();
    // An empty answer is the wanted one here: it makes Qt show the source text, which is already
    // English.
    void englishAnswersNothing();
    // Needs the lupdate tool and the QML sources on disk, at the paths the build passes in as
    // LUPDATE_PATH and WINDOW_DOCUMENT.
    void windowTextsAreCatalogued();

private:
    // Loaded once in initTestCase() and only read afterwards, so the rows share it without
    // affecting each other.
    QTranslator m_indonesian;
};

void tst_Translations::initTestCase()
{
    // Qt builds the file name from the parts and the locale, trying the more specific names first,
    // and adds ".qm" itself; orvellaplayer_id.qm is among the names it tries.
    QVERIFY(m_indonesian.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                              QStringLiteral("_"), QStringLiteral(":/resources/l10n")));
}

void tst_Translations::indonesian_data()
{
    // The names and types must match the QFETCH lines in indonesian(), and the values of a row are
    // streamed in this same order.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    for (const Message &message : messages)
        QTest::newRow(message.source) << QStringLiteral("main") << QString::fromUtf8(message.source)
                                      << QString::fromUtf8(message.indonesian);
    // The parameter is a reference to the array itself, whose length is part of its type. Taken by
    // value it would decay to a pointer, and the range-based loop would not compile.
    const auto addRows = [](const auto &list) {
        // The context goes into the row name because sources repeat across contexts, giving for
        // instance "TitleBarMenu: Open folder..." beside "StartScreen: Open folder...". The texts
        // are passed as arguments to a fixed format, so a percent sign in them, as in "Buffering
        // %1 %", is not read as a format directive.
        for (const ComponentMessage &message : list)
            QTest::addRow("%s: %s", message.context, message.source)
                << QString::fromUtf8(message.context) << QString::fromUtf8(message.source)
                << QString::fromUtf8(message.indonesian);
    };
    addRows(componentMessages);
    addRows(engineMessages);
    addRows(qtDialogMessages);
}

void tst_Translations::indonesian()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // The byte arrays from toUtf8() are temporaries that live until the end of this statement,
    // long enough for the call. Keeping their constData() pointers in variables would leave them
    // dangling.
    const QString translation = translate(m_indonesian, source.toUtf8().constData(),
                                          context.toUtf8().constData());
    // A failed comparison leaves the function, so the loop below runs on a translation equal to
    // the expected text. It thereby checks the table row as well: a placeholder dropped from both
    // the catalogue and the table is still caught against the source. For "Loop start: %1" both
    // sides must contain %1 and neither %2 nor %3.
    QCOMPARE(translation, expected);

    // What the window fills in after translation must survive it.
    for (const char *placeholder : {"%1", "%2", "%3"})
        QCOMPARE(translation.contains(QLatin1String(placeholder)),
                 source.contains(QLatin1String(placeholder)));
}

void tst_Translations::englishAnswersNothing()
{
    QTranslator english;
    // The load has to be verified: a translator with nothing loaded also answers with empty
    // strings, and the checks below would pass without testing anything.
    QVERIFY(english.load(QStringLiteral(":/resources/l10n/orvellaplayer_en.qm")));
    // For the row "en" an empty answer means the window sees "en" itself, while the Indonesian
    // catalogue turns it into "id".
    for (const Message &message : messages)
        QVERIFY2(translate(english, message.source).isEmpty(), message.source);
    for (const ComponentMessage &message : componentMessages)
        QVERIFY2(translate(english, message.source, message.context).isEmpty(), message.source);
    for (const ComponentMessage &message : engineMessages)
        QVERIFY2(translate(english, message.source, message.context).isEmpty(), message.source);
}

void tst_Translations::windowTextsAreCatalogued()
{
    // Extract the texts of the window document with the Qt tools, as a
    // translator would, and hold them against the catalogue.
    QTemporaryDir dir;
    // The folder and the extracted file in it are removed when dir goes out of scope. The QFile
    // below is declared later and so destroyed first, which closes the file before its folder is
    // deleted.
    QVERIFY(dir.isValid());
    // The file does not exist yet, which matters: lupdate merges into an existing file and can
    // keep entries for texts that are gone, and those would count as extracted.
    const QString ts = dir.filePath(QStringLiteral("extracted.ts"));
    QProcess lupdate;
    // Takes effect at the next start(), so it is set first. With error output merged in, readAll()
    // below can show what lupdate complained about.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // The document and the components it is made of.
    QStringList arguments{QStringLiteral("-silent"), QStringLiteral(WINDOW_DOCUMENT)};
    // The components sit in the document's feature folders.
    QDirIterator components(QFileInfo(QStringLiteral(WINDOW_DOCUMENT)).absolutePath(), {QStringLiteral("*.qml")},
                            QDir::Files, QDirIterator::Subdirectories);
    // The order in which the folders are walked does not matter, since the results end up in sets.
    while (components.hasNext()) {
        const QString component = components.next();
        // The search begins in the document's own folder and so meets the document again, which is
        // already in the arguments. Because the search path is absolute, next() gives absolute
        // paths, and the comparison needs the absolute form on its other side too.
        if (component != QFileInfo(QStringLiteral(WINDOW_DOCUMENT)).absoluteFilePath())
            arguments.append(component);
    }
    // Has to come after the sources: lupdate takes the file names following "-ts" as outputs.
    arguments << QStringLiteral("-ts") << ts;
    // The arguments go to the process as a list without a shell, so paths with spaces need no
    // quoting.
    lupdate.start(QStringLiteral(LUPDATE_PATH), arguments);
    // False when the tool could not be started as well as when it takes longer than a minute. The
    // exit code and the output file mean something only after this.
    QVERIFY(lupdate.waitForFinished(60000));
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Entries have the form "context|source", so "PlaybackNotice|Close" and
    // "SavePlaylistDialog|Close" stay apart.
    QSet<QString> extracted;
    // Kept between elements: the file names a context once, ahead of the messages belonging to it,
    // so the last name read applies to each source that follows.
    QString context;
    // atEnd() also turns true after a parse error, so a malformed file ends the loop and is
    // reported by the hasError() check after it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // readElementText() consumes the element up to its end tag and resolves XML entities,
        // giving the text as the QML has it. A name element "ChaptersMenu" followed by a source
        // element "Chapters" yields "ChaptersMenu|Chapters".
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            extracted.insert(context + QLatin1Char('|') + xml.readElementText());
    }
    // Checked before comparing, or a file broken off halfway would look like a long list of rows
    // the window does not use.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    // The engine and Qt dialog tables stay out: their contexts belong to C++ classes, while
    // lupdate was given QML files, so their rows would be reported as unused.
    QSet<QString> catalogued;
    // The "main" context comes from the window document's file name, by the same rule as for the
    // components.
    for (const Message &message : messages)
        catalogued.insert(QStringLiteral("main|") + QString::fromUtf8(message.source));
    for (const ComponentMessage &message : componentMessages)
        catalogued.insert(QString::fromUtf8(message.context) + QLatin1Char('|')
                          + QString::fromUtf8(message.source));

    // Differences in both directions: with A, B and C extracted and B, C and D in the tables, A is
    // untranslated and D is unused.
    const QSet<QString> untranslated = extracted - catalogued;
    const QSet<QString> unused = catalogued - extracted;
    // Reported first, and a failure returns here, so unused rows show up only once nothing is
    // missing. The order of the listed texts may change between runs, as a QSet keeps none.
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("not in the catalogue: ") + untranslated.values().join(QStringLiteral(", "))));
    QVERIFY2(unused.isEmpty(),
             qPrintable(QStringLiteral("not used by the window: ") + unused.values().join(QStringLiteral(", "))));
}

// Provides a main() with a QCoreApplication, which is enough for translators, resources and
// processes, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_Translations)
#include "tst_translations.moc"
