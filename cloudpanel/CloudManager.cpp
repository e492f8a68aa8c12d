/*
 * Hosts the cloud panel: an upload form, a download list and a message box on top of both. At
 * construction a thread asks the service for the user name of this device's id, and the result
 * lands in userName, offline and fileType under stateLock, state the message thread also reads and
 * writes. Uploads, downloads and deletes each run as a ThreadedHttp whose result callback arrives
 * on the message thread. A request that is replaced or ended is retired: cancelled and kept until
 * its thread has ended, then purged by a later retire or an async update.
 */
#include "cloudpanel/CloudManager.h"

#include "net/cloud/CloudTexts.h"
#include "net/cloud/CloudTransport.h"
#include "cloudpanel/MachineIdentifier.h"
#include "net/cloud/Sha256.h"

#include <algorithm>
#include <future>

namespace
{
    // The one derivation of this run, on a thread of its own (see beginDerivingDeviceId).
    const std::shared_future<juce::String>& deviceIdDerivation()
    {
        // A function-local static starts the derivation once, on first call; share lets every
        // caller wait on the same result.
        static const auto derivation = std::async (std::launch::async, &CloudManager::deriveDeviceId).share();
        return derivation;
    }
}

CloudManager::CloudManager (const juce::String& deviceIdentifier)
    : juce::Thread ("OrvCloudManager")
{
    CLOUD_ENDPOINT_URL();   // the address is settled here, before any request thread starts
    // An empty identifier makes construction wait until the derivation has finished.
    deviceId = deviceIdentifier.isNotEmpty() ? deviceIdentifier : deviceIdDerivation().get();
    addChildComponent (messageBox);
    createForms();
}

CloudManager::~CloudManager()
{
    // Every request is cancelled before any is waited for, so that their endings overlap.
    endRequests();
    signalThreadShouldExit();
    findRequest.cancel();
    // The find thread's exit is awaited only after it has been signalled and cancelled.
    waitForThreadToExit (-1);   // woken by the cancel, never killed
    // A purge still queued must not run on a destroyed object.
    cancelPendingUpdate();
    retiredRequests.clear();    // each waits for its cancelled thread
}

juce::String CloudManager::fileNameForUploadField (const juce::String& nameFromService)
{
    // Disallowed characters go first, then the cut to the field's length, then the trim, so a
    // space left at the cut end is removed too.
    return nameFromService.retainCharacters (CloudUploadForm::fileNameCharacters)
                          .substring (0, CloudUploadForm::fileNameLength)
                          .trim();
}

void CloudManager::endRequests()
{
    // Moving the members out leaves them null, so nothing later touches a retired request.
    retire (std::move (uploadRequest));
    retire (std::move (fileRequest));
    downloadList->cancelRefresh();
    // With no file request left, busy is cleared so the table and pictures return.
    downloadList->setBusy (false);
}

void CloudManager::retire (std::unique_ptr<ThreadedHttp> request)
{
    // Purging on every retire keeps the list from growing with requests that have already ended.
    purgeEndedRequests();

    if (request == nullptr)
        return;

    // Kept even when its thread has ended: this may run inside its own result callback.
    request->cancel();
    retiredRequests.push_back (std::move (request));
    // A request still running is purged later, by this update or the next retire.
    triggerAsyncUpdate();
}

void CloudManager::purgeEndedRequests()
{
    retiredRequests.erase (std::remove_if (retiredRequests.begin(), retiredRequests.end(),
                                           [] (const auto& r) { return r->hasEnded(); }),
                           retiredRequests.end());
}

void CloudManager::handleAsyncUpdate()
{
    purgeEndedRequests();
}

void CloudManager::beginDerivingDeviceId()
{
    deviceIdDerivation();
}

