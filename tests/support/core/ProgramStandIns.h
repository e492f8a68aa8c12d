#pragma once

#include "tests/support/core/EventTestHelpers.h"

#include <cstdlib>
#include <initializer_list>

namespace velmora::test
{
    /** Stand-ins for programs that the code under test must not start: scripts of the given names
        in a folder of their own that leave a mark when run, found on PATH before the real
        programs (or instead of every program, without the rest of PATH) while the object lives.
        Message thread (it changes the process's environment).
    */
    struct ProgramStandIns
    {
        ProgramStandIns (std::initializer_list<const char*> names, bool keepTheRestOfPath)
        {
            for (auto* name : names)
            {
                const auto standIn = temp[name];
                ok = standIn.replaceWithText ("#!/bin/sh\n: > \"" + mark.getFullPathName() + "\"\n", false, false, "\n")
                  && standIn.setExecutePermission (true) && ok;
            }

            const auto path = temp.folder.getFullPathName() + (keepTheRestOfPath ? ":" + savedPath : juce::String());
            ::setenv ("PATH", path.toRawUTF8(), 1);
        }

        ~ProgramStandIns()
        {
            ::setenv ("PATH", savedPath.toRawUTF8(), 1);
        }

        /** True once any of the stand-ins has run. */
        bool ran() const { return mark.exists(); }

        TempFolder temp;
        juce::File mark = temp["a stand-in ran"];
        juce::String savedPath { std::getenv ("PATH") };
        bool ok = true;   // false when a stand-in could not be written
    };
}
