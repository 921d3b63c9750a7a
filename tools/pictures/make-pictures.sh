#!/usr/bin/env bash
# Renders the program's pictures into resources/pictures/.
#
# Run by hand, once, when a picture is to change; the PNGs and the GIF it
# writes are committed, so the build itself needs no SVG renderer. Needs the
# Debian packages tango-icon-theme, librsvg2-bin and imagemagick.
#
# File names are the ones the program loads; resources/pictures/README.md
# says which drawing each one shows.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../resources/pictures"
tango=/usr/share/icons/Tango
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$out"

# svg SOURCE SIZE OUTPUT: one square rendering.
svg() { rsvg-convert -w "$2" -h "$2" "$1" -o "$3"; }

# badge BASE.svg BADGE.svg SIZE BADGESIZE OUTPUT: the base icon with a smaller
# one in its lower right corner (a folder with a red cross, a document with an
# arrow...). The badge is rendered at its own size rather than scaled down, so
# it stays sharp.
badge() {
    local base="$work/base.png" mark="$work/mark.png"
    svg "$1" "$3" "$base"
    svg "$2" "$4" "$mark"
    convert "$base" "$mark" -gravity southeast -geometry +0+0 -composite "$5"
}

# Message and dialog icons, 48 x 48.
svg "$tango/scalable/status/dialog-error.svg" 48 "$out/002.png"
svg "$tango/scalable/apps/help-browser.svg" 48 "$out/035.png"
svg "$tango/scalable/places/folder.svg" 48 "$out/113.png"
svg "$tango/scalable/actions/edit-find.svg" 48 "$out/044.png"
svg "$here/padlock.svg" 48 "$out/14.png"
svg "$here/padlock-open.svg" 48 "$out/91.png"
badge "$tango/scalable/places/folder.svg" "$tango/scalable/actions/go-jump.svg" 48 24 "$out/161.png"

# Tango's own information icon is a light bulb; an "i" in the blue disc of its
# help icon reads as information to more people. Swap the question mark's
# outline for a dot and a stem.
perl -0pe 's/inkscape:original="[^"]*"//s;
           s/(id="path1554"\s*\n\s*d=")[^"]*"/$1M -23.75,14 L -17.65,14 L -17.65,31 L -23.75,31 z M -17.35,8.6 A 3.35,3.35 0 1 1 -24.05,8.6 A 3.35,3.35 0 1 1 -17.35,8.6 z"/s' \
    "$tango/scalable/apps/help-browser.svg" > "$work/information.svg"
grep -q 'M -23.75,14' "$work/information.svg"
svg "$work/information.svg" 48 "$out/006.png"

# The program's icon: a notepad with the padlock on it.
badge "$tango/scalable/apps/accessories-text-editor.svg" "$here/padlock.svg" 48 26 "$out/48.png"

# List rows and the help button, 16 x 16: Tango's hand-drawn small sizes.
cp "$tango/16x16/apps/help-browser.png" "$out/help_16.png"
cp "$tango/16x16/mimetypes/text-x-generic.png" "$out/042.png"
cp "$tango/16x16/places/folder.png" "$out/1131.png"
svg "$here/padlock-16.svg" 16 "$out/004.png"

# Toolbar, 32 x 32: the size of a toolbar that shows its captions under the
# icons.
svg "$tango/scalable/actions/go-previous.svg" 32 "$out/052.png"
svg "$tango/scalable/actions/go-next.svg" 32 "$out/053.png"
svg "$tango/scalable/actions/folder-new.svg" 32 "$out/115.png"
badge "$tango/scalable/places/folder.svg" "$tango/scalable/actions/process-stop.svg" 32 16 "$out/114.png"
svg "$tango/scalable/actions/document-new.svg" 32 "$out/078.png"
badge "$tango/scalable/mimetypes/text-x-generic.svg" "$tango/scalable/actions/process-stop.svg" 32 16 "$out/076.png"
svg "$tango/scalable/actions/document-save.svg" 32 "$out/23.png"
svg "$tango/scalable/actions/edit-cut.svg" 32 "$out/073.png"
svg "$tango/scalable/actions/edit-copy.svg" 32 "$out/077.png"
svg "$tango/scalable/actions/edit-paste.svg" 32 "$out/005.png"
badge "$tango/scalable/places/folder.svg" "$tango/scalable/actions/go-jump.svg" 32 18 "$out/16.png"
svg "$tango/scalable/actions/edit-find.svg" 32 "$out/0441.png"
svg "$tango/scalable/actions/document-print.svg" 32 "$out/024.png"
svg "$tango/scalable/categories/preferences-system.svg" 32 "$out/1211.png"

# The split view's grip: a strip of two 4 x 4 squares, a round grey dot on the
# left and its mask on the right (black where the dot shows, white where the
# divider shows through). Written pixel by pixel so that nothing is smoothed.
cat > "$work/dot.ppm" <<'PPM'
P3
8 4
255
255 255 255  136 138 133  136 138 133  255 255 255    255 255 255    0   0   0    0   0   0  255 255 255
136 138 133   85  87  83   85  87  83  136 138 133      0   0   0    0   0   0    0   0   0    0   0   0
136 138 133   85  87  83   85  87  83  136 138 133      0   0   0    0   0   0    0   0   0    0   0   0
255 255 255  136 138 133  136 138 133  255 255 255    255 255 255    0   0   0    0   0   0  255 255 255
PPM
convert "$work/dot.ppm" "$out/PicSeparatorDot.gif"

# Drop the text chunks (dates, tool names) so that a run that changes no
# pixel changes no file either.
for f in "$out"/*.png; do
    mogrify -strip "$f"
done