juce::String CloudManager::deriveDeviceId()
{
    juce::String material = juce::SystemStats::getOperatingSystemName();
    material << juce::SystemStats::getLogonName();

    // The framework's identifier of this computer, read as it reads it but without the child
    // processes that its own query starts.
    material << MachineIdentifier::get();

    // The concatenation is hashed into a hex SHA-256 digest, so the id has a fixed length whatever
    // the material's.
    material << juce::String ((juce::int64) juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory)
                                               .getFileIdentifier());
    return Sha256::hexDigestOfUtf8 (material);
}

bool CloudManager::isUserNameReply (const juce::String& reply)
{
    // Under 33 characters means at most 32; angle brackets mark markup, such as an error page, as
    // no name. An empty reply passes, and the device counts as online with no known user.
    return reply != ERROR_MARKER && reply.length() < 33 && ! reply.containsAnyOf ("<>");
}

juce::String CloudManager::buildSaveBody (const juce::String& device, const juce::String& user, int type,
                                          const juce::String& fileName, const juce::String& description,
                                          const juce::String& data)
{
    // The device id goes in unescaped; every user-entered value is escaped.
    return "a=save&did=" + device + "&unm=" + escapeParameter (user) + "&ftp=" + juce::String (type)
         + "&fnm=" + escapeParameter (fileName) + "&fnt=" + escapeParameter (description)
         + "&fdt=" + escapeParameter (data);
}

void CloudManager::createForms()
{
    uploadForm = std::make_unique<CloudUploadForm>();
    addChildComponent (*uploadForm);
    uploadForm->onCancel = [this] { close(); };
    uploadForm->onUpload = [this] (juce::String user, juce::String fileName, juce::String description)
    {
        uploadFile (user, fileName, description);
    };

    downloadList = std::make_unique<CloudDownloadList> (deviceId, ownFilesOnly);
    addChildComponent (*downloadList);
    downloadList->onClose = [this] { close(); };
    downloadList->onDownload = [this] (int fileId, const juce::String& fileName) { confirmDownload (fileId, fileName); };
    downloadList->onDelete = [this] (int fileId) { confirmDelete (fileId); };
    downloadList->onMessage = [this] (juce::String text) { showMessage (text); };

    // The message box stays above both forms.
    messageBox.toFront (false);

    // The find request starts as soon as the forms exist, before the panel is first opened.
    startThread();
}

void CloudManager::run()
{
    const auto reply = findRequest.perform (CLOUD_ENDPOINT_URL() + "?a=find&did=" + deviceId, {}, 1000, true, CloudReplyLimits::textBytes)
                           .value_or (ERROR_MARKER).trim();

    // A cancelled find leaves the state as it was instead of marking the panel offline.
    if (threadShouldExit())
        return;

    const juce::ScopedLock sl (stateLock);

    if (isUserNameReply (reply))
    {
        userName = reply;
        offline = false;
    }
    else
    {
        userName = {};
        // Going offline also clears any prepared file type, so uploadFile then reports nothing
        // pending.
        fileType = 0;
        offline = true;
    }
}

juce::String CloudManager::getUserName() const
{
    const juce::ScopedLock sl (stateLock);
    return userName;
}

bool CloudManager::isOffline() const
{
    const juce::ScopedLock sl (stateLock);
    return offline;
}

int CloudManager::getFileType() const
{
    const juce::ScopedLock sl (stateLock);
    return fileType;
}

void CloudManager::prepareDownload (int type)
{
    JUCE_ASSERT_MESSAGE_THREAD

    endRequests();   // a result of an earlier opening must not land on this one

    {
        const juce::ScopedLock sl (stateLock);
        fileType = type;
    }

    uploadForm->setVisible (false);
    downloadList->setVisible (true);
    downloadList->refresh (type);
}

