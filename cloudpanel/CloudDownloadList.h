#pragma once

#include "net/cloud/CloudRequest.h"
#include "ui/widgets/OrvTableList.h"
#include "ui/widgets/SingleFrameImgButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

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

/** The cloud panel's download list: fetches the stored files on its own thread
    ("OrvCloudDownloadThread"), shows them in a table (File Name, User, Date), the selected
    file's details, and download, delete and close pictures; every choice goes to the panel.
    Everything but run and the request it makes runs on the message thread.
*/
class CloudDownloadList : public juce::Component,
                          private juce::Thread,
                          private juce::ActionBroadcaster,
                          private juce::ActionListener
{
public:
    CloudDownloadList (const juce::String& deviceId, bool ownFilesOnly);
    ~CloudDownloadList() override;

    std::function<void (int)> onDelete;
    std::function<void (int, const juce::String&)> onDownload;
    std::function<void()> onClose;
    std::function<void (juce::String)> onMessage;

    /** Empties the details, hides the table and the action pictures and asks for the list of
        that file type (nothing new while a request still runs).
    */
    void refresh (int fileType);

    juce::String getCellText (int columnId, int row) const;
    void showFileInfo (int row);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The files of a FILELIST document in document order (tags in any letter case, attribute
        names exact), only those of deviceIdText when ownFilesOnly; nothing when the text is no
        FILELIST document.
    */
    static std::optional<std::vector<CloudFileInfo>> readFileList (juce::XmlDocument& document, bool ownFilesOnly,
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
    void readList();

    const bool ownFilesOnly;
    std::unique_ptr<OrvTableList> table;
    std::unique_ptr<SingleFrameImgButton> downloadButton;
    std::unique_ptr<SingleFrameImgButton> closeButton;
    std::unique_ptr<SingleFrameImgButton> deleteButton;
    juce::Label infoLabel;
    std::unique_ptr<juce::XmlDocument> xmlDocument;
    std::atomic<juce::int32> fileType { 0 };   // written before the thread starts, read by it
    juce::String deviceIdText;
    juce::int32 selectedFileId = 0;
    juce::String selectedFileName;
    std::vector<CloudFileInfo> files;

    CloudRequest request;   // the list thread's request, cancelled by the destructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudDownloadList)
};
