#!/usr/bin/env bash
# Fails when the program links window code (juce::Component and what draws to a screen),
# GStreamer or X11: the show core and the network services must stay usable without a display.
set -euo pipefail
program="$1"

if ldd "$program" | grep -E 'libX11|libxcb|libgst'; then
    echo "$program links a display or GStreamer library" >&2
    exit 1
fi

if nm -C "$program" | grep -E ' [TtWw] (juce::(Component|TopLevelWindow|ComponentPeer|XWindowSystem|Desktop)::|gst_)' | head -5 | grep .; then
    echo "$program holds window or GStreamer code" >&2
    exit 1
fi

echo "$program holds no window, GStreamer or X11 code"
