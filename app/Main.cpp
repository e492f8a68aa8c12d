#include "app/VelmoraApplication.h"

#include "show/core/BackgroundJobs.h"
#include "show/core/SettingsStore.h"
#include "ui/platform/WindowManagerAtoms.h"
#include "ui/platform/XlibSymbols.h"

#include <cstdio>
#include <cstdlib>

static juce::JUCEApplicationBase* createVelmora()
{
    return new VelmoraApplication();
}

static int runVelmora (int argc, char* argv[])
{
    // One instance per user: a later start hands its command line over and ends at once. When
    // the running one is just ending, this start takes its place instead of vanishing unseen.
    SingleInstance guard { juce::File { SettingsStore::getSettingsFolder() } };

    if (guard.acquire() == SingleInstance::Role::secondary)
    {
        juce::StringArray arguments;

        for (int i = 1; i < argc; ++i)
            arguments.add (argv[i]);

        const auto role = guard.handOverOrTakeOver (arguments.joinIntoString (" "));

        if (role == SingleInstance::Role::secondary)
            return 0;

        if (role == SingleInstance::Role::unanswered)
        {
            std::fprintf (stderr, "Velmora is already running but does not answer.\n");
            return 1;
        }
    }

    // A display without a window manager (a bare Xvfb) still gets working windows.
    WindowManagerAtoms::create();

    VelmoraApplication::setInstanceGuard (&guard);
    juce::JUCEApplicationBase::createInstance = &createVelmora;
    const auto result = juce::JUCEApplicationBase::main (argc, (const char**) argv);
    VelmoraApplication::setInstanceGuard (nullptr);

    // Our own X connection ends after the framework's.
    XlibSymbols::closeDisplay();
    return result;
}

int main (int argc, char* argv[])
{
    const auto result = runVelmora (argc, argv);

    // A thread left stuck in a file that stopped answering (a dropped network share) would find the
    // framework's statics destroyed under it, should its read ever return: the process ends here,
    // without destroying them, once everything of ours has been shut down and saved.
    if (const auto stuck = BackgroundJobs::threadsLeftBehind(); stuck > 0)
    {
        std::fprintf (stderr, "Velmora ends with %d thread(s) still waiting for storage that does not answer.\n", stuck);
        std::fflush (nullptr);
        std::_Exit (result);
    }

    return result;
}
