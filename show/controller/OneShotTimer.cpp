#include "show/controller/OneShotTimer.h"

OneShotTimer::~OneShotTimer()
{
    stopTimer();
}

void OneShotTimer::start (int milliseconds, std::function<void()> function)
{
    pending = std::move (function);
    startTimer (milliseconds);
}

void OneShotTimer::cancel()
{
    stopTimer();
    pending = nullptr;
}

void OneShotTimer::timerCallback()
{
    stopTimer();

    // Taken out first: the function may start the timer again.
    if (auto function = std::exchange (pending, nullptr))
        function();
}
