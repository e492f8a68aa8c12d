#include "tests/support/allocation/LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <pthread.h>

#if defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define VELMORA_TEST_SANITIZED_BUILD 1
 #endif
#endif
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define VELMORA_TEST_SANITIZED_BUILD 1
#endif

#ifdef VELMORA_TEST_SANITIZED_BUILD
 #include <sanitizer/allocator_interface.h>
#endif

namespace
{
    // Read by every allocation of the process: plain atomics, nothing that allocates.
    std::atomic<bool> watching { false };
    std::atomic<pthread_t> watchingThread {};
    std::atomic<size_t> largestHere { 0 }, largestAnywhere { 0 };

    void raise (std::atomic<size_t>& largest, size_t bytes) noexcept
    {
        auto seen = largest.load (std::memory_order_relaxed);

        while (bytes > seen && ! largest.compare_exchange_weak (seen, bytes, std::memory_order_relaxed))
        {
        }
    }

    void noteAllocation (size_t bytes) noexcept
    {
        if (! watching.load (std::memory_order_acquire))
            return;

        raise (largestAnywhere, bytes);

        if (pthread_equal (pthread_self(), watchingThread.load (std::memory_order_relaxed)))
            raise (largestHere, bytes);
    }

   #ifdef VELMORA_TEST_SANITIZED_BUILD
    void onMalloc (const volatile void*, size_t bytes) { noteAllocation (bytes); }
    void onFree (const volatile void*) {}

    void startHooks()
    {
        // The sanitizer's allocator is the process's: it tells us of each allocation. Once is
        // enough (hooks cannot be taken away again).
        static const bool installed = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree) != 0;
        juce::ignoreUnused (installed);
    }
   #else
    void startHooks() {}
   #endif
}

#ifndef VELMORA_TEST_SANITIZED_BUILD
// The C library's own entry points behind its malloc and its kin: ours note the size and hand
// the call over, so that its free and everything else stay as they are.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t bytes) noexcept
    {
        noteAllocation (bytes);
        return __libc_malloc (bytes);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        size_t bytes = 0;
        noteAllocation (__builtin_mul_overflow (count, size, &bytes) ? (size_t) -1 : bytes);
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, size_t bytes) noexcept
    {
        noteAllocation (bytes);
        return __libc_realloc (block, bytes);
    }
}
#endif

namespace velmora::test
{

LargestAllocation::LargestAllocation()
{
    startHooks();
    jassert (! watching.load());
    largestHere = 0;
    largestAnywhere = 0;
    watchingThread = pthread_self();
    watching.store (true, std::memory_order_release);
}

LargestAllocation::~LargestAllocation()
{
    watching.store (false, std::memory_order_release);
}

size_t LargestAllocation::onThisThread() const
{
    return largestHere.load();
}

size_t LargestAllocation::anywhere() const
{
    return largestAnywhere.load();
}

} // namespace velmora::test
