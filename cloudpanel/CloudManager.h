#pragma once

#include "cloudpanel/CloudDownloadList.h"
#include "net/cloud/CloudRequest.h"
#include "cloudpanel/CloudUploadForm.h"
#include "net/cloud/ThreadedHttp.h"
#include "ui/dialogs/CoveringBigDialog.h"

#include <functional>
#include <memory>

/** The cloud panel: an overlay over the main layout through which the current project is
    uploaded to the cloud store, and this computer's stored projects are listed, downloaded and
    deleted. It runs the cloud protocol; its own thread ("OrvCloudManager") asks the service for
    this device's user name ("find") at construction and when opened while offline.

    Everything runs on the message thread except run; userName, offline and fileType are shared
    with run under stateLock.
*/
class CloudManager : public juce::Component,
                     private juce::Thread
{
public:
    /** deviceIdentifier: used when not empty, otherwise derived from this computer and user. */
    explicit CloudManager (const juce::String& deviceIdentifier);
    ~CloudManager() override;

    /** (file type, downloaded data). True when the data was taken; false shows the download
        error and keeps the panel open.
    */
    std::function<bool (int, juce::String)> onFileLoaded;

    void open();
    void close();
    void uploadFile (const juce::String& user, const juce::String& fileName, const juce::String& description);
    void uploadFinished (const juce::String& user, const juce::String& reply);
    void downloadFile (int fileId, const juce::String& fileName);
    void deleteFile (int fileId);
    void confirmDownload (int fileId, const juce::String& fileName);
    void confirmDelete (int fileId);
    void showMessage (const juce::String& text);

    /** The download command: the list refreshed for the file type, the upload form hidden. */
    void prepareDownload (int type);

    /** The upload command: the pending data and name, the upload form with the proposed name. */
    void prepareUpload (int type, const juce::String& proposedName, const juce::String& data);

    const juce::String& getPendingFileName() const { return pendingFileName; }
    const juce::String& getDeviceId() const { return deviceId; }
    juce::String getUserName() const;
    bool isOffline() const;
    int getFileType() const;

    CloudUploadForm& getUploadForm() { return *uploadForm; }
    CloudDownloadList& getDownloadList() { return *downloadList; }
    CoveringBigDialog& getMessageBox() { return messageBox; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The device identifier: SHA-256 (hex) of the system's name, the login name, the
        framework's device identifiers and the applications folder's file identifier, so that
        no login name travels and nothing in it needs escaping. Stable for one computer and user.
    */
    static juce::String deriveDeviceId();

    /** Whether a trimmed "find" reply names a user (or none, when empty) rather than a failure. */
    static bool isUserNameReply (const juce::String& trimmedReply);

    /** The "save" request's body. */
    static juce::String buildSaveBody (const juce::String& deviceId, const juce::String& user, int fileType,
                                       const juce::String& fileName, const juce::String& description,
                                       const juce::String& data);

private:
    void run() override;
    void createForms();
    void showInformation (const juce::String& text, std::function<void()> afterAnswer);

    juce::String deviceId;
    juce::String userName;
    juce::String pendingFileName;
    juce::String pendingData;
    bool ownFilesOnly = true;
    bool offline = false;
    juce::int32 fileType = 0;

    // Guards userName, offline and fileType between the panel's thread and the message thread;
    // held only while one value is read or written.
    juce::CriticalSection stateLock;

    std::unique_ptr<CloudUploadForm> uploadForm;
    std::unique_ptr<CloudDownloadList> downloadList;
    std::unique_ptr<ThreadedHttp> uploadRequest;
    CoveringBigDialog messageBox;

    CloudRequest findRequest;   // the panel thread's request, cancelled by the destructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudManager)
};
