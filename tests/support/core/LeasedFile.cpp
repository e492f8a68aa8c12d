#include "tests/support/core/LeasedFile.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velmora::test
{

LeasedFile::LeasedFile (const juce::File& file)
{
    descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);

    if (descriptor < 0)
        return;

    // The kernel tells the holder of a lease that someone waits by a signal, SIGIO unless told
    // otherwise, which would end the test program: SIGURG is ignored unless caught.
    if (::fcntl (descriptor, F_SETSIG, SIGURG) != 0 || ::fcntl (descriptor, F_SETLEASE, F_WRLCK) != 0)
        release();
}

LeasedFile::~LeasedFile()
{
    release();
}

bool LeasedFile::isHeld() const
{
    return descriptor >= 0;
}

bool LeasedFile::hasWaitingOpen() const
{
    // While an open waits, the kernel reports the lease as what it is being broken to.
    return descriptor >= 0 && ::fcntl (descriptor, F_GETLEASE) != F_WRLCK;
}

void LeasedFile::release()
{
    if (descriptor < 0)
        return;

    ::fcntl (descriptor, F_SETLEASE, F_UNLCK);
    ::close (descriptor);
    descriptor = -1;
}

}
