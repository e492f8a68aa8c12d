// The tests' sound output: an ALSA plug-in that the tests' ALSA configuration makes the default
// device, loaded by ALSA into every process of a test run that opens it (the test programs and
// the program they start, through the framework's ALSA code). It opens like a sound card, takes
// what it is given (or records silence) and moves it at the pace of its sample rate, holding the
// program back as a card does: its poll descriptor is a timer, armed for the moment the program
// may go on. No thread, no pipe, no second process: nothing that load or a signal can turn into
// a failure, and never an underrun (when the program falls behind, the device waits for it).

#include "tests/support/sound/PacedFrameClock.h"

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace
{
    std::int64_t monotonicNow()
    {
        timespec now {};
        clock_gettime (CLOCK_MONOTONIC, &now);
        return (std::int64_t) now.tv_sec * 1000000000 + now.tv_nsec;
    }

    struct PacedNullOutput
    {
        snd_pcm_ioplug_t io {};
        int timer = -1;

        // Guards what follows. ALSA calls start, stop, pointer and transfer under its own lock
        // (when the program asked for one), but prepare, sw_params and poll_revents outside it:
        // two threads of one program (a writer and a thread that asks for the delay) can be in
        // here at once.
        std::mutex lock;
        PacedFrameClock clock;
        snd_pcm_uframes_t availMin = 1;
        snd_pcm_uframes_t boundary = 0;

        /** The frames the program may write (or read) now, as ALSA counts them. */
        snd_pcm_uframes_t available() const
        {
            const auto wrap = boundary != 0 ? boundary : io.buffer_size;

            if (wrap == 0)
                return 0;

            if (io.stream == SND_PCM_STREAM_PLAYBACK)
            {
                const auto written = (io.appl_ptr + wrap - io.hw_ptr) % wrap;
                return written < io.buffer_size ? io.buffer_size - written : 0;
            }

            return (io.hw_ptr + wrap - io.appl_ptr) % wrap;
        }

        snd_pcm_uframes_t wanted() const
        {
            // A drain waits until everything written has been played.
            return io.state == SND_PCM_STATE_DRAINING ? io.buffer_size : availMin;
        }

        /** Arms the timer for the moment the program may go on: at once when it may already,
            never while nothing moves. Its expiry is what wakes a program waiting in poll.
        */
        void arm (snd_pcm_uframes_t availableNow)
        {
            itimerspec when {};
            const auto readyAt = clock.readyAt (availableNow, wanted());

            if (readyAt.has_value())
            {
                // An absolute time in the past fires at once; zero would disarm the timer.
                const auto at = std::max<std::int64_t> (*readyAt, 1);
                when.it_value.tv_sec = (time_t) (at / 1000000000);
                when.it_value.tv_nsec = (long) (at % 1000000000);
            }

            timerfd_settime (timer, TFD_TIMER_ABSTIME, &when, nullptr);
        }
    };

    PacedNullOutput& outputOf (snd_pcm_ioplug_t* io)
    {
        return *static_cast<PacedNullOutput*> (io->private_data);
    }

    int startOutput (snd_pcm_ioplug_t* io)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);
        output.clock.start (monotonicNow());
        output.arm (output.available());
        return 0;
    }

    int stopOutput (snd_pcm_ioplug_t* io)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);
        output.clock.stop();
        const itimerspec disarmed {};
        timerfd_settime (output.timer, 0, &disarmed, nullptr);
        return 0;
    }

    snd_pcm_sframes_t pointerOf (snd_pcm_ioplug_t* io)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);
        const auto available = output.available();
        const auto moved = output.clock.take (monotonicNow(), io->buffer_size - available);
        const auto wrap = output.boundary != 0 ? output.boundary : io->buffer_size;
        return (snd_pcm_sframes_t) ((io->hw_ptr + moved) % wrap);
    }

    snd_pcm_sframes_t transfer (snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
    {
        auto& output = outputOf (io);

        // What is played goes nowhere; what is recorded is silence.
        if (io->stream == SND_PCM_STREAM_CAPTURE)
            snd_pcm_areas_silence (areas, offset, io->channels, size, io->format);

        const std::lock_guard<std::mutex> held (output.lock);
        const auto available = output.available();
        output.arm (available > size ? available - size : 0);
        return (snd_pcm_sframes_t) size;
    }

    int closeOutput (snd_pcm_ioplug_t* io)
    {
        std::unique_ptr<PacedNullOutput> output (&outputOf (io));
        ::close (output->timer);
        return 0;
    }

    int setHardwareParameters (snd_pcm_ioplug_t* io, snd_pcm_hw_params_t*)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);
        output.clock.setRate (io->rate);
        output.availMin = io->period_size;
        return 0;
    }

    int setSoftwareParameters (snd_pcm_ioplug_t* io, snd_pcm_sw_params_t* params)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);
        snd_pcm_uframes_t availMin = 0, boundary = 0;

        if (snd_pcm_sw_params_get_avail_min (params, &availMin) == 0)
            output.availMin = std::max<snd_pcm_uframes_t> (1, availMin);

        if (snd_pcm_sw_params_get_boundary (params, &boundary) == 0)
            output.boundary = boundary;

        return 0;
    }

    int prepareOutput (snd_pcm_ioplug_t* io)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);
        output.clock.stop();
        // ALSA has set both pointers back to the start: all room to write, nothing to read.
        output.arm (io->stream == SND_PCM_STREAM_PLAYBACK ? io->buffer_size : 0);
        return 0;
    }

    int pollEvents (snd_pcm_ioplug_t* io, struct pollfd* descriptors, unsigned int count, unsigned short* events)
    {
        auto& output = outputOf (io);
        const std::lock_guard<std::mutex> held (output.lock);

        std::uint64_t expirations = 0;
        [[maybe_unused]] const auto read = ::read (output.timer, &expirations, sizeof (expirations));

        const auto now = monotonicNow();
        const auto available = output.available();
        const auto due = output.clock.due (now, io->buffer_size - available);
        const bool ready = available + due >= output.wanted();

        *events = count > 0 ? (unsigned short) (descriptors[0].revents & (POLLERR | POLLNVAL)) : 0;

        if (ready)
            *events |= io->stream == SND_PCM_STREAM_PLAYBACK ? POLLOUT : POLLIN;

        // Level-triggered like a card's descriptor: while the program may go on, it stays ready.
        output.arm (available);
        return 0;
    }

    const snd_pcm_ioplug_callback_t callbacks = [] {
        snd_pcm_ioplug_callback_t c {};
        c.start = startOutput;
        c.stop = stopOutput;
        c.pointer = pointerOf;
        c.transfer = transfer;
        c.close = closeOutput;
        c.hw_params = setHardwareParameters;
        c.sw_params = setSoftwareParameters;
        c.prepare = prepareOutput;
        c.poll_revents = pollEvents;
        return c;
    }();

    /** What a program may ask of the device: anything a sound card commonly offers. */
    int offerFormats (snd_pcm_ioplug_t& io)
    {
        static const unsigned int accesses[] = { SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_RW_NONINTERLEAVED };
        static const unsigned int formats[] = { SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_LE, SND_PCM_FORMAT_S24_3LE,
                                                SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_FLOAT_LE };
        int err = 0;

        if ((err = snd_pcm_ioplug_set_param_list (&io, SND_PCM_IOPLUG_HW_ACCESS, 2, accesses)) < 0
            || (err = snd_pcm_ioplug_set_param_list (&io, SND_PCM_IOPLUG_HW_FORMAT, 5, formats)) < 0
            || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 32)) < 0
            || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000)) < 0
            || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 1 << 20)) < 0
            || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 128, 4 << 20)) < 0
            || (err = snd_pcm_ioplug_set_param_minmax (&io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024)) < 0)
            return err;

        return 0;
    }
}

