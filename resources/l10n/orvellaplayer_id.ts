<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>main</name>
    <message>
        <source>en</source>
        <extracomment>The ISO 639-1 code of this translation's language: subtitle files in it are chosen first.</extracomment>
        <translation>id</translation>
    </message>
</context>
<context>
    <name>AudioTracksMenu</name>
    <message>
        <source>Add audio track...</source>
        <translation>Tambahkan trek audio...</translation>
    </message>
    <message>
        <source>Audio Tracks</source>
        <translation>Trek audio</translation>
    </message>
    <message>
        <source>No audio tracks available</source>
        <translation>Tidak ada trek audio yang tersedia</translation>
    </message>
</context>
<context>
    <name>BufferingIndicator</name>
    <message>
        <source>Buffering %1 %</source>
        <translation>Memuat %1 %</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Menghubungkan...</translation>
    </message>
</context>
<context>
    <name>ChapterNaming</name>
    <message>
        <source>Chapter %1</source>
        <translation>Bab %1</translation>
    </message>
</context>
<context>
    <name>ChaptersMenu</name>
    <message>
        <source>Chapters</source>
        <translation>Bab</translation>
    </message>
</context>
<context>
    <name>DeinterlacingMenu</name>
    <message>
        <source>Automatic</source>
        <translation>Otomatis</translation>
    </message>
    <message>
        <source>Deinterlacing</source>
        <translation>Penggabungan baris</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Mati</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Nyala</translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>Add audio or video file(s) to playlist</source>
        <translation>Tambahkan berkas audio atau video ke daftar putar</translation>
    </message>
    <message>
        <source>Add audio track to current media</source>
        <translation>Tambahkan trek audio ke media saat ini</translation>
    </message>
    <message>
        <source>Add subtitles to current media</source>
        <translation>Tambahkan subtitle ke media ini</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Semua berkas (*)</translation>
    </message>
    <message>
        <source>Audio Track (*.ac3)</source>
        <translation>Trek Audio (*.ac3)</translation>
    </message>
    <message>
        <source>Audio and video files (%1)</source>
        <translation>Berkas audio dan video (%1)</translation>
    </message>
    <message>
        <source>Open audio or video file(s)</source>
        <translation>Buka berkas audio atau video</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Buka folder</translation>
    </message>
    <message>
        <source>Playlists (%1)</source>
        <translation>Daftar putar (%1)</translation>
    </message>
    <message>
        <source>Subtitles (%1)</source>
        <translation>Subtitle (%1)</translation>
    </message>
</context>
<context>
    <name>FullScreenHint</name>
    <message>
        <source>Press %1 to exit full screen</source>
        <translation>Tekan %1 untuk menutup layar penuh</translation>
    </message>
</context>
<context>
    <name>LiveStreamTime</name>
    <message>
        <source>Live</source>
        <translation>Langsung</translation>
    </message>
</context>
<context>
    <name>LoopMenuItem</name>
    <message>
        <source>Clear A-B loop</source>
        <translation>Hapus pengulangan A-B</translation>
    </message>
    <message>
        <source>Set loop end</source>
        <translation>Tetapkan akhir pengulangan</translation>
    </message>
    <message>
        <source>Set loop start</source>
        <translation>Tetapkan awal pengulangan</translation>
    </message>
</context>
<context>
    <name>LoopNotice</name>
    <message>
        <source>A-B loop off</source>
        <translation>Pengulangan A-B mati</translation>
    </message>
    <message>
        <source>A-B loop: %1 to %2</source>
        <translation>Pengulangan A-B: %1 sampai %2</translation>
    </message>
    <message>
        <source>Loop start: %1</source>
        <translation>Awal pengulangan: %1</translation>
    </message>
</context>
<context>
    <name>OpenLocationDialog</name>
    <message>
        <source>Address, such as https://example.com/stream.m3u8, or a file path</source>
        <translation>Alamat, seperti https://example.com/stream.m3u8, atau jalur berkas</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Not an address the player opens: it takes http, https, rtsp, rtmp, mms, udp, ftp and smb, or a whole file path</source>
        <translation>Bukan alamat yang dapat dibuka pemutar: gunakan http, https, rtsp, rtmp, mms, udp, ftp atau smb, atau jalur berkas lengkap</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Buka</translation>
    </message>
    <message>
        <source>Open location</source>
        <translation>Buka lokasi</translation>
    </message>
    <message>
        <source>Streams, HLS and DASH playlists, files on a server or a share</source>
        <translation>Siaran, daftar putar HLS dan DASH, berkas di server atau folder berbagi</translation>
    </message>
