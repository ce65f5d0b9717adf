import QtQuick 2.12

// The window's keys. Each calls the command its button or menu entry calls,
// so a key and its button never drift apart.
Item {
    id: shortcuts

    // What the keys do: the same commands as the buttons and menus.
    required property PlayerCommands commands

    // Sent before every command, so the chrome shows as on pointer movement.
    signal activated()

    width: 0
    height: 0

    Shortcut {
        sequences: ["Space", "Media Play", "Toggle Media Play/Pause"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.togglePlayback()
        }
    }

    Shortcut {
        sequences: ["F", "F11"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.toggleFullScreen()
        }
    }

    Shortcut {
        sequences: ["M", "Volume Mute"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.toggleMute()
        }
    }

    // Held down, the seek keys repeat as the buttons do.
    Shortcut {
        sequence: "Left"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.rewind()
        }
    }

    Shortcut {
        sequence: "Right"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.fastForward()
        }
    }

    Shortcut {
        sequence: "Up"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.changeVolume(1)
        }
    }

    Shortcut {
        sequence: "Down"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.changeVolume(-1)
        }
    }

    Shortcut {
        sequences: ["N", "Media Next"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.playNext()
        }
    }

    Shortcut {
        sequences: ["P", "Media Previous"]
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.playPrevious()
        }
    }

    Shortcut {
        sequence: "Ctrl+O"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.openMediaFinder()
        }
    }

    Shortcut {
        sequence: "Ctrl+L"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.openLocationFinder()
        }
    }

    Shortcut {
        sequence: "Ctrl+Q"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.quit()
        }
    }

    Shortcut {
        sequence: "["
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.slower()
        }
    }

    Shortcut {
        sequence: "]"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.faster()
        }
    }

    Shortcut {
        sequence: "Backspace"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.normalSpeed()
        }
    }

    // Held down, the delay keys go on stepping.
    Shortcut {
        sequence: "G"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.moveSubtitleDelay(-1)
        }
    }

    Shortcut {
        sequence: "H"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.moveSubtitleDelay(1)
        }
    }

    Shortcut {
        sequence: "J"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.moveAudioDelay(-1)
        }
    }

    Shortcut {
        sequence: "K"
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.moveAudioDelay(1)
        }
    }

    Shortcut {
        sequence: "S"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.takeSnapshot()
        }
    }

    Shortcut {
        sequence: "PgDown"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.nextChapter()
        }
    }

    Shortcut {
        sequence: "PgUp"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.previousChapter()
        }
    }

    Shortcut {
        sequence: "L"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.markLoopPoint()
        }
    }

    // Held down, it goes on stepping.
    Shortcut {
        sequence: "."
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.stepFrame()
        }
    }

    Shortcut {
        sequence: "A"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.stepAspect()
        }
    }

    Shortcut {
        sequence: "Z"
        autoRepeat: false
        enabled: shortcuts.enabled
        onActivated: {
            shortcuts.activated()
            shortcuts.commands.stepZoom()
        }
    }
}
