/*
 * SIGTERM only sets a sig_atomic_t flag. A 100 ms timer on the message thread polls that flag and
 * runs the callback there, outside the handler.
 */
#include "app/TerminationSignal.h"

#include <csignal>

namespace
{
    volatile std::sig_atomic_t terminationRequested = 0;

    extern "C" void noteTermination (int)
    {
        terminationRequested = 1;
    }
}

TerminationSignal::TerminationSignal (std::function<void()> onRequested)
    : onTerminationRequested (std::move (onRequested))
{
    // Cleared so that a signal noted earlier does not fire this object at once.
    terminationRequested = 0;
    std::signal (SIGTERM, noteTermination);
    startTimer (100);
}

TerminationSignal::~TerminationSignal()
{
    std::signal (SIGTERM, SIG_DFL);
}

void TerminationSignal::timerCallback()
{
    if (terminationRequested == 0)
        return;

    // Once: a second signal during the shut-down asks nothing new.
    terminationRequested = 0;

    if (onTerminationRequested != nullptr)
        onTerminationRequested();
}
