#pragma once

/** The command names of the main window, copied byte for byte. A button of the main layout sends
    its component ID, so a command that has a button is named as the layout names that button;
    the keys, the main menu, MIDI Machine Control and the other windows send the same names.
    Matched exactly, letter case included.
*/
namespace Commands
{
    constexpr const char* prefix = "btn_";   // what every command name begins with

    constexpr const char* newProject = "btn_NewProject";
    constexpr const char* openProject = "btn_OpenProject";
    constexpr const char* saveProject = "btn_SaveProject";
    constexpr const char* saveProjectAs = "btn_SaveProjectAs";
    constexpr const char* exportCsv = "btn_ExportCSV";
    constexpr const char* importCsv = "btn_ImportCSV";
    constexpr const char* downloadFromCloud = "btn_DownloadFromCloud";
    constexpr const char* uploadToCloud = "btn_UploadToCloud";
    constexpr const char* about = "btn_About";
    constexpr const char* mainMenu = "btn_MainMenu";

    constexpr const char* add = "btn_Add";
    constexpr const char* deleteSelected = "btn_Delete";
    constexpr const char* insert = "btn_Insert";
    constexpr const char* duplicate = "btn_Duplicate";
    constexpr const char* moveUp = "btn_MoveUp";
    constexpr const char* moveDown = "btn_MoveDown";

    // Also the IDs of the three transport buttons whose lit state the clock sets.
    constexpr const char* play = "btn_Play";
    constexpr const char* pause = "btn_Pause";
    constexpr const char* stop = "btn_Stop";
    constexpr const char* next = "btn_Next";
    constexpr const char* prev = "btn_Prev";

    constexpr const char* openBigDisplay = "btn_openBigDisplayDialog";
    constexpr const char* openSettings = "btn_openSettingsDialog";
    constexpr const char* openOrvWebsite = "btn_OpenOrvWebsite";

    /** The action message that gives the keyboard focus back to the main window (after a file
        chooser, and from the video window when it is closed).
    */
    constexpr const char* grabKeyboardFocus = "grabKeyboardFocus";
}

/** The item IDs of the main slide menu, as its layout gives them. The recent projects are the
    items from RecentFiles::firstItemId on, one per entry.
*/
namespace MainMenuItems
{
    constexpr int newProject = 1;
    constexpr int openProject = 2;
    constexpr int saveProject = 3;
    constexpr int saveProjectAs = 4;
    constexpr int exportCsv = 5;
    constexpr int importCsv = 6;
    constexpr int downloadFromCloud = 7;
    constexpr int uploadToCloud = 8;
    constexpr int globalSettings = 10;
    constexpr int checkForUpdates = 12;
    constexpr int about = 20;
    constexpr int quit = 65535;
}

/** The component IDs of the settings window's widgets that the controller fills, reads and
    acts on, as its layout gives them.
*/
namespace SettingsWidgetIds
{
    constexpr const char* enableWebserver = "toggle_EnableWebserver";
    constexpr const char* webserverPort = "fld_WebserverPort";
    constexpr const char* webserverRestart = "btn_WebserverRestart";
    constexpr const char* prompterTextSpeed = "sld_PrompterTextSpeed";
    constexpr const char* mtcTimerView = "cmb_MTCTimerView";
    constexpr const char* videoWindowBackground = "cmb_VideoWindowBackground";
    constexpr const char* midiInputMmc = "cmb_MidiInputMMC";
    constexpr const char* midiOutputMmc = "cmb_MidiOutputMMC";
    constexpr const char* midiOutputMtc = "cmb_MidiOutputMTC";
}