</context>
<context>
    <name>PlaybackNotice</name>
    <message>
        <source>Cannot play %1</source>
        <translation>Tidak dapat memutar %1</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>dan %1 lainnya</translation>
    </message>
</context>
<context>
    <name>PlaybackOptionsNotice</name>
    <message>
        <source>Aspect ratio: %1</source>
        <translation>Rasio aspek: %1</translation>
    </message>
    <message>
        <source>Audio delay %1 ms</source>
        <translation>Jeda audio %1 ms</translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation>Kecepatan %1</translation>
    </message>
    <message>
        <source>Subtitle delay %1 ms</source>
        <translation>Jeda subtitle %1 ms</translation>
    </message>
    <message>
        <source>Zoom: %1</source>
        <translation>Perbesaran: %1</translation>
    </message>
</context>
<context>
    <name>PlaybackSpeedMenu</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Playback speed</source>
        <translation>Kecepatan putar</translation>
    </message>
</context>
<context>
    <name>PlayerToolBar</name>
    <message>
        <source>Exit full screen</source>
        <translation>Keluar layar penuh</translation>
    </message>
    <message>
        <source>Fast forward</source>
        <translation>Maju cepat</translation>
    </message>
    <message>
        <source>Fast rewind</source>
        <translation>Mundur cepat</translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation>Layar penuh</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Tanpa suara</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Hentikan</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Mainkan</translation>
    </message>
    <message>
        <source>Play Previous</source>
        <translation>Putar Sebelumnya</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>Putar selanjutnya</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Putar Ulang</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Pengaturan</translation>
    </message>
    <message>
        <source>Show playlist</source>
        <translation>Tampilkan daftar putar</translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation>Subtitle</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Bersuara</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>Volume:</translation>
    </message>
</context>
<context>
    <name>PlaylistDrawer</name>
    <message>
        <source>Add audio or video file to playlist...</source>
        <translation>Tambahkan berkas audio atau video ke daftar putar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Kosongkan</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Daftar putar</translation>
    </message>
    <message>
        <source>Playlist is empty</source>
        <translation>Daftar putar kosong</translation>
    </message>
    <message>
        <source>Restore the last playlist</source>
        <translation>Pulihkan daftar putar terakhir</translation>
    </message>
    <message>
        <source>Save playlist...</source>
        <translation>Simpan daftar putar...</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Acak</translation>
    </message>
</context>
<context>
    <name>RecentFilesMenu</name>
    <message>
        <source>Clear list</source>
        <translation>Hapus daftar</translation>
    </message>
    <message>
        <source>No recent files</source>
        <translation>Tidak ada berkas terbaru</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Berkas terbaru</translation>
    </message>
</context>
<context>
    <name>ResumePlayback</name>
    <message>
        <source>Resumed at %1</source>
        <translation>Dilanjutkan dari %1</translation>
    </message>
    <message>
        <source>Start over</source>
        <translation>Mulai dari awal</translation>
    </message>
</context>
<context>
    <name>SavePlaylistDialog</name>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>Playlist (*.m3u8)</source>
        <translation>Daftar putar (*.m3u8)</translation>
    </message>
    <message>
        <source>Save playlist</source>
        <translation>Simpan daftar putar</translation>
    </message>
    <message>
        <source>The playlist could not be saved to %1: %2</source>
        <translation>Daftar putar tidak dapat disimpan ke %1: %2</translation>
    </message>
</context>
<context>
    <name>SettingsMenu</name>
    <message>
        <source>Always on top</source>
        <translation>Selalu di atas</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Bantuan</translation>
    </message>
    <message>
        <source>Resume where I left off</source>
        <translation>Lanjutkan dari posisi terakhir</translation>
    </message>
    <message>
        <source>Send feedback</source>
        <translation>Kirimkan balasan</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versi</translation>
    </message>
</context>
<context>
    <name>SnapshotNotice</name>
    <message>
        <source>Snapshot saved: %1</source>
        <translation>Cuplikan disimpan: %1</translation>
    </message>
