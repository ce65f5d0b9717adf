<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>main</name>
    <message>
        <source>en</source>
        <extracomment>The ISO 639-1 code of this translation's language: subtitle files in it are chosen first.</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AudioTracksMenu</name>
    <message>
        <source>Add audio track...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Tracks</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No audio tracks available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BufferingIndicator</name>
    <message>
        <source>Buffering %1 %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChapterNaming</name>
    <message>
        <source>Chapter %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChaptersMenu</name>
    <message>
        <source>Chapters</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeinterlacingMenu</name>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deinterlacing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>On</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FileDialogs</name>
    <message>
        <source>Add audio or video file(s) to playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add audio track to current media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add subtitles to current media</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio Track (*.ac3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio and video files (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open audio or video file(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playlists (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitles (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FullScreenHint</name>
    <message>
        <source>Press %1 to exit full screen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveStreamTime</name>
    <message>
        <source>Live</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoopMenuItem</name>
    <message>
        <source>Clear A-B loop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set loop end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set loop start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoopNotice</name>
    <message>
        <source>A-B loop off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-B loop: %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loop start: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OpenLocationDialog</name>
    <message>
        <source>Address, such as https://example.com/stream.m3u8, or a file path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not an address the player opens: it takes http, https, rtsp, rtmp, mms, udp, ftp and smb, or a whole file path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Streams, HLS and DASH playlists, files on a server or a share</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackNotice</name>
    <message>
        <source>Cannot play %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackOptionsNotice</name>
    <message>
        <source>Aspect ratio: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio delay %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Speed %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitle delay %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaybackSpeedMenu</name>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playback speed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayerToolBar</name>
    <message>
        <source>Exit full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast rewind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play Previous</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaylistDrawer</name>
    <message>
        <source>Add audio or video file to playlist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playlist is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore the last playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save playlist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RecentFilesMenu</name>
    <message>
        <source>Clear list</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recent files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResumePlayback</name>
    <message>
        <source>Resumed at %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start over</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SavePlaylistDialog</name>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playlist (*.m3u8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist could not be saved to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsMenu</name>
    <message>
        <source>Always on top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume where I left off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SnapshotNotice</name>
    <message>
        <source>Snapshot saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SoundOutputNotice</name>
    <message>
        <source>No sound output is available: playing without sound</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StartScreen</name>
    <message>
        <source>Drop audio or video file here...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open audio or video file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open location...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recent files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubtitleNaming</name>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indonesian</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>closed captions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>forced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hearing impaired</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SubtitlesMenu</name>
    <message>
        <source>Add subtitles...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No subtitles available</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Untitled</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBarMenu</name>
    <message>
        <source>Close media file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open audio or video file...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open location...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdatePrompt</name>
    <message>
        <source>A new version of application is available!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download and Install Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 is now available - you have %2.%3Would you like to download it now?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoChoices</name>
    <message>
        <source>1:1 (square pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fill</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoMenu</name>
    <message>
        <source>Aspect ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MediaPlayer</name>
    <message>
        <source>Disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Track %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlaylistWriter</name>
    <message>
        <source>a folder has that name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the drive is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>there is no room for it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>writing there is not allowed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