void CloudManager::prepareUpload (int type, const juce::String& proposedName, const juce::String& data)
{
    JUCE_ASSERT_MESSAGE_THREAD

    endRequests();   // a result of an earlier opening must not land on this one

    pendingData = data;

    {
        const juce::ScopedLock sl (stateLock);
        fileType = type;
    }

    pendingFileName = proposedName;
    downloadList->setVisible (false);
    uploadForm->fldFileName->editor->setText (proposedName, true);
    uploadForm->setVisible (true);
}

void CloudManager::open()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A fade-out still running from a close just before would otherwise end with the panel hidden.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // The fade-out is cancelled without moving to its end state, so the panel is not left hidden.
    animator.cancelAnimation (this, false);
    toFront (false);
    setVisible (true);
    animator.fadeIn (this, 200);

    if (isOffline())
    {
        showInformation (CloudTexts::serviceUnavailable, [this] { close(); });

        // While offline, each open restarts the find if it is not already running; its success
        // clears offline for later opens.
        if (! isThreadRunning())
            startThread();

        return;
    }

    const auto user = getUserName();

    if (user.isNotEmpty())
    {
        auto& editor = *uploadForm->fldUserName->editor;
        editor.setText (user, true);
        // A known user name is locked so uploads go under that name.
        editor.setReadOnly (true);
        editor.setEnabled (false);
    }
}

void CloudManager::close()
{
    JUCE_ASSERT_MESSAGE_THREAD

    endRequests();

    if (isShowing())
        juce::Desktop::getInstance().getAnimator().animateComponent (this, getBounds(), 0.0f, 200, true, 1.0, 1.0);

    setVisible (false);
}

void CloudManager::showInformation (const juce::String& text, std::function<void()> afterAnswer)
{
    messageBox.show (text, false, [afterAnswer] (bool)
    {
        if (afterAnswer != nullptr)
            afterAnswer();
    });
}

void CloudManager::showMessage (const juce::String& text)
{
    showInformation (text, [this] { close(); });
}

void CloudManager::uploadFile (const juce::String& user, const juce::String& fileName, const juce::String& description)
{
    JUCE_ASSERT_MESSAGE_THREAD

    juce::Component::unfocusAllComponents();

    if (user.isEmpty())
    {
        showInformation (CloudTexts::insertUserName, {});
        return;
    }

    if (fileName.isEmpty())
    {
        showInformation (CloudTexts::insertFileName, {});
        return;
    }

    const int type = getFileType();

    // Type 0 means nothing is prepared: it is reset after each upload and when the find fails.
    if (type == 0 || pendingData.isEmpty())
    {
        showInformation (CloudTexts::nothingPending, {});
        return;
    }

    const auto body = buildSaveBody (deviceId, user, type, fileName, description, pendingData);
    // Retiring first means an earlier upload's answer cannot reach uploadFinished for this one.
    retire (std::move (uploadRequest));   // a request still running is cancelled and its answer dropped
    uploadRequest = std::make_unique<ThreadedHttp> (CLOUD_ENDPOINT_URL(), body, 2000,
                                                    [this, user] (juce::String reply) { uploadFinished (user, reply); });
}

void CloudManager::uploadFinished (const juce::String& user, const juce::String& reply)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto trimmed = reply.trim();

    if (trimmed == ERROR_MARKER)
    {
        showInformation (CloudTexts::uploadFailed, {});
        return;
    }

    {
        const juce::ScopedLock sl (stateLock);
        userName = user;
        // Resetting the type makes a second click report that nothing is pending.
        fileType = 0;
    }

    pendingData = {};
    uploadForm->fldFileName->editor->setText ({}, true);
    uploadForm->fldFileDesc->editor->setText ({}, true);
    // The service's reply text is shown, and answering it closes the panel.
    showMessage (trimmed);
}

void CloudManager::confirmDownload (int fileId, const juce::String& fileName)
{
    messageBox.show (CloudTexts::confirmDownload, true, [this, fileId, fileName] (bool yes)
    {
        if (yes)
            downloadFile (fileId, fileName);
    });
}

