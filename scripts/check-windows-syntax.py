#!/usr/bin/env python3
"""Compiles every source with a Windows branch for Windows, for syntax and types.

The Windows branches (the platform layer's Windows file, the local server's
security, the console handler, the executable's resource script) never
compile on Linux. This runs MinGW-w64's compiler over them with -fsyntax-only,
so that _WIN32 is defined by the compiler and the Windows headers are the ones
read, with the include folders and definitions that the Linux build gives the
same file (read from the build's compile_commands.json); the resource script
goes through MinGW-w64's windres.

Usage: check-windows-syntax.py BUILD_DIR [--source FILE --like SOURCE]...
Without --source, every source of the project with a Windows branch is
checked. --source FILE --like SOURCE checks FILE with the flags of SOURCE (a
copy of a project file, say). Exits 1 when a file does not compile.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

COMPILER = "x86_64-w64-mingw32-g++"
RESOURCE_COMPILER = "x86_64-w64-mingw32-windres"
SOURCE_FOLDERS = ("app", "desktop", "multimedia", "network", "platform")
WINDOWS_BRANCH = re.compile(r"\b(_WIN32|_WIN64|Q_OS_WIN\w*|WIN32)\b")


def project_root():
    return os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def windows_sources(root):
    """Sources that hold Windows code: a Windows-only file, or a branch."""
    found = []
    for folder in SOURCE_FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                path = os.path.join(directory, name)
                if name.endswith(".rc"):
                    found.append(path)
                elif name.endswith((".cpp", ".h")):
                    if re.search(r"_win\.(cpp|h)$", name):
                        found.append(path)
                        continue
                    with open(path, encoding="utf-8") as source:
                        if WINDOWS_BRANCH.search(source.read()):
                            found.append(path)
    return sorted(found)


def compile_commands(build_dir):
    """Each file's compile command; the player's own targets before the tests'
    and benchmarks', which may build a file again with flags of their own."""
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as database:
        entries = json.load(database)
    build_dir = os.path.realpath(build_dir)
    commands = {}
    for entry in entries:
        path = os.path.realpath(entry["file"])
        folder = os.path.relpath(os.path.realpath(entry["directory"]), build_dir)
        secondary = folder.split(os.sep)[0] in ("tests", "benchmarks")
        if path in commands and secondary:
            continue
        if path not in commands or not commands[path][0]:
            commands[path] = (not secondary, shlex.split(entry["command"]))
    return {path: command for path, (_, command) in commands.items()}


def flags_for(path, commands):
    """The Linux build's flags for `path`; a file the Linux build leaves out
    (platform_win.cpp) takes those of a file of the same folder, which belongs
    to the same library."""
    path = os.path.realpath(path)
    command = commands.get(path)
    if command is None:
        folder = os.path.dirname(path)
        siblings = sorted(p for p in commands if os.path.dirname(p) == folder)
        if not siblings:
            return None
        command = commands[siblings[0]]
    flags = []
    arguments = iter(command[1:])
    for argument in arguments:
        if argument in ("-o", "-c", "-MF", "-MT", "-MQ"):
            next(arguments, None)
            continue
        if argument == "-fPIC" or argument.startswith(("-O", "-fsanitize", "-g")):
            continue
        if argument.endswith((".cpp", ".cc")):
            continue
        # The platform's own definitions file is Windows'.
        flags.append(argument.replace("mkspecs/linux-g++", "mkspecs/win32-g++"))
    return flags


def engine_include_folder(scratch):
    """The engine's headers without the rest of /usr/include, whose Linux
    headers must not stand in for Windows ones."""
    include = subprocess.run(["pkg-config", "--variable=includedir", "libvlc"],
                             capture_output=True, text=True).stdout.strip() or "/usr/include"
    folder = os.path.join(scratch, "include")
    os.makedirs(folder, exist_ok=True)
    os.symlink(os.path.join(include, "vlc"), os.path.join(folder, "vlc"))
    return folder


def check(path, like, commands, engine_include, root):
    shown = os.path.relpath(path, root) if path.startswith(root) else path
    if path.endswith(".rc"):
        command = [RESOURCE_COMPILER, "--input", path, "--output-format", "coff",
                   "--output", os.devnull, "--include-dir", os.path.dirname(like)]
    else:
        flags = flags_for(like, commands)
        if flags is None:
            print(f"FAIL: {shown}: the build has no flags for it (is it part of a target?)")
            return False
        command = [COMPILER, "-fsyntax-only", "-isystem", engine_include] + flags + [path]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        print(f"FAIL: {shown}")
        sys.stdout.write(result.stderr)
        return False
    print(f"PASS: {shown}")
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--source", action="append", default=[])
    parser.add_argument("--like", action="append", default=[])
    options = parser.parse_args()
    if len(options.source) != len(options.like):
        parser.error("every --source needs its --like")

    root = project_root()
    commands = compile_commands(options.build_dir)
    if options.source:
        files = [(os.path.abspath(s), os.path.abspath(l)) for s, l in zip(options.source, options.like)]
    else:
        files = [(path, path) for path in windows_sources(root)]

    with tempfile.TemporaryDirectory(prefix="orvella-windows-syntax.") as scratch:
        engine_include = engine_include_folder(scratch)
        results = [check(path, like, commands, engine_include, root) for path, like in files]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
