#!/usr/bin/env bash
# Checks that no source file includes a header of a layer above its own. The layers, bottom up:
#
#   runtime           text, text output, runtime error reports, data buffers, streams
#   graphics, audio   the renderer and the sound device, on the runtime; neither includes the other
#   platform          window and main loop, input, files and paths, dialogs, on the runtime; no
#                     devices
#   tracker           the tracker itself, on the runtime and the devices, in folders of its own,
#                     each on the ones before it:
#     tracker/song      the song, its cells, undo history and file text, on the runtime
#     tracker/player    the player, on the song
#     tracker/voices    the player's voices on the sound device
#     tracker/store     the song files, on the song
#     tracker/input     the input interface, the modes and the click areas, on the runtime
#     tracker/editor    the pattern editor, on the song, the player, the store and the input
#     tracker/screen    the screen, on the editor's parts and the graphics device
#     tracker/          the tracker that composes the logic (no devices: the voices and the
#                       screen are the program's wiring's)
#   render, app       the offline renderer and the program's wiring, on everything below; neither
#                     includes the other
#
# Every `#include "..."` in those folders is read; one that names a folder the file's own folder
# may not include fails the check, with the file, the line and the include. Our headers are
# always included by folder ("graphics/font.h"), so an include without a folder fails as well.
# A tracker folder is a layer of its own here: an include running up inside the tracker fails
# too, while the layers above the tracker may include any of its folders. Inside graphics/ the
# files are layers as well (the order in `graphicsOrder` below): a file includes only the
# graphics headers before its own, so no two of them include each other.
#
#   tools/check-layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(runtime graphics audio platform tracker render app)

grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
  "${layers[@]}" |
  awk '
    BEGIN {
      # What each layer may include besides itself.
      may["runtime"] = ""
      may["graphics"] = "runtime"
      may["audio"] = "runtime"
      may["platform"] = "runtime"
      may["tracker/song"] = "runtime"
      may["tracker/player"] = "runtime tracker/song"
      may["tracker/voices"] = "runtime audio tracker/song tracker/player"
      may["tracker/store"] = "runtime tracker/song"
      may["tracker/input"] = "runtime"
      may["tracker/editor"] = "runtime tracker/song tracker/player tracker/store tracker/input"
      may["tracker/screen"] = "runtime graphics tracker/song tracker/player tracker/store " \
        "tracker/input tracker/editor"
      may["tracker"] = "runtime tracker/song tracker/player tracker/store tracker/input " \
        "tracker/editor"
      may["render"] = "runtime graphics audio platform tracker"
      may["app"] = "runtime graphics audio platform tracker"
      # The files of graphics/ bottom up; the headers of one step do not include each other.
      graphicsOrder = "renderer/surface/pixel_rect renderer_extras image font retained_frame drawing"
      steps = split(graphicsOrder, step, " ")
      for (i = 1; i <= steps; i++) {
        n = split(step[i], names, "/")
        for (k = 1; k <= n; k++) rank[names[k]] = i
      }
    }
    {
      # file:line:text
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      line = rest; sub(/:.*/, "", line)
      text = substr(rest, length(line) + 2)
      if (!match(text, /"[^"]*"/)) next
      header = substr(text, RSTART + 1, RLENGTH - 2)
      layer = unit(file)
      count++
      if (!(file in files)) { files[file] = 1; fileCount++ }
      if (index(header, "/") == 0) {
        report(file, line, header, "name the header with its folder, so that its layer is known")
        next
      }
      folder = unit(header)
      if (layer == "graphics" && folder == "graphics") {
        own = stem(file)
        other = stem(header)
        # A source file may include the headers of its own step (surface.cpp: renderer.h).
        if (own != other && (!(own in rank) || !(other in rank) || rank[other] > rank[own] ||
                             (rank[other] == rank[own] && file ~ /\.h$/))) {
          report(file, line, header, "inside graphics/ a file includes only the files before " \
            "its own, in this order: " graphicsOrder)
        }
        next
      }
      top = folder; sub(/\/.*/, "", top)
      if (folder == layer || listed(may[layer], folder) || listed(may[layer], top)) next
      n = split(may[layer], below, " ")
      allowed = ""
      for (i = 1; i <= n; i++) allowed = allowed below[i] "/, "
      report(file, line, header, layer "/ may include only " allowed layer "/")
    }
    # The layer of a path: its first folder, or its first two for a folder inside the tracker.
    function unit(path,   parts, n) {
      n = split(path, parts, "/")
      if (parts[1] == "tracker" && n > 2) return parts[1] "/" parts[2]
      return parts[1]
    }
    # The name of a file without its folder and extension.
    function stem(path,   name) {
      name = path; sub(/.*\//, "", name); sub(/\.[^.]*$/, "", name)
      return name
    }
    function listed(list, name) {
      return index(" " list " ", " " name " ") > 0
    }
    function report(file, line, header, why) {
      printf "check-layers: %s:%s: #include \"%s\": %s\n", file, line, header, why
      bad++
    }
    END {
      printf "check-layers: %d includes in %d files checked: %s\n", count, fileCount,
        bad ? bad " findings above" : "all within their layers"
      exit bad ? 1 : 0
    }'
