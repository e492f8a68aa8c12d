/*
 * Shows an about panel over the main layout. It is built once, on the first request, from an XML
 * layout, and fades in on every showing; any click on it fades it out. keepInSight is given the
 * top-level component while the panel shows, and nullptr once a click hides it.
 */
#include "show/controller/MainComponent.h"

#include "show/core/WebRemote.h"
#include "ui/windows/ComponentWithXMLContent.h"
#include "ui/windows/OrvInnerWindow.h"

namespace
{
    // Fade durations in milliseconds.
    constexpr int fadeInMs = 300;
    constexpr int fadeOutMs = 200;
}

void MainComponent::showAbout()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (pluginUI == nullptr)
        return;

    // Only the first call builds the window and its content; later calls fade the same window in
    // again.
    if (aboutWindow == nullptr)
    {
        aboutWindow = std::make_unique<OrvInnerWindow>();
        aboutContent = std::make_unique<ComponentWithXMLContent> ("About.xml");
        aboutWindow->addAndMakeVisible (*aboutContent);

        // A click anywhere on the panel, the credits included, reaches the overlay.
        aboutContent->addMouseListener (aboutWindow.get(), true);

        pluginUI->addChildComponent (*aboutWindow);
        // The window takes the size the XML content already has, and only then is the content
        // stretched to the window's local bounds.
        aboutWindow->centreWithSize (aboutContent->getWidth(), aboutContent->getHeight());
        aboutContent->setBounds (aboutWindow->getLocalBounds());
        aboutWindow->onClick = [this] (const juce::MouseEvent& event) { aboutOverlayClicked (event); };

        // A layout without this label keeps whatever text it was designed with.
        if (auto* layout = aboutContent->getPluginUI())
        {
            if (auto* versionLabel = layout->findLabelById ("lbl_AboutVersion"))
            {
                versionLabel->setJustificationType (juce::Justification::centred);
                // The program's own build time, as in the web server's header; the framework's
                // compile date is when the framework library was compiled.
                versionLabel->setText ("Version " + juce::String ("1.0.0") + " - Build date: "
                                           + WebRemote::buildTime().toString (true, true, false, false),
                                       juce::dontSendNotification);
            }
        }
    }

    juce::Desktop::getInstance().getAnimator().fadeIn (aboutWindow.get(), fadeInMs);
    keepInSight (getTopLevelComponent());
}

// Does nothing unless the panel is currently showing.
void MainComponent::aboutOverlayClicked (const juce::MouseEvent&)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (aboutWindow != nullptr && aboutWindow->isShowing())
    {
        juce::Desktop::getInstance().getAnimator().fadeOut (aboutWindow.get(), fadeOutMs);
        keepInSight (nullptr);
    }
}
