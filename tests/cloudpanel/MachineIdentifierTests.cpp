// The cloud panel's device identifier: the framework's identifier of this computer, read from the
// system's files as the framework reads them, without the child processes it starts for them.

#include "cloudpanel/CloudManager.h"
#include "cloudpanel/MachineIdentifier.h"
#include "tests/support/core/EventTestHelpers.h"
#include "tests/support/core/ProgramStandIns.h"
#include "tests/support/net/CloudTestServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

using velmora::test::ProgramStandIns;
using velmora::test::TempFolder;

namespace
{
    const char* const intelTable =
        "processor\t: 0\n"
        "vendor_id\t: GenuineIntel\n"
        "cpu family\t: 6\n"
        "model\t\t: 85\n"
        "model name\t: Intel(R) Xeon(R) Gold 6230 CPU @ 2.10GHz\n"
        "stepping\t: 7\n"
        "\n"
        "processor\t: 1\n"
        "vendor_id\t: OtherVendor\n"
        "cpu family\t: 9\n"
        "model\t\t: 99\n"
        "model name\t: Not the first one\n"
        "\n";

    // An ARM table names none of the four entries.
    const char* const armTable =
        "processor\t: 0\n"
        "BogoMIPS\t: 108.00\n"
        "CPU implementer\t: 0x41\n"
        "CPU part\t: 0xd08\n"
        "\n";

    struct Files
    {
        const char* boardSerial;   // nullptr: no such file
        bool withFirmware;
        const char* processorTable;
    };

    void write (const juce::File& file, const char* text)
    {
        if (text != nullptr)
        {
            ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
        }
    }

    MachineIdentifier::Sources makeSources (const juce::File& folder, const Files& files)
    {
        MachineIdentifier::Sources sources;
        sources.dmiFolder = folder.getChildFile ("dmi");
        sources.processorTable = folder.getChildFile ("cpuinfo");
        sources.dmiFolder.createDirectory();

        write (sources.dmiFolder.getChildFile ("board_serial"), files.boardSerial);

        if (files.withFirmware)
        {
            write (sources.dmiFolder.getChildFile ("bios_date"), "03/14/2022\n");
            write (sources.dmiFolder.getChildFile ("bios_release"), "5.17\n");
            write (sources.dmiFolder.getChildFile ("bios_vendor"), "Acme Firmware\n");
            write (sources.dmiFolder.getChildFile ("bios_version"), "F12\n");
        }

        write (sources.processorTable, files.processorTable);
        return sources;
    }
}

TEST (MachineIdentifier, IsMadeOfTheBoardOrFirmwareFilesThenTheFirstProcessorsFourEntries)
{
    struct Case { const char* name; Files files; const char* text; };

    const Case cases[] = {
        { "board serial, Intel", { "MB-4711\n", true, intelTable },
          "MB-4711\n6" "85" "Intel(R) Xeon(R) Gold 6230 CPU @ 2.10GHz" "GenuineIntel" },
        { "no board serial: the firmware's four files", { nullptr, true, intelTable },
          "03/14/2022\n5.17\nAcme Firmware\nF12\n6" "85" "Intel(R) Xeon(R) Gold 6230 CPU @ 2.10GHz" "GenuineIntel" },
        { "an empty board serial counts as none", { "", true, intelTable },
          "03/14/2022\n5.17\nAcme Firmware\nF12\n6" "85" "Intel(R) Xeon(R) Gold 6230 CPU @ 2.10GHz" "GenuineIntel" },
        { "a serial of one line end is kept", { "\n", true, nullptr }, "\n" },
        { "no DMI files, no processor table", { nullptr, false, nullptr }, "" },
        { "ARM: the DMI files only", { nullptr, true, armTable }, "03/14/2022\n5.17\nAcme Firmware\nF12\n" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder temp;
        const auto sources = makeSources (temp.folder, c.files);

        EXPECT_EQ (MachineIdentifier::text (sources), juce::String (c.text));
        EXPECT_EQ (MachineIdentifier::get (sources), juce::String ((juce::uint64) juce::String (c.text).hashCode64()));
    }
}

TEST (MachineIdentifier, OnThisComputerIsTheFrameworksOwnIdentifier)
{
    if (! juce::File ("/proc/cpuinfo").loadFileAsString().contains ("vendor_id"))
        GTEST_SKIP() << "lscpu names this computer's processor from tables of its own (not x86)";

    // lscpu, run as root where the firmware tables are readable, puts firmware lines first.
    if (juce::File ("/sys/firmware/dmi/tables/DMI").loadFileAsString().isNotEmpty())
        GTEST_SKIP() << "lscpu prints the firmware's processor lines here";

    // The framework's lscpu prints in the program's language; the names it looks for are English.
    ::setenv ("LC_ALL", "C", 1);
    EXPECT_EQ (MachineIdentifier::get(), juce::SystemStats::getUniqueDeviceID());
}

TEST (MachineIdentifier, DerivingTheDeviceIdentifierStartsNoProgram)
{
    // Every program that the framework's own query starts (cat, lscpu) is looked up on PATH: here
    // only stand-ins that leave a mark are found.
    juce::String id;

    {
        ProgramStandIns standIns ({ "cat", "lscpu" }, false);
        ASSERT_TRUE (standIns.ok);
        id = CloudManager::deriveDeviceId();
        EXPECT_FALSE (standIns.ran()) << "deriving the identifier started a program";
    }

    EXPECT_EQ (id.length(), 64);
}

TEST (MachineIdentifier, APanelMadeWithoutAnIdentifierTakesThisRunsDerivedOne)
{
    velmora::test::CloudTestServer::shared();   // the panels' "find" goes to it

    CloudManager::beginDerivingDeviceId();
    CloudManager::beginDerivingDeviceId();   // once per run

    CloudManager panel ({});
    EXPECT_EQ (panel.getDeviceId(), CloudManager::deriveDeviceId());
    EXPECT_EQ (CloudManager ("given").getDeviceId(), "given");
}
