#pragma once

#include "cloudpanel/CloudDownloadList.h"
#include "net/cloud/CloudRequest.h"
#include "cloudpanel/CloudUploadForm.h"
#include "net/cloud/ThreadedHttp.h"
#include "ui/dialogs/CoveringBigDialog.h"

#include <functional>
#include <memory>
#include <vector>

/** The cloud panel: an overlay over the main layout through which the current project is
    uploaded to the cloud store, and this computer's stored projects are listed, downloaded and
    deleted. It runs the cloud protocol; its own thread ("OrvCloudManager") asks the service for
    this device's user name ("find") at construction and when opened while offline. Every other
    request runs on a thread of its own too (the list on the download list's, upload, download
    and delete on a ThreadedHttp each), so that the show never waits for the service; while a
    download or delete runs, the download list shows that it is waiting.

    Closing the panel ends its requests (without waiting for their threads) and drops their
    results; a result that comes later changes nothing and writes nothing.

    Everything runs on the message thread except run; userName, offline and fileType are shared
    with run under stateLock.
*/
class CloudManager : public juce::Component,
                     private juce::Thread,
                     private juce::AsyncUpdater
{
public:
    /** deviceIdentifier: used when not empty, otherwise this run's derived identifier (see
        beginDerivingDeviceId).
    */
    explicit CloudManager (const juce::String& deviceIdentifier);
    ~CloudManager() override;

    /** Takes a downloaded file in, on the message thread, after the panel has closed; it calls
        whenReplaced once the file has replaced the open project (the downloaded file's name is
        then proposed for the next upload), and not when the operator declined.
    */
    using FileIntake = std::function<void (std::function<void()> whenReplaced)>;

    /** (file type, downloaded data) -> the file's intake, or none when the data cannot be taken,
        which shows the download error and keeps the panel open. Called on the download's own
        thread, so that decoding and checking a large file never holds the message thread: it
        must touch nothing that another thread changes. Each download calls the function set
        when it began; unset, every file is taken as it came.
    */
    std::function<FileIntake (int, const juce::String&)> onFileLoaded;

    void open();
    void close();
    void uploadFile (const juce::String& user, const juce::String& fileName, const juce::String& description);
    void uploadFinished (const juce::String& user, const juce::String& reply);
    void downloadFile (int fileId, const juce::String& fileName);
    /** intake: what the download's thread made of the file, none when the download failed. */
    void downloadFinished (const juce::String& fileName, FileIntake intake);
    void deleteFile (int fileId);
    void deleteFinished (const juce::String& reply);
    void confirmDownload (int fileId, const juce::String& fileName);
    void confirmDelete (int fileId);
    void showMessage (const juce::String& text);

    /** The download command: the list refreshed for the file type, the upload form hidden. */
    void prepareDownload (int type);

    /** The upload command: the pending data and name, the upload form with the proposed name. */
    void prepareUpload (int type, const juce::String& proposedName, const juce::String& data);

    /** A file name from the service held to the upload form's file name field: only its
        characters, at most its length, trimmed.
    */
    static juce::String fileNameForUploadField (const juce::String& nameFromService);

    /** True while a download or delete waits for the service. */
    bool isWaitingForFile() const { return fileRequest != nullptr && fileRequest->isPending(); }

    /** True from the start of a "find" (at construction, or on opening while offline) until its
        answer has been stored.
    */
    bool isFinding() const { return isThreadRunning(); }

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
        framework's identifier of this computer (MachineIdentifier) and the applications folder's
        file identifier, so that no login name travels and nothing in it needs escaping. Stable
        for one computer and user. Starts no program; reads kernel files, so not on the message
        thread: any other thread.
    */
    static juce::String deriveDeviceId();

    /** Starts deriving this run's device identifier on a thread of its own, once; later calls do
        nothing. The program calls it at start-up, so that a panel constructed with an empty
        identifier finds it ready; a constructor that comes first begins it and waits for it
        (a few small kernel files). Any thread.
    */
    static void beginDerivingDeviceId();

    /** Whether a trimmed "find" reply names a user (or none, when empty) rather than a failure. */
    static bool isUserNameReply (const juce::String& trimmedReply);

    /** The "save" request's body. */
    static juce::String buildSaveBody (const juce::String& deviceId, const juce::String& user, int fileType,
                                       const juce::String& fileName, const juce::String& description,
                                       const juce::String& data);

private:
    void run() override;
    void createForms();
    void endRequests();
    void retire (std::unique_ptr<ThreadedHttp> request);
    void purgeEndedRequests();
    void handleAsyncUpdate() override;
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
    std::unique_ptr<ThreadedHttp> fileRequest;   // the running or last download or delete

    // Cancelled requests, kept until their threads have ended and no result is being handed
    // over (a request may be retired from inside its own result callback), so that the message
    // thread never waits for one. Purged at the next retire, on a later message and at the end.
    std::vector<std::unique_ptr<ThreadedHttp>> retiredRequests;
    CoveringBigDialog messageBox;

    CloudRequest findRequest;   // the panel thread's request, cancelled by the destructor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloudManager)
};
