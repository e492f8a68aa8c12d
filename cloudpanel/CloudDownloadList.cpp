/*
 * Fetches the cloud file list on a thread of its own, parses the reply there and hands the parsed
 * reading to the message thread through a locked optional and an action message to itself. Every
 * refresh and cancel bumps refreshCount, and a reading tagged with an older count is dropped, so a
 * late reply never replaces a newer request's outcome. A cancelled request holds the next refresh
 * back, and a timer polls until its thread has ended, then rearms it. The rest is the table, the
 * details label and the download, delete and close pictures, whose visibility busy mode saves and
 * restores.
 */
#include "cloudpanel/CloudDownloadList.h"

#include "cloudpanel/CloudIcons.h"
#include "net/cloud/CloudTransport.h"
#include "net/cloud/CloudTexts.h"
#include "xml/SafeXml.h"

CloudDownloadList::CloudDownloadList (const juce::String& deviceId, bool ownFiles)
    : juce::Thread ("OrvCloudDownloadThread"),
      ownFilesOnly (ownFiles)
{
    // Listening to its own broadcaster is how run's sendActionMessage reaches
    // actionListenerCallback on the message thread.
    addActionListener (this);
    // Line breaks are stripped so the comparisons with each file's DeviceID attribute, in
    // readListReply and showFileInfo, match the trimmed text.
    deviceIdText = deviceId.removeCharacters ("\r\n").trim();
    setOpaque (true);

    table = std::make_unique<OrvTableList>();
    table->setMobileStyle (true);
    table->setRowHeight (40);
    table->setHeaderHeight (40);
    table->setSelectionMode (1);
    table->setReadOnly (true);
    table->addColumn ("File Name", 650, false, {});
    table->addColumn ("User", 400, false, {});
    table->addColumn ("Date", 300, false, {});
    // The table stays hidden until a reading arrives; until then paint's contacting text shows
    // through.
    addChildComponent (*table);
    table->onCellText = [this] (int columnId, int row) { return getCellText (columnId, row); };
    table->onSelectionChanged = [this] (int row) { showFileInfo (row); };
    // A double click acts like the download picture, with the file that showFileInfo last
    // selected.
    table->onRowDoubleClicked = [this] (int)
    {
        if (onDownload != nullptr)
            onDownload (selectedFileId, selectedFileName);
    };

    infoLabel.setFont (juce::Font (14.0f));
    infoLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFD0D0D0));
    addAndMakeVisible (infoLabel);

    downloadButton = std::make_unique<SingleFrameImgButton> (CloudIcons::load ("download_w128.png"), 1.0f);
    addChildComponent (*downloadButton);
    downloadButton->onClick = [this]
    {
        if (onDownload != nullptr)
            onDownload (selectedFileId, selectedFileName);
    };

    closeButton = std::make_unique<SingleFrameImgButton> (CloudIcons::load ("cancel_w128.png"), 1.0f);
    addAndMakeVisible (*closeButton);
    closeButton->onClick = [this]
    {
        if (onClose != nullptr)
            onClose();
    };

    deleteButton = std::make_unique<SingleFrameImgButton> (CloudIcons::load ("delete_w128.png"), 1.0f);
    addChildComponent (*deleteButton);
    deleteButton->onClick = [this]
    {
        if (onDelete != nullptr)
            onDelete (selectedFileId);
    };
}

CloudDownloadList::~CloudDownloadList()
{
    // The timer is stopped first so it cannot start a new request while the thread is being ended.
    stopTimer();
    signalThreadShouldExit();
    request.cancel();
    waitForThreadToExit (-1);   // woken by the cancel, never killed
    // The listener is removed only after the thread has ended, so it never sends to a listener
    // that is gone.
    removeActionListener (this);
}

