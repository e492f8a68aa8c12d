#pragma once

#include "net/cloud/CloudRequest.h"
#include "ui/widgets/OrvTableList.h"
#include "ui/widgets/SingleFrameImgButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** One stored file of the cloud's file list. */
struct CloudFileInfo
{
    juce::int32 ID = 0;
    juce::String FileName, FileNotes, UserName, DeviceID, Date;
};

/** What a list reply reads as. */
struct CloudFileListReading
{
    enum class Kind
    {
        failed,     // no reply, the failed-request marker, or a document refused unparsed
        notAList,   // no XML, or not a FILELIST document
        list
    };

    Kind kind = Kind::failed;
    std::vector<CloudFileInfo> files;   // in document order, when a list
};

/** The cloud panel's download list: fetches the stored files on its own thread
    ("OrvCloudDownloadThread"), which also reads the reply, so that a long list never holds
    the message thread; shows them in a table (File Name, User, Date), the selected file's
    details, and download, delete and close pictures; every choice goes to the panel.
    Everything but run and the request it makes runs on the message thread.
*/
class CloudDownloadList : public juce::Component,
                          private juce::Thread,
                          private juce::ActionBroadcaster,
                          private juce::ActionListener,
                          private juce::Timer
{
public:
    CloudDownloadList (const juce::String& deviceId, bool ownFilesOnly);
    ~CloudDownloadList() override;

    std::function<void (int)> onDelete;
    std::function<void (int, const juce::String&)> onDownload;
    std::function<void()> onClose;
    std::function<void (juce::String)> onMessage;

    /** Empties the details, hides the table and the action pictures and asks for the list of
        that file type (nothing new while a request still runs; after a cancelled one, as soon
        as its thread has ended, never waiting for it here).
    */
    void refresh (int fileType);

    /** Ends a running list request without waiting; its reply, if one comes, is dropped. */
    void cancelRefresh();

    /** While the panel waits for the service on a chosen file: the table and the action
        pictures give way to the contacting text (the close picture stays). Off again shows
        them as they were.
    */
    void setBusy (bool busy);

    juce::String getCellText (int columnId, int row) const;
    void showFileInfo (int row);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Reads a list reply (any thread): failed when it is empty, the failed-request marker or
        a document that the XML checks refuse (too deep, too many attributes on an element, a
        document type); otherwise the files of a FILELIST document in document order (tags in
        any letter case, attribute names exact), only those of deviceIdText when ownFilesOnly.
    */
    static CloudFileListReading readListReply (const juce::String& reply, bool ownFilesOnly,
                                               const juce::String& deviceIdText);

    /** The date column's text ("5 Mar 2022"); empty for a Date that names no day. */
    static juce::String dateText (const juce::String& date);

    static constexpr const char* contactingText = "Contacting the server, please wait...";

    // Reached by the panel and by tests.
    OrvTableList& getTable() { return *table; }
    juce::Label& getInfoLabel() { return infoLabel; }
    SingleFrameImgButton& getDownloadButton() { return *downloadButton; }
    SingleFrameImgButton& getCloseButton() { return *closeButton; }
    SingleFrameImgButton& getDeleteButton() { return *deleteButton; }
    int getSelectedFileId() const { return selectedFileId; }
    const juce::String& getDeviceIdText() const { return deviceIdText; }

private:
    void run() override;
    void actionListenerCallback (const juce::String& reply) override;
    void showReading (const CloudFileListReading& reading);
    void startRequest();
    void timerCallback() override;   // starts a refresh held back until a cancelled request ended

    const bool ownFilesOnly;
    std::unique_ptr<OrvTableList> table;
    std::unique_ptr<SingleFrameImgButton> downloadButton;
    std::unique_ptr<SingleFrameImgButton> closeButton;
    std::unique_ptr<SingleFrameImgButton> deleteButton;
    juce::Label infoLabel;
    std::atomic<juce::int32> fileType { 0 };   // written before the thread starts, read by it
    juce::String deviceIdText;                 // set at construction, read by the thread
    juce::int32 selectedFileId = 0;
    juce::String selectedFileName;
    std::vector<CloudFileInfo> files;

    // The list thread's request, cancelled by the destructor and cancelRefresh; once cancelled,
    // it holds the next refresh back until its thread has ended and it has been rearmed.
    CloudRequest request;

    // Counts refreshes and cancels: a reading of an earlier count is dropped. Written on the
    // message thread before the thread starts, read by it.
    std::atomic<int> refreshCount { 0 };
    bool busy = false;
    bool deleteShownBeforeBusy = false, downloadShownBeforeBusy = false;

    // Guards arrivedReading, handed from the list thread to the message thread.
    juce::CriticalSection readingLock;
    std::optional<std::pair<int, CloudFileListReading>> arrivedReading;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudDownloadList)
};
