#pragma once

namespace velmora::test
{
    /** A write to a pipe or socket whose reader has gone (SIGPIPE) no longer ends the window
        tests' process: the write fails with EPIPE, as the library that made it expects when it
        checks its writes, and where it came from is printed to stderr.

        A window test's process once ended this way within its first quarter second on a loaded
        machine, with nothing to say where. Our own code sends with MSG_NOSIGNAL and writes no
        pipes; the libraries under a window test (Xlib's connection, GStreamer's plug-in scanner,
        which every such process starts) write theirs with plain writes. Call first thing in main.
    */
    void traceBrokenPipes();
}