extern "C"
{

SND_PCM_PLUGIN_DEFINE_FUNC (paced_null)
{
    (void) root;

    // Only the fields that every device definition may have.
    snd_config_iterator_t i, next;

    snd_config_for_each (i, next, conf)
    {
        const char* id = nullptr;

        if (snd_config_get_id (snd_config_iterator_entry (i), &id) < 0)
            continue;

        if (std::strcmp (id, "comment") != 0 && std::strcmp (id, "type") != 0 && std::strcmp (id, "hint") != 0)
        {
            SNDERR ("Unknown field %s", id);
            return -EINVAL;
        }
    }

    auto output = std::make_unique<PacedNullOutput>();
    output->timer = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

    if (output->timer < 0)
        return -errno;

    auto& io = output->io;
    io.version = SND_PCM_IOPLUG_VERSION;
    io.name = "Velmora test sound output";
    io.callback = &callbacks;
    io.private_data = output.get();
    // The timer is readable when it expires; poll_revents turns that into the stream's event.
    io.poll_fd = output->timer;
    io.poll_events = POLLIN;
    // Positions are reported up to ALSA's boundary, so that a whole buffer played between two
    // looks is not taken for none.
    io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA | SND_PCM_IOPLUG_FLAG_MONOTONIC;

    if (const int err = snd_pcm_ioplug_create (&io, name, stream, mode); err < 0)
    {
        ::close (output->timer);
        return err;
    }

    // From here on the device is ALSA's: closing it frees it.
    auto* created = output.release();

    if (const int err = offerFormats (created->io); err < 0)
    {
        snd_pcm_ioplug_delete (&created->io);
        return err;
    }

    *pcmp = created->io.pcm;
    return 0;
}

SND_PCM_PLUGIN_SYMBOL (paced_null)

}