void CloudDownloadList::refresh (int type)
{
    JUCE_ASSERT_MESSAGE_THREAD

    infoLabel.setText ({}, juce::dontSendNotification);
    table->setVisible (false);
    deleteButton->setVisible (false);
    downloadButton->setVisible (false);
    busy = false;

    // A live, uncancelled request is left to finish; its reading still carries the current count,
    // so it is shown, for the type it asked for.
    if (! request.isCancelled() && isThreadRunning())
        return;

    fileType = type;
    // Bumping the count makes any reading of an earlier request stale.
    ++refreshCount;

    if (request.isCancelled() && isThreadRunning())
    {
        // A cancelled thread may still be ending; the timer checks every 20 ms instead of blocking
        // the message thread.
        startTimer (20);
        return;
    }

    startRequest();
}

void CloudDownloadList::startRequest()
{
    stopTimer();

    if (request.isCancelled())
    {
        // Callers reach this only when the thread is no longer running, so the wait returns at
        // once.
        waitForThreadToExit (-1);   // has ended already
        // Without rearming, the new request would start out cancelled.
        request.rearm();
    }

    startThread();
}

void CloudDownloadList::timerCallback()
{
    if (! isThreadRunning())
        startRequest();
}

void CloudDownloadList::cancelRefresh()
{
    JUCE_ASSERT_MESSAGE_THREAD

    ++refreshCount;
    stopTimer();

    if (! isThreadRunning())
        return;

    signalThreadShouldExit();
    request.cancel();
}

void CloudDownloadList::setBusy (bool shouldBeBusy)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (shouldBeBusy == busy)
        return;

    busy = shouldBeBusy;

    if (busy)
    {
        // Visibility is saved only when busy turns on, so turning it off restores what was shown
        // before.
        deleteShownBeforeBusy = deleteButton->isVisible();
        downloadShownBeforeBusy = downloadButton->isVisible();
    }

    table->setVisible (! busy);
    deleteButton->setVisible (! busy && deleteShownBeforeBusy);
    downloadButton->setVisible (! busy && downloadShownBeforeBusy);
}

void CloudDownloadList::run()
{
    // The count is captured before the request: if a refresh at count 3 is cancelled (count 4),
    // this reading, tagged 3, is dropped.
    const int count = refreshCount;
    // A request that gives nothing reads as the failed-request marker, so readListReply reports
    // failed.
    const auto reply = request.perform (CLOUD_ENDPOINT_URL() + "?a=list&ftp=" + juce::String (fileType.load()), {}, 1000, true,
                                        CloudReplyLimits::listBytes)
                           .value_or (ERROR_MARKER);

    if (threadShouldExit())
        return;

    auto reading = readListReply (reply, ownFilesOnly, deviceIdText);

    if (threadShouldExit())
        return;

    {
        const juce::ScopedLock sl (readingLock);
        // A newer reading replaces one not yet taken; only the latest is handed over.
        arrivedReading = std::make_pair (count, std::move (reading));
    }

    sendActionMessage ("list");
}

void CloudDownloadList::actionListenerCallback (const juce::String&)
{
    std::optional<std::pair<int, CloudFileListReading>> arrived;

    {
        const juce::ScopedLock sl (readingLock);
        // Swapping leaves the slot empty, so a second action message finds nothing and returns.
        arrived.swap (arrivedReading);
    }

    // A reply to a refresh that was cancelled or overtaken is dropped.
    if (! arrived.has_value() || arrived->first != refreshCount)
        return;

    showReading (arrived->second);
}

void CloudDownloadList::showReading (const CloudFileListReading& reading)
{
    // The files are cleared on failure too, so cell text and showFileInfo find no stale row.
    files.clear();

    if (reading.kind == CloudFileListReading::Kind::failed)
    {
        // On failure the table stays hidden and the panel gets the text instead.
        if (onMessage != nullptr)
            onMessage (CloudTexts::serviceUnavailable);

        return;
    }

    if (reading.kind == CloudFileListReading::Kind::notAList)
    {
        // A reply that is no list shows an empty table and no prompt.
        table->setNumRows (0);
    }
    else
    {
        files = reading.files;
        table->setNumRows ((int) files.size());
        infoLabel.setText (CloudTexts::selectFile, juce::dontSendNotification);
    }

    table->setVisible (true);
}

