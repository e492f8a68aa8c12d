#pragma once

#include <cstddef>
#include <string>

/** Collects the bytes of one request head as they arrive, in as many pieces as the network
    delivers them, until the blank line "\r\n\r\n" has arrived. At most maxHeadBytes are taken:
    a head that does not end within them is refused, and so is one with a zero byte before its
    end. Any thread; one object per connection.
*/
class RequestHeadBuffer
{
public:
    static constexpr size_t maxHeadBytes = 1024;

    enum class State
    {
        needMore,   // no blank line yet, and room for more
        complete,   // the blank line has arrived
        refused     // full without a blank line, or a zero byte came first
    };

    /** Adds received bytes; at most getSpaceLeft() of them are taken. */
    State append (const char* data, size_t size);

    State getState() const noexcept { return state; }

    /** How many more bytes may be read for this head. */
    size_t getSpaceLeft() const noexcept { return maxHeadBytes - text.size(); }

    /** The bytes received so far: the head and whatever followed it in the same pieces. */
    const std::string& getText() const noexcept { return text; }

private:
    std::string text;
    State state = State::needMore;
};
