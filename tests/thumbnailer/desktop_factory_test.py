#!/usr/bin/python3
# imsift-thumbnailer as a GNOME desktop runs it: GNOME's thumbnail factory (GnomeDesktop 3.0 over
# python3-gi) finds the thumbnailer entry in a temporary XDG_DATA_DIRS, runs the build tree's
# program in its bubblewrap sandbox and makes the thumbnail of a test program, which must be,
# pixel for pixel, what the thumbnailer writes when run directly.
# The sandbox binds /usr alone; the factory starts it by the name "bwrap" from PATH, so a bwrap
# first in PATH adds a read-only bind of the build tree's program and runs the real one.
# Usage: desktop_factory_test.py THUMBNAILER MAKE_ICON_PROGRAM ENTRY   (status 77: skipped)
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
SIZE = 128  # the factory's normal size


def factory_thumbnail(program, out):
    """Run in a child whose environment names the temporary folders: writes the factory's thumbnail."""
    import gi
    gi.require_version("GnomeDesktop", "3.0")
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import Gio, GnomeDesktop
    file = Gio.File.new_for_path(program)
    info = file.query_info("standard::content-type,time::modified", 0, None)
    mime = info.get_content_type()
    factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.NORMAL)
    if not factory.can_thumbnail(file.get_uri(), mime, info.get_attribute_uint64("time::modified")):
        sys.exit(f"the factory does not thumbnail {mime} with the entry")
    factory.generate_thumbnail(file.get_uri(), mime, None).savev(out, "png", [], [])


def pixels(path):
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf
    picture = GdkPixbuf.Pixbuf.new_from_file(path)
    return picture.get_width(), picture.get_height(), picture.get_has_alpha(), bytes(picture.get_pixels())


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--factory":
        factory_thumbnail(sys.argv[2], sys.argv[3])
        return 0
    thumbnailer, make_program, entry = sys.argv[1:4]
    try:
        import gi
        gi.require_version("GnomeDesktop", "3.0")
        gi.require_version("GdkPixbuf", "2.0")
        from gi.repository import GnomeDesktop  # noqa: F401
    except (ImportError, ValueError) as error:
        print(f"skipped: no GnomeDesktop 3.0 for python3 ({error})")
        return SKIP
    bwrap = shutil.which("bwrap")
    if bwrap is None or subprocess.run([bwrap, "--ro-bind", "/", "/", "--unshare-all", "true"],
                                       capture_output=True).returncode != 0:
        print("skipped: bubblewrap cannot make a sandbox here")
        return SKIP
    with tempfile.TemporaryDirectory() as top:
        program = os.path.join(top, "app.exe")
        subprocess.run([make_program, program], check=True)
        os.makedirs(os.path.join(top, "share", "thumbnailers"))
        # The installed entry, its program named by the build tree's path.
        with open(entry) as f:
            lines = f.read().splitlines()
        with open(os.path.join(top, "share", "thumbnailers", "imsift.thumbnailer"), "w") as f:
            for line in lines:
                if line.startswith("TryExec=") or line.startswith("Exec="):
                    line = line.replace("imsift-thumbnailer", thumbnailer, 1)
                f.write(line + "\n")
        os.makedirs(os.path.join(top, "bin"))
        wrapper = os.path.join(top, "bin", "bwrap")
        with open(wrapper, "w") as f:
            f.write(f"#!/bin/sh\nexec '{bwrap}' --ro-bind '{thumbnailer}' '{thumbnailer}' \"$@\"\n")
        os.chmod(wrapper, 0o755)
        for folder in ("home", "cache", "config"):
            os.makedirs(os.path.join(top, folder))
        env = dict(os.environ, HOME=os.path.join(top, "home"), XDG_CACHE_HOME=os.path.join(top, "cache"),
                   XDG_CONFIG_HOME=os.path.join(top, "config"),
                   XDG_DATA_DIRS=os.path.join(top, "share") + ":/usr/share",
                   PATH=os.path.join(top, "bin") + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   GSETTINGS_BACKEND="memory")
        # The sandbox's seccomp filter refuses ptrace, which LeakSanitizer needs at exit: a
        # sanitizer build checks leaks in the direct run only.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
        made = os.path.join(top, "factory.png")
        subprocess.run([sys.executable, os.path.abspath(__file__), "--factory", program, made], env=env, check=True)
        direct = os.path.join(top, "direct.png")
        subprocess.run([thumbnailer, "-s", str(SIZE), program, direct], check=True)
        got, expected = pixels(made), pixels(direct)
        if got[:3] != (SIZE, SIZE, True) or got != expected:
            print(f"the factory's thumbnail {got[:3]} is not the thumbnailer's {expected[:3]}, pixel for pixel")
            return 1
    print("the factory's thumbnail is the thumbnailer's, pixel for pixel")
    return 0


if __name__ == "__main__":
    sys.exit(main())
