#pragma once

/** The cloud panel's and the update check's texts, copied byte for byte. */
namespace CloudTexts
{
    constexpr const char* serviceUnavailable = "The Cloud service is temporarily unavailable.\nPlease retry later.";
    constexpr const char* selectFile = "Select a file to download.";
    constexpr const char* insertUserName = "Please insert a User Name";
    constexpr const char* insertFileName = "Please insert a File Name";
    constexpr const char* nothingPending = "The Cloud service is momentarily unavailable.";
    constexpr const char* uploadFailed = "There was an error while uploading your file. Please retry later.";
    constexpr const char* downloadFailed = "There was an error while downloading the file. Please retry later.";
    constexpr const char* confirmDownload = "Are you sure you want to download this file from the Cloud?\n"
                                            "Any unsaved work will be lost and replaced with this new file.";
    constexpr const char* confirmDelete = "Are you sure you want to delete this file?";

    constexpr const char* versionCheckTitle = "Version check";
    constexpr const char* updateAvailablePrefix = "A new update is available (version: ";
    constexpr const char* upToDatePrefix = "You're up to date.\nVersion: ";
    // Our own text: a check without an answer, or with one that is no version number.
    constexpr const char* updateServiceUnreachable = "The update service could not be reached.\nPlease retry later.";
}
