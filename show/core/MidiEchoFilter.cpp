/*
 * Each sent message is kept with its time in a deque, oldest first; entries older than the echo
 * window are dropped before every note or check, so isEcho only compares against recent sends.
 */
#include "show/core/MidiEchoFilter.h"

#include <algorithm>

void MidiEchoFilter::noteSent (const juce::uint8* data, int size, double nowMs)
{
    if (data == nullptr || size <= 0)
        return;

    const std::lock_guard<std::mutex> sl (lock);
    forgetOlderThan (nowMs);
    sent.push_back ({ std::vector<juce::uint8> (data, data + size), nowMs });
}

bool MidiEchoFilter::isEcho (const juce::uint8* data, int size, double nowMs)
{
    if (data == nullptr || size <= 0)
        return false;

    const std::lock_guard<std::mutex> sl (lock);
    // Pruning first means a message sent at 0 ms still matches at 250 ms but not at 251 ms.
    forgetOlderThan (nowMs);

    return std::any_of (sent.begin(), sent.end(), [&] (const Sent& s)
    {
        // The size check must come first, because std::equal reads as many bytes from data as the
        // stored message holds.
        return (int) s.bytes.size() == size && std::equal (s.bytes.begin(), s.bytes.end(), data);
    });
}

void MidiEchoFilter::forgetOlderThan (double nowMs)
{
    // At most a few commands a second are sent, so the list stays short.
    while (! sent.empty() && nowMs - sent.front().timeMs > echoWindowMs)
        sent.pop_front();
}
