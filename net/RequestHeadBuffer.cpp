#include "RequestHeadBuffer.h"

#include <algorithm>
#include <cstring>

RequestHeadBuffer::State RequestHeadBuffer::append (const char* data, size_t size)
{
    if (state != State::needMore)
        return state;

    size = std::min (size, getSpaceLeft());

    // The request text ends at its first zero byte; nothing after it can complete the head.
    if (const void* zero = std::memchr (data, 0, size))
    {
        size = (size_t) (static_cast<const char*> (zero) - data);
        state = State::refused;
    }

    // The blank line may straddle two pieces: search from three bytes before the new ones.
    const size_t searchFrom = text.size() >= 3 ? text.size() - 3 : 0;
    text.append (data, size);

    if (text.find ("\r\n\r\n", searchFrom) != std::string::npos)
        state = State::complete;
    else if (state == State::needMore && text.size() >= maxHeadBytes)
        state = State::refused;

    return state;
}
