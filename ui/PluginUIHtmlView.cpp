/*
 * Builds one HTML text view for a layout element: the widget list owns it, the panel shows it, and
 * the element's attributes set its colour, scrolling and tooltips before the text named by src
 * fills it.
 */
#include "ui/PluginUI.h"

#include "ui/html/OrvHtmlTextEdit.h"
#include "ui/layout/LayoutDocument.h"

void PluginUI::buildHtmlView (juce::Component& panel, const LayoutParameter& p)
{
    auto owned = std::make_unique<OrvHtmlTextEdit>();
    auto* view = owned.get();
    widgets.htmlViews.add (std::move (owned));

    panel.addAndMakeVisible (view);
    view->setComponentID (p.id);
    view->setBounds (p.bounds);
    view->setResourceLookup (resourceLookup);

    // MobileStyle turns link tooltips off and puts the view in a scroll container; it defaults to
    // false.
    const bool mobileStyle = p.child.getBoolean ("MobileStyle", false);
    view->setBackgroundColour (p.child.getColour ("Color", juce::Colour (0xFF000000)));
    view->setLinkTooltipEnabled (! mobileStyle);
    view->getTextEditor().setScrollbarsShown (p.child.getBoolean ("Scroll", true));

    if (mobileStyle)
        view->setScrollContainerEnabled (true);

    const auto text = LayoutResources::loadText (resourceLookup, p.child.getText ("src"));

    if (text.isEmpty())
        return;

    // The view keeps the style it was built with: emptied without restoring the defaults.
    view->reset (false);
    view->appendHtml (text);
    view->getTextEditor().setCaretPosition (0);
}