</context>
<context>
    <name>SoundOutputNotice</name>
    <message>
        <source>No sound output is available: playing without sound</source>
        <translation>Tidak ada keluaran suara: diputar tanpa suara</translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Drop audio or video file here...</source>
        <translation>Letakkan berkas audio atau video di sini</translation>
    </message>
    <message>
        <source>Open audio or video file...</source>
        <translation>Buka berkas audio atau video...</translation>
    </message>
    <message>
        <source>Open folder...</source>
        <translation>Buka folder...</translation>
    </message>
    <message>
        <source>Open location...</source>
        <translation>Buka lokasi...</translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation>Berkas terbaru</translation>
    </message>
</context>
<context>
    <name>SubtitleNaming</name>
    <message>
        <source>English</source>
        <translation>Bahasa Inggris</translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation>Bahasa Indonesia</translation>
    </message>
    <message>
        <source>closed captions</source>
        <translation>teks tertutup</translation>
    </message>
    <message>
        <source>default</source>
        <translation>bawaan</translation>
    </message>
    <message>
        <source>forced</source>
        <translation>paksa</translation>
    </message>
    <message>
        <source>hearing impaired</source>
        <translation>untuk tunarungu</translation>
    </message>
</context>
<context>
    <name>SubtitlesMenu</name>
    <message>
        <source>Add subtitles...</source>
        <translation>Tambahkan subtitle...</translation>
    </message>
    <message>
        <source>No subtitles available</source>
        <translation>Tidak ada subtitle yang tersedia</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Untitled</source>
        <translation>Tanpa Judul</translation>
    </message>
</context>
<context>
    <name>TitleBarMenu</name>
    <message>
        <source>Close media file</source>
        <translation>Tutup berkas media</translation>
    </message>
    <message>
        <source>Open audio or video file...</source>
        <translation>Buka berkas audio atau video...</translation>
    </message>
    <message>
        <source>Open folder...</source>
        <translation>Buka folder...</translation>
    </message>
    <message>
        <source>Open location...</source>
        <translation>Buka lokasi...</translation>
    </message>
</context>
<context>
    <name>UpdatePrompt</name>
    <message>
        <source>A new version of application is available!</source>
        <translation>Versi baru aplikasi tersedia!</translation>
    </message>
    <message>
        <source>Download and Install Update</source>
        <translation>Unduh dan Pasang Pembaharuan</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Ingatkan Saya Nanti</translation>
    </message>
    <message>
        <source>Version %1 is now available - you have %2.%3Would you like to download it now?</source>
        <translation>Versi %1 saat ini tersedia - anda memiliki versi %2.%3Apakah anda ingin mengunduh sekarang?</translation>
    </message>
</context>
<context>
    <name>VideoChoices</name>
    <message>
        <source>1:1 (square pixels)</source>
        <translation>1:1 (piksel persegi)</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Otomatis</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Penuhi</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Sesuaikan</translation>
    </message>
</context>
<context>
    <name>VideoMenu</name>
    <message>
        <source>Aspect ratio</source>
        <translation>Rasio aspek</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Perbesaran</translation>
    </message>
</context>
<context>
    <name>MediaPlayer</name>
    <message>
        <source>Disable</source>
        <translation>Nonaktifkan</translation>
    </message>
    <message>
        <source>Track %1</source>
        <translation>Trek %1</translation>
    </message>
</context>
<context>
    <name>PlaylistWriter</name>
    <message>
        <source>a folder has that name</source>
        <translation>sudah ada folder dengan nama itu</translation>
    </message>
    <message>
        <source>the drive is read-only</source>
        <translation>kandar hanya dapat dibaca</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>berkas tidak dapat ditulis</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>folder tidak ada</translation>
    </message>
    <message>
        <source>there is no room for it</source>
        <translation>ruang penyimpanan tidak cukup</translation>
    </message>
    <message>
        <source>writing there is not allowed</source>
        <translation>tidak ada izin untuk menulis di sana</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Tidak</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ya</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Bantuan</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Buka</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Simpan</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Gugurkan</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Terapkan</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Tutup</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Atur ulang</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Coba lagi</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Kembalikan bawaan</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Batal</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>Abaikan</translation>
    </message>
    <message>
        <source>N&amp;o to All</source>
        <translation>T&amp;idak untuk semua</translation>
    </message>
    <message>
        <source>Save All</source>
        <translation>Simpan semua</translation>
    </message>
    <message>
        <source>Discard</source>
        <translation>Buang</translation>
    </message>
    <message>
        <source>Yes to &amp;All</source>
        <translation>Ya untuk &amp;semua</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Back</source>
        <translation>Kembali</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Berkas</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Buka</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Buka</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Simpan</translation>
    </message>
    <message>
        <source>Alias</source>
        <translation>Alias</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Kandar</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Berkas</translation>
    </message>
    <message>
        <source>Show </source>
        <translation>Tampilkan </translation>
    </message>
    <message>
        <source>'%1' is write protected.
