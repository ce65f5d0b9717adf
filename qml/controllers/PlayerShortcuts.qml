import QtQuick 2.12

// The window's keyboard commands. Each key only announces its command: the
// window answers with what the matching button does, so a key and its button
// never drift apart.
Item {
    id: shortcuts

    // The media item whose volume the volume keys (and the wheel) change.
    property var mediaPlayer: null

    // Sent before every command, so the chrome shows as on pointer movement.
    signal activated()
    signal playPauseRequested()
    signal fullScreenRequested()
    signal muteRequested()
    signal rewindRequested()
    signal fastForwardRequested()
    signal nextRequested()
    signal previousRequested()
    signal openRequested()
    signal openLocationRequested()
    signal quitRequested()
    // Speed: one step of the offered speeds down or up, or back to normal.
    signal slowerRequested()
    signal fasterRequested()
    signal normalSpeedRequested()
    // Delays: `steps` steps later (positive) or earlier (negative).
    signal subtitleDelayRequested(int steps)
    signal audioDelayRequested(int steps)
    signal snapshotRequested()
    // The next or the previous chapter.
    signal nextChapterRequested()
    signal previousChapterRequested()
    // The A-B loop's start, then its end, then off.
    signal loopPointRequested()
    // The next picture, paused. There is no key for the previous one: the
    // engine cannot land on it exactly.
    signal frameStepRequested()
    // The next aspect ratio; fit and fill in turn.
    signal aspectStepRequested()
    signal zoomStepRequested()

    // Moves the volume by `step`, within 0 to 100, and unmutes as the volume
    // slider does.
    function changeVolume(step) {
        if (!shortcuts.mediaPlayer)
            return
        var volume = Math.max(0, Math.min(100, shortcuts.mediaPlayer.volume + step))
        shortcuts.mediaPlayer.muted = false
        shortcuts.mediaPlayer.volume = volume
    }

    width: 0
    height: 0

    Shortcut {
        sequences: ["Space", "Media Play", "Toggle Media Play/Pause"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.playPauseRequested()
        }
    }

    Shortcut {
        sequences: ["F", "F11"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.fullScreenRequested()
        }
    }

    Shortcut {
        sequences: ["M", "Volume Mute"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.muteRequested()
        }
    }

    // Held down, the seek keys repeat as the buttons do.
    Shortcut {
        sequence: "Left"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.rewindRequested()
        }
    }

    Shortcut {
        sequence: "Right"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.fastForwardRequested()
        }
    }

    Shortcut {
        sequence: "Up"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.changeVolume(5)
        }
    }

    Shortcut {
        sequence: "Down"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.changeVolume(-5)
        }
    }

    Shortcut {
        sequences: ["N", "Media Next"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.nextRequested()
        }
    }

    Shortcut {
        sequences: ["P", "Media Previous"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.previousRequested()
        }
    }

    Shortcut {
        sequence: "Ctrl+O"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.openRequested()
        }
    }

    Shortcut {
        sequence: "Ctrl+L"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.openLocationRequested()
        }
    }

    Shortcut {
        sequence: "Ctrl+Q"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.quitRequested()
        }
    }

    Shortcut {
        sequence: "["
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.slowerRequested()
        }
    }

    Shortcut {
        sequence: "]"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.fasterRequested()
        }
    }

    Shortcut {
        sequence: "Backspace"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.normalSpeedRequested()
        }
    }

    // Held down, the delay keys go on stepping.
    Shortcut {
        sequence: "G"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.subtitleDelayRequested(-1)
        }
    }

    Shortcut {
        sequence: "H"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.subtitleDelayRequested(1)
        }
    }

    Shortcut {
        sequence: "J"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.audioDelayRequested(-1)
        }
    }

    Shortcut {
        sequence: "K"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.audioDelayRequested(1)
        }
    }

    Shortcut {
        sequence: "S"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.snapshotRequested()
        }
    }

    Shortcut {
        sequence: "PgDown"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.nextChapterRequested()
        }
    }

    Shortcut {
        sequence: "PgUp"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.previousChapterRequested()
        }
    }

    Shortcut {
        sequence: "L"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.loopPointRequested()
        }
    }

    // Held down, it goes on stepping.
    Shortcut {
        sequence: "."
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.frameStepRequested()
        }
    }

    Shortcut {
        sequence: "A"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.aspectStepRequested()
        }
    }

    Shortcut {
        sequence: "Z"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.zoomStepRequested()
        }
    }
}
