/*
 * Fills the Big Display's six labels from the controller's display lines at each change broadcast,
 * using the layout built from "BigDisplayDialog.xml".
 */
#include "show/controller/BigDisplayContent.h"

MainComponent::BigDisplayContent::BigDisplayContent()
    : ComponentWithXMLContent ("BigDisplayDialog.xml")
{
}

MainComponent::BigDisplayContent::~BigDisplayContent() = default;

void MainComponent::BigDisplayContent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (linesProvider == nullptr)
        return;

    const auto lines = linesProvider();

    if (lines.size() < 6 || getPluginUI() == nullptr)
        return;

    for (int i = 0; i < 6; ++i)
        if (auto* label = getPluginUI()->findLabelById ("lbl_BigDisplay_Line" + juce::String (i + 1)))
            label->setText (lines[i], juce::dontSendNotification);
}
