#include "app/VelmoraApplication.h"

#include "show/core/SettingsStore.h"
#include "ui/platform/WindowManagerAtoms.h"
#include "ui/platform/XlibSymbols.h"

#include <cstdio>

static juce::JUCEApplicationBase* createVelmora()
{
    return new VelmoraApplication();
}

int main (int argc, char* argv[])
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