void CloudManager::confirmDelete (int fileId)
{
    messageBox.show (CloudTexts::confirmDelete, true, [this, fileId] (bool yes)
    {
        if (yes)
            deleteFile (fileId);
    });
}

void CloudManager::downloadFile (int fileId, const juce::String& fileName)
{
    JUCE_ASSERT_MESSAGE_THREAD

    retire (std::move (fileRequest));
    downloadList->setBusy (true);

    // The reply is read on the request's thread: the message thread gets only the intake, which
    // the thread leaves here before it hands its result over.
    auto intake = std::make_shared<FileIntake>();
    // This runs on the request's thread; the reader and the file type are copied here, so later
    // changes to onFileLoaded or fileType do not affect it.
    auto readReply = [reader = onFileLoaded, type = getFileType(), intake] (const juce::String& reply) -> juce::String
    {
        const auto data = reply.trim();

        if (data == ERROR_MARKER)
            return ERROR_MARKER;

        if (reader == nullptr)
            *intake = [] (std::function<void()> whenReplaced) { whenReplaced(); };
        else
            *intake = reader (type, data);

        // A payload that is no project counts as a failed download: the open project stays.
        return *intake != nullptr ? juce::String() : ERROR_MARKER;
    };

    fileRequest = std::make_unique<ThreadedHttp> (CLOUD_ENDPOINT_URL() + "?a=load&did=" + deviceId + "&fid=" + juce::String (fileId),
                                                  juce::String(), 1000,
                                                  [this, fileName, intake] (juce::String reply)
                                                  {
                                                      // The intake is moved out once, on the message
                                                      // thread, after the request's thread has written it.
                                                      downloadFinished (fileName, reply == ERROR_MARKER ? FileIntake()
                                                                                                        : std::move (*intake));
                                                  },
                                                  CloudReplyLimits::projectBytes, std::move (readReply));
}

void CloudManager::downloadFinished (const juce::String& fileName, FileIntake intake)
{
    JUCE_ASSERT_MESSAGE_THREAD

    downloadList->setBusy (false);

    if (intake == nullptr)
    {
        const int type = getFileType();
        // After the failure is acknowledged, the list is fetched again for the same type.
        showInformation (CloudTexts::downloadFailed, [this, type] { downloadList->refresh (type); });
        return;
    }

    // Proposed for the next upload only once the project has really been replaced.
    auto whenReplaced = [safeThis = juce::Component::SafePointer<CloudManager> (this),
                         name = fileNameForUploadField (fileName)]
    {
        if (safeThis != nullptr)
            safeThis->pendingFileName = name;
    };

    // close retires fileRequest, whose callback is running at this moment, which is why retire
    // keeps even ended requests.
    close();
    intake (whenReplaced);
}

void CloudManager::deleteFile (int fileId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    retire (std::move (fileRequest));
    downloadList->setBusy (true);
    fileRequest = std::make_unique<ThreadedHttp> (CLOUD_ENDPOINT_URL() + "?a=del&did=" + deviceId + "&fid=" + juce::String (fileId),
                                                  juce::String(), 1000,
                                                  [this] (juce::String reply) { deleteFinished (reply); });
}

void CloudManager::deleteFinished (const juce::String& reply)
{
    JUCE_ASSERT_MESSAGE_THREAD

    downloadList->setBusy (false);
    const auto text = reply.trim();

    // A failed delete shows no message; clearing busy above brings the list back as it was.
    if (text == ERROR_MARKER)
        return;

    const int type = getFileType();
    // The service's reply is shown, and answering it reloads the list.
    showInformation (text, [this, type] { downloadList->refresh (type); });
}

void CloudManager::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

void CloudManager::resized()
{
    // All three children fill the panel; the message box covers both forms.
    uploadForm->setSize (getWidth(), getHeight());
    downloadList->setSize (getWidth(), getHeight());
    messageBox.setSize (getWidth(), getHeight());
}
