#pragma once

/** The message loop with the X events that Xlib already holds handed to the framework.

    The framework reads its X connection only when the connection's descriptor becomes readable.
    Any call on that connection made on the message thread outside its reader (a round trip such
    as a focus or pointer query, even the flush after painting) reads whatever events have come
    into Xlib's queue; the descriptor then stays quiet and those events wait until more data
    arrives, which may be never. These loops look into the queue every time round, before they
    wait, and run the framework's reader when anything is there.
*/
namespace QueuedXEvents
{
    /** How many events wait in Xlib's queue of the framework's connection (read without
        touching the connection); 0 before the framework has opened its display. Message thread.
    */
    int waiting();

    /** Runs the framework's X reader when events wait in Xlib's queue: it handles them and
        whatever else has arrived. Returns true when any waited. Does nothing before the
        framework has opened its display. Message thread.
    */
    bool dispatch();

    /** The program's message loop: the framework's own, with dispatch() before each wait.
        Returns as soon as a quit has been asked for; the framework's loop then handles the
        messages posted before the quit. Message thread.
    */
    void runDispatchLoop();

    /** Like juce::MessageManager::runDispatchLoopUntil, with dispatch() before each wait:
        handles messages and events for about the given time. Returns false when a quit has been
        asked for. Message thread.
    */
    bool runDispatchLoopUntil (int milliseconds);
}