Do you want to delete it anyway?</source>
        <translation>'%1' dilindungi dari penulisan.
Tetap hapus?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Yakin ingin menghapus '%1'?</translation>
    </message>
    <message>
        <source>List of places and bookmarks</source>
        <translation>Daftar tempat dan markah</translation>
    </message>
    <message>
        <source>File &amp;name:</source>
        <translation>&amp;Nama berkas:</translation>
    </message>
    <message>
        <source>Alt+Left</source>
        <translation>Alt+Left</translation>
    </message>
    <message>
        <source>Alt+Up</source>
        <translation>Alt+Up</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>Folder berkas</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Hapus</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Folder baru</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Direktori induk</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>Folder &amp;baru</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Hapus</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Komputer saya</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Cari di:</translation>
    </message>
    <message>
        <source>Alt+Right</source>
        <translation>Alt+Right</translation>
    </message>
    <message>
        <source>Create a New Folder</source>
        <translation>Buat folder baru</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>Berkas %1</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Jenis berkas:</translation>
    </message>
    <message>
        <source>Find Directory</source>
        <translation>Cari direktori</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Tampilkan berkas &amp;tersembunyi</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Simpan sebagai</translation>
    </message>
    <message>
        <source>%1
Directory not found.
Please verify the correct directory name was given.</source>
        <translation>%1
Direktori tidak ditemukan.
Pastikan nama direktori sudah benar.</translation>
    </message>
    <message>
        <source>Sidebar</source>
        <translation>Bilah sisi</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Tampilan daftar</translation>
    </message>
    <message>
        <source>&amp;Choose</source>
        <translation>&amp;Pilih</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Hapus</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Semua berkas (*)</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Semua berkas (*)</translation>
    </message>
    <message>
        <source>Directories</source>
        <translation>Direktori</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Ganti nama</translation>
    </message>
    <message>
        <source>Could not delete directory.</source>
        <translation>Direktori tidak dapat dihapus.</translation>
    </message>
    <message>
        <source>Directory:</source>
        <translation>Direktori:</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Tidak diketahui</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 sudah ada.
Ganti berkas itu?</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Maju</translation>
    </message>
    <message>
        <source>Go forward</source>
        <translation>Maju</translation>
    </message>
    <message>
        <source>Go to the parent directory</source>
        <translation>Ke direktori induk</translation>
    </message>
    <message>
        <source>Recent Places</source>
        <translation>Tempat terbaru</translation>
    </message>
    <message>
        <source>Go back</source>
        <translation>Kembali</translation>
    </message>
    <message>
        <source>Change to detail view mode</source>
        <translation>Ubah ke tampilan rinci</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Buat folder baru</translation>
    </message>
    <message>
        <source>Shortcut</source>
        <translation>Pintasan</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Tampilan rinci</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Berkas tidak ditemukan.
Pastikan nama berkas sudah benar.</translation>
    </message>
    <message>
        <source>Change to list view mode</source>
        <translation>Ubah ke tampilan daftar</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Kind</source>
        <translation>Jenis</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nama</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Ukuran</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Jenis</translation>
    </message>
    <message>
        <source>My Computer</source>
        <translation>Komputer saya</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Komputer</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Nama berkas tidak sah</translation>
    </message>
    <message>
        <source>&lt;b&gt;The name &quot;%1&quot; cannot be used.&lt;/b&gt;&lt;p&gt;Try using another name, with fewer characters or no punctuation marks.</source>
        <translation>&lt;b&gt;Nama &quot;%1&quot; tidak dapat dipakai.&lt;/b&gt;&lt;p&gt;Coba nama lain, lebih pendek atau tanpa tanda baca.</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Tanggal diubah</translation>
    </message>
</context>
</TS>