CloudFileListReading CloudDownloadList::readListReply (const juce::String& reply, bool ownFiles, const juce::String& deviceId)
{
    CloudFileListReading reading;
    const auto trimmed = reply.trim();

    if (trimmed.isEmpty() || trimmed == ERROR_MARKER)
        return reading;

    bool refused = false;
    const auto root = SafeXml::parse (trimmed, {}, &refused);

    // A document the checks refuse is a damaged reply, as a failed request is.
    if (refused)
        return reading;

    // From here on, a missing root (no XML) or a root other than FILELIST reads as notAList, not
    // failed.
    reading.kind = CloudFileListReading::Kind::notAList;

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("FILELIST"))
        return reading;

    reading.kind = CloudFileListReading::Kind::list;

    for (auto* file = root->getFirstChildElement(); file != nullptr; file = file->getNextElement())
    {
        if (! file->getTagName().equalsIgnoreCase ("FILE"))
            continue;

        // Under ownFiles, a file without a DeviceID attribute gives an empty string and is left
        // out unless deviceId is empty too.
        if (ownFiles && file->getStringAttribute ("DeviceID") != deviceId)
            continue;

        CloudFileInfo info;
        // A non-numeric ID reads as 0.
        info.ID = file->getStringAttribute ("ID").getIntValue();
        info.FileName = file->getStringAttribute ("FileName");
        info.FileNotes = file->getStringAttribute ("FileNotes");
        info.UserName = file->getStringAttribute ("UserName");
        info.DeviceID = file->getStringAttribute ("DeviceID");
        info.Date = file->getStringAttribute ("Date");
        reading.files.push_back (info);
    }

    return reading;
}

juce::String CloudDownloadList::dateText (const juce::String& date)
{
    const auto millis = parseDateTimeToMillis (date, "%d/%d/%d");
    // A date that does not parse gives empty text rather than a time of zero.
    return millis.has_value() ? juce::Time (*millis).toString (true, false) : juce::String();
}

juce::String CloudDownloadList::getCellText (int columnId, int row) const
{
    if (row < 0 || row >= (int) files.size())
        return {};

    const auto& file = files[(size_t) row];

    switch (columnId)
    {
        case 1:  return file.FileName;
        case 2:  return file.UserName;
        case 3:  return dateText (file.Date);
        default: return {};
    }
}

void CloudDownloadList::showFileInfo (int row)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (row < 0 || files.empty() || row >= (int) files.size())
        return;

    const auto& file = files[(size_t) row];
    // Delete is offered only for files whose DeviceID equals this device's.
    deleteButton->setVisible (file.DeviceID == deviceIdText);
    downloadButton->setVisible (true);
    selectedFileId = file.ID;
    selectedFileName = file.FileName;

    infoLabel.setText ("File Name: " + file.FileName + "\nDescription: " + file.FileNotes
                           + "\nUploaded on: " + dateText (file.Date) + " by " + file.UserName,
                       juce::dontSendNotification);
}

void CloudDownloadList::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.setFont (26.0f);
    // This text is what shows while the table is hidden, that is, while loading or busy.
    g.drawText (contactingText, getLocalBounds(), juce::Justification::centred, false);
}

void CloudDownloadList::resized()
{
    // The table takes all but a bottom strip of 60 px; there, the label leaves room for three 50
    // px pictures spaced 60 px apart from the right edge.
    const int w = getWidth(), h = getHeight();
    table->setSize (w, h - 60);
    infoLabel.setBounds (5, h - 55, w - 190, 50);
    deleteButton->setBounds (w - 180, h - 55, 50, 50);
    downloadButton->setBounds (w - 120, h - 55, 50, 50);
    closeButton->setBounds (w - 60, h - 55, 50, 50);
}
