#pragma once

// What the benchmarks against the stand-in cloud service set up (header only, as BenchSupport.h).

#include "bench/BenchSupport.h"
#include "tests/support/net/CloudTestServer.h"

#include <cstdio>
#include <cstdlib>

namespace bench
{
    /** The stand-in cloud service on a loopback port, the program's service address pointed at
        it (read once, when a cloud panel is made), then what a GUI benchmark sets up, with the
        web remote off. Declare it first in main, so that it goes last.
    */
    struct CloudServiceBench
    {
        /** True when the service listens and there is a display; otherwise says what is missing. */
        bool isReady() const
        {
            if (! serviceStarted)
            {
                std::printf ("no loopback port for the service\n");
                return false;
            }

            return gui.hasDisplay();
        }

        velmora::test::CloudTestServer server;
        const bool serviceStarted = startService (server);
        const GuiBench gui { { { "EnableWebserver", "0" } } };

    private:
        static bool startService (velmora::test::CloudTestServer& service)
        {
            if (! service.start())
                return false;

            setenv ("VELMORA_SERVER_BASE_URL", service.baseUrl().c_str(), 1);
            return true;
        }
    };
}
