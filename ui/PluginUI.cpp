/*
 * Builds the editor's widgets from a layout text and carries values between those widgets and the
 * host callbacks. buildFromXml parses the text, makes one tab per panel and sends each parameter,
 * by its type name, to a builder method. Each builder creates a widget, stores it in the widget
 * registry, which owns every widget, and wires it so user changes reach report() and then
 * parameterCallback along with the product code. Values from outside come back through
 * setParameterValue, which updates the widgets with that ID without notifications, so they are not
 * reported again. setResourceLookup has to be called before buildFromXml for its images and fonts
 * to be used.
 */
#include "ui/PluginUI.h"

#include "ui/fonts/StyledTypeface.h"
#include "ui/layout/LayoutDocument.h"
#include "ui/layout/LayoutValues.h"

#include <cmath>
#include <limits>

namespace
{
    // Larger widgets get a longer drag range, never below 128 pixels. A 40 x 200 knob gets 200,
    // and a 30 x 30 knob gets 128.
    int dragSensitivityFor (const LayoutParameter& p)
    {
        return juce::jmax (128, juce::jmax (p.bounds.getWidth(), p.bounds.getHeight()));
    }

    // Item IDs come from decimals that may be huge or not a number.
    int truncatedId (double value)
    {
        // NaN cannot be clamped or cast meaningfully, so it maps to item 0.
        if (std::isnan (value))
            return 0;

        // Out-of-range values are clamped before the cast, and the cast truncates toward zero.
        // 1e20 becomes INT_MAX and -3.7 becomes -3.
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), value);
    }

    // The order in which the builder tests type names. Types whose widget classes have not
    // landed yet have no builder and build nothing.
    using Builder = void (PluginUI::*) (juce::Component&, const LayoutParameter&);
}

//==============================================================================
PluginUI::OrvTabbedComponent::OrvTabbedComponent()
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
}

PluginUI::OrvTabbedComponent::~OrvTabbedComponent() = default;

// Called by the framework when the selected tab changes; without a handler the change is ignored.
void PluginUI::OrvTabbedComponent::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    if (onTabChanged != nullptr)
        onTabChanged (newCurrentTabIndex, newCurrentTabName);
}

// The pointing-hand cursor marks a label that reacts to clicks.
PluginUI::ClickableLabel::ClickableLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PluginUI::ClickableLabel::~ClickableLabel() = default;

// Fires on the release that follows a press on this label, even when the pointer was dragged off
// before the release.
void PluginUI::ClickableLabel::mouseUp (const juce::MouseEvent& event)
{
    if (onClick != nullptr)
        onClick (event);
}

void PluginUI::WidgetRegistry::clear()
{
    // Shadowers go before the widgets they shadow, attached labels before their widgets, and
    // panels last, after everything they hold.
    dropShadowers.clear();
    slideMenus.clear();
    animations.clear();
    vuMeters.clear();
    keyboards.clear();
    textEditors.clear();
    textFields.clear();
    slideSelectors.clear();
    tables.clear();
    htmlViews.clear();
    needleMeters.clear();
    pads.clear();
    backgroundImages.clear();
    labels.clear();
    textButtons.clear();
    toggleButtons.clear();
    customComboBoxes.clear();
    comboBoxes.clear();
    sliders.clear();
    imageSliders.clear();
    singleImageButtons.clear();
    imageButtons.clear();
    imageKnobs.clear();
    groups.clear();
    panels.clear();
}

//==============================================================================
PluginUI::PluginUI()
    : tabs (std::make_unique<OrvTabbedComponent>()),
      resourceLookup (LayoutResources::embedded())
{
    // The tabs fill the whole editor (see resized) and hold one content component per layout
    // panel.
    addAndMakeVisible (*tabs);
    tabs->setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000));
    // Only the index goes on to the owner's callback. The tab name is dropped.
    tabs->onTabChanged = [this] (int index, const juce::String&)
    {
        if (tabChangedCallback != nullptr)
            tabChangedCallback (index);
    };

    // These colours reach widgets through this component's look-and-feel. Sliders and combo boxes
    // also get it set directly when they are built.
    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFFA0A0A8));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF000000));
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xFA101010));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xFA101010));
    setLookAndFeel (&lookAndFeel);

    lookAndFeel.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xFF2D0F02));
    lookAndFeel.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xFFE2DD20));
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xFF101010));
    // With no parent the tooltip window lives on the desktop and does not inherit this component's
    // look-and-feel, so it gets the same one explicitly. Tips appear after 700 ms.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
    tooltipWindow->setLookAndFeel (&lookAndFeel);
}

PluginUI::~PluginUI()
{
    // Every component that was given lookAndFeel directly is detached here, before the registry
    // and the look-and-feel go away. The framework asserts when a look-and-feel is destroyed while
    // still in use.
    setLookAndFeel (nullptr);

    for (auto* slider : widgets.sliders)
        slider->setLookAndFeel (nullptr);

    for (auto* comboBox : widgets.comboBoxes)
        comboBox->setLookAndFeel (nullptr);

    tooltipWindow->setLookAndFeel (nullptr);
    // Destroys the tooltip window now, while the look-and-feel it used is still alive.
    tooltipWindow = nullptr;

    // buildKeyboard adds this listener once per keyboard, and the framework's listener list
    // ignores a repeated add, so a single remove is enough.
    keyboardState.removeListener (this);
    // Clears the widgets last, in the order the registry's clear() sets out.
    widgets.clear();
}

// Only images and fonts loaded after this call use the new lookup. Widgets that are already built
// keep theirs.
void PluginUI::setResourceLookup (LayoutResources::Lookup lookup)
{
    resourceLookup = std::move (lookup);
}

//==============================================================================
void PluginUI::paint (juce::Graphics&)
{
}

void PluginUI::resized()
{
    // While the editor is hidden the tabs keep their previous bounds.
    if (isVisible())
        tabs->setBounds (getLocalBounds());
}

//==============================================================================
void PluginUI::report (const juce::String& parameterId, double value)
{
    // Every user change passes through here. With no callback set, changes are dropped silently.
    if (parameterCallback != nullptr)
        parameterCallback (productCode, parameterId, value);
}

void PluginUI::sliderValueChanged (juce::Slider* slider)
{
    report (slider->getComponentID(), slider->getValue());
}

void PluginUI::buttonClicked (juce::Button* button)
{
    // Button state goes out as 1.0 for on and 0.0 for off.
    report (button->getComponentID(), button->getToggleState() ? 1.0 : 0.0);
}

void PluginUI::comboBoxChanged (juce::ComboBox* comboBox)
{
    // The item ID of the selected entry is reported, or 0 when nothing is selected.
    report (comboBox->getComponentID(), (double) comboBox->getSelectedId());
}

void PluginUI::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    // The channel (1..16) is folded into the note-on status byte, so channel 1 gives 0x90 and
    // channel 16 gives 0x9F. A velocity of 0.5 becomes (int) 63.5, which is 63.
    if (midiMessageCallback != nullptr)
        midiMessageCallback (juce::MidiMessage (0x90 + (midiChannel - 1), midiNoteNumber, (int) (velocity * 127.0f), 0.0));
}

void PluginUI::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    // Same mapping as handleNoteOn, with the note-off status 0x80..0x8F.
    if (midiMessageCallback != nullptr)
        midiMessageCallback (juce::MidiMessage (0x80 + (midiChannel - 1), midiNoteNumber, (int) (velocity * 127.0f), 0.0));
}

//==============================================================================
void PluginUI::setParameterValue (const juce::String& id, double value)
{
    // Any positive value turns a button on. Zero, negative values and NaN turn it off.
    const bool on = value > 0.0;

    // Every list is searched, so several widgets sharing one ID are all updated.
    // dontSendNotification keeps these updates from being reported back through report().
    for (auto* b : widgets.imageButtons)     if (b->getComponentID() == id) b->setToggleState (on, juce::dontSendNotification);
    for (auto* b : widgets.toggleButtons)    if (b->getComponentID() == id) b->setToggleState (on, juce::dontSendNotification);
    for (auto* b : widgets.textButtons)      if (b->getComponentID() == id) b->setToggleState (on, juce::dontSendNotification);

    // A slider given a value that is not a number would post value changes to itself forever.
    if (! std::isnan (value))
    {
        for (auto* s : widgets.imageKnobs)   if (s->getComponentID() == id) s->setValue (value, juce::dontSendNotification);
        for (auto* s : widgets.imageSliders) if (s->getComponentID() == id) s->setValue (value, juce::dontSendNotification);
        for (auto* s : widgets.sliders)      if (s->getComponentID() == id) s->setValue (value, juce::dontSendNotification);
    }

    // A combo box value is treated as an item ID, truncated and clamped by truncatedId: 2.9
    // selects item 2.
    for (auto* c : widgets.comboBoxes)       if (c->getComponentID() == id) c->setSelectedId (truncatedId (value), juce::dontSendNotification);

    for (auto* c : widgets.customComboBoxes) if (c->getComponentID() == id) c->setSelectedId (truncatedId (value));

    for (auto* m : widgets.needleMeters)     if (m->getComponentID() == id) m->setLevel ((float) value);

    // The value is treated as a proportion and mapped to a frame index, which is the reverse of
    // what the selector reports in buildImgSlideSelector.
    for (auto* s : widgets.slideSelectors)
        if (s->getComponentID() == id)
            s->setIndexFromOutside (FilmStrip::frameForProportion (value, s->getNumFrames()));

    for (auto* a : widgets.animations)       if (a->getComponentID() == id) a->setValue ((float) value);

    for (auto* m : widgets.vuMeters)         if (m->getComponentID() == id) m->setValue (value);
}

// Only labels in the registry are searched. That includes the labels that attachLabel creates,
// whose component ID is left as it is.
juce::Label* PluginUI::findLabelById (const juce::String& id) const
{
    for (auto* label : widgets.labels)
        if (label->getComponentID() == id)
            return label;

    return nullptr;
}

//==============================================================================
void PluginUI::buildFromXml (const juce::String& layoutText)
{
    // Creates components, so it must run on the message thread.
    JUCE_ASSERT_MESSAGE_THREAD

    const auto document = LayoutDocument::parse (layoutText, LayoutValues::getPlatformText());

    // Unparseable text leaves the editor exactly as it was, including its size and product code.
    if (! document.has_value())
        return;

    productCode = document->productCode;
    productName = document->productName;
    // The size is applied even when the layout has no main window, in which case no panels are
    // built.
    setSize (document->width, document->height);

    if (! document->hasMainWindow)
        return;

    // Every panel is built: this program always runs standalone, so a panel marked
    // "AudioMidiSettings" is no exception.
    for (auto& panel : document->panels)
        buildPanel (panel);

    // With a single panel the tab bar is given zero depth and disappears, so the panel fills the
    // editor.
    if (widgets.panels.size() == 1)
        tabs->setTabBarDepth (0);
}

void PluginUI::buildPanel (const LayoutPanel& panel)
{
    // The panel's component ID is the layout panel ID. Parameters later place their widgets inside
    // it.
    auto* component = widgets.panels.add (std::make_unique<juce::Component> (panel.id));
    component->setDescription ("Panel: " + panel.name);

    // The panels list owns the panel; the tabs only show it. The framework refuses a tab
    // without a name (and would then show the wrong panel for the tabs after it), so a
    // nameless panel gets a blank one.
    tabs->addTab (panel.name.isNotEmpty() ? panel.name : juce::String (" "), panel.colour, component, false);

    if (panel.background.isNotEmpty())
    {
        // A background image that is missing or unreadable is skipped, and the panel is still
        // built.
        const auto background = image (panel.background);

        if (background.isValid())
        {
            // It goes in before any parameter widget, so every widget added afterwards is drawn
            // above it.
            auto* picture = widgets.backgroundImages.add (std::make_unique<juce::ImageComponent> (juce::String()));
            picture->setImage (background);
            picture->setBounds (0, 0, background.getWidth(), background.getHeight());
            component->addAndMakeVisible (picture);
        }
    }

    for (auto& parameter : panel.parameters)
        buildParameter (*component, parameter);
}

void PluginUI::buildParameter (juce::Component& panel, const LayoutParameter& p)
{
    // Groups are checked before the table because they have no entry in it.
    if (p.type == "Group")
    {
        buildGroup (panel, p);
        return;
    }

    // Built once on first use. Type names are matched exactly and case-sensitively.
    static const std::pair<const char*, Builder> typesInTestingOrder[] =
    {
        { "ImgKnob",          &PluginUI::buildImgKnob },
        { "ImgButton",        &PluginUI::buildImgButton },
        { "SingleImgButton",  &PluginUI::buildSingleImgButton },
        { "ImgSlider",        &PluginUI::buildImgSlider },
        { "Slider",           &PluginUI::buildSlider },
        { "CustomSlider",     &PluginUI::buildCustomSlider },
        { "CustomKnob",       &PluginUI::buildCustomKnob },
        { "ComboBox",         &PluginUI::buildComboBox },
        { "CustomComboBox",   &PluginUI::buildCustomComboBox },
        { "ToggleButton",     &PluginUI::buildToggleButton },
        { "RadioButton",      &PluginUI::buildRadioButton },
        { "TextButton",       &PluginUI::buildTextButton },
        { "Label",            &PluginUI::buildLabel },
        { "PadXY",            &PluginUI::buildPadXY },
        { "NeedleVuMeter",    &PluginUI::buildNeedleVuMeter },
        { "Keyboard",         &PluginUI::buildKeyboard },
        { "HtmlView",         &PluginUI::buildHtmlView },
        { "TableList",        &PluginUI::buildTableList },
        { "ImgSlideSelector", &PluginUI::buildImgSlideSelector },
        { "TextField",        &PluginUI::buildTextField },
        { "TextEditor",       &PluginUI::buildTextEditor },
        { "vuMeter",          &PluginUI::buildVuMeter },
        { "ImgAnimation",     &PluginUI::buildImgAnimation },
        { "SlideMenu",        &PluginUI::buildSlideMenu },
        { "RockerSwitch",     &PluginUI::buildRockerSwitch },
    };

    for (auto& [name, builder] : typesInTestingOrder)
    {
        if (p.type == name)
        {
            // An unknown type, or a type without a builder, creates no widget. setParameterValue
            // then has nothing to update for that ID.
            if (builder != nullptr)
                (this->*builder) (panel, p);

            return;
        }
    }
}

//==============================================================================
juce::Image PluginUI::image (const juce::String& fileName) const
{
    // Goes through the current resource lookup, which is the embedded resources unless
    // setResourceLookup replaced it.
    return LayoutResources::loadImage (resourceLookup, fileName);
}

void PluginUI::place (juce::Component& panel, juce::Component& widget, const LayoutParameter& p)
{
    // The widget becomes a child of the panel first, then takes the parameter's ID, label text and
    // layout bounds.
    panel.addAndMakeVisible (widget);
    widget.setComponentID (p.id);
    widget.setName (p.label);
    widget.setBounds (p.bounds);
}

void PluginUI::setUpSlider (juce::Slider& slider, const LayoutParameter& p, int dragSensitivity)
{
    // A Default written as "NaN" is unreadable as a number and reads as 0, like other
    // unreadable decimals; a slider holding NaN would post value changes to itself forever.
    const auto defaultValue = std::isnan (p.defaultValue) ? 0.0 : p.defaultValue;

    // The framework needs a range with a length. A layout's empty or reversed range holds the
    // widget at its minimum: it could not move before either, and painting it divided by zero.
    const auto minimum = std::isfinite (p.minimum) ? p.minimum : 0.0;
    const auto hasLength = std::isfinite (p.maximum) && p.maximum > minimum;
    const auto step = std::isfinite (p.step) && p.step > 0.0 ? p.step : 0.0;

    // Alt-double-click returns the slider to the cleaned default.
    slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    // Examples: min 0 and max 10 give 0..10. Min 5 and max 2 give 5..6, held at 5. A NaN or
    // negative step gives a step of 0, which means continuous movement.
    slider.setRange (minimum, hasLength ? p.maximum : minimum + 1.0, step);
    // Setting the value without notification means building never reports a value to the host.
    slider.setValue (hasLength ? defaultValue : minimum, juce::dontSendNotification);

    // A slider held at its minimum ignores the mouse entirely, so the user cannot drag it off the
    // fixed value.
    if (! hasLength)
        slider.setInterceptsMouseClicks (false, false);

    // User changes now reach sliderValueChanged and from there report().
    slider.addListener (this);
    slider.setMouseDragSensitivity (dragSensitivity);
}

void PluginUI::addShadow (juce::Component& widget, const LayoutParameter& p)
{
    // Only parameters with a Shadow attribute get a drop shadow.
    if (p.shadow.isEmpty())
        return;

    const auto parsed = LayoutValues::toShadow (p.shadow);
    // The registry owns the shadower and clears it before the widget it follows.
    auto* shadower = widgets.dropShadowers.add (std::make_unique<juce::DropShadower> (
        juce::DropShadow (parsed.colour, parsed.radius, parsed.offset)));
    shadower->setOwner (&widget);
}

juce::Label* PluginUI::attachLabel (juce::Component& panel, juce::Component& widget, const LayoutParameter& p, bool onLeft)
{
    // The label is created with an empty name and takes the layout's label text, colour and size.
    // It is owned by the labels list, the same list findLabelById searches.
    auto* label = widgets.labels.add (std::make_unique<juce::Label> (juce::String(), p.label));
    label->setColour (juce::Label::textColourId, p.labelColour);
    label->setFont (juce::Font (p.labelSize, juce::Font::plain));
    panel.addAndMakeVisible (label);
    // onLeft true puts the label to the left of the widget; false puts it above. It follows the
    // widget when the widget moves.
    label->attachToComponent (&widget, onLeft);
    return label;
}

//==============================================================================
void PluginUI::buildGroup (juce::Component& panel, const LayoutParameter& p)
{
    auto* group = widgets.groups.add (std::make_unique<juce::GroupComponent> (p.id, p.label));
    group->setColour (juce::GroupComponent::textColourId, p.labelColour);
    // The outline is a darkened shade of the label colour, so one attribute colours the whole
    // group.
    group->setColour (juce::GroupComponent::outlineColourId, p.labelColour.darker (0.8f));
    panel.addAndMakeVisible (group);
    group->setBounds (p.bounds);
}

void PluginUI::buildImgKnob (juce::Component& panel, const LayoutParameter& p)
{
    const auto strip = image (p.child.getText ("KnobImage"));

    // Without a readable strip image no knob is created for this parameter at all.
    if (! strip.isValid())
        return;

    auto* knob = addPlaced (widgets.imageKnobs, panel, p, strip, p.child.getInteger ("Frames"));
    setUpSlider (*knob, p, dragSensitivityFor (p));
    // A Disabled attribute keeps the knob visible but unresponsive.
    knob->setEnabled (! p.child.getBoolean ("Disabled"));
}

void PluginUI::buildImgButton (juce::Component& panel, const LayoutParameter& p)
{
    const auto strip = image (p.child.getText ("ButtonImage"));

    if (! strip.isValid())
        return;

    // ButtonType "Latch" makes a latching button. Action "Reversed" is passed on to the button as
    // a flag.
    auto* button = addPlaced (widgets.imageButtons, panel, p, strip, p.child.getInteger ("Frames"),
                              p.child.getText ("ButtonType") == "Latch",
                              p.child.getText ("Action") == "Reversed");

    button->addKeyListener (&returnKeySwallower);

    // A latching button reports its on or off state through buttonClicked. A momentary button
    // reports 0.0 on each click through onClick instead.
    if (button->isLatching())
        button->addListener (this);
    else
        button->onClick = [this, id = p.id] { report (id, 0.0); };
}

void PluginUI::buildSingleImgButton (juce::Component& panel, const LayoutParameter& p)
{
    const auto picture = image (p.child.getText ("ButtonImage"));

    if (! picture.isValid())
        return;

    // Opacity defaults to 1.0 when the attribute is missing.
    auto* button = addPlaced (widgets.singleImageButtons, panel, p, picture, (float) p.child.getDecimal ("Opacity", 1.0));
    button->onClick = [this, id = p.id] { report (id, 0.0); };

    // With Mouse set to false, clicks pass through to whatever lies below, so onClick never fires
    // from the mouse.
    if (! p.child.getBoolean ("Mouse", true))
        button->setInterceptsMouseClicks (false, false);
}

void PluginUI::buildImgSlider (juce::Component& panel, const LayoutParameter& p)
{
    const auto thumb = image (p.child.getText ("SliderImage"));

    if (! thumb.isValid())
        return;

    auto* slider = addPlaced (widgets.imageSliders, panel, p);
    slider->setThumbImage (thumb);
    // Unlike dragSensitivityFor, this caps the drag range at 128 instead of using 128 as a floor.
    // A 300-pixel-wide slider gets 128, and a 60 x 20 slider gets 60.
    setUpSlider (*slider, p, juce::jmin (128, juce::jmax (p.bounds.getWidth(), p.bounds.getHeight())));

    const auto backgroundName = p.child.getText ("SliderBackground");

    if (backgroundName.isNotEmpty())
    {
        const auto background = image (backgroundName);

        if (background.isValid())
            slider->setBackgroundImage (background);
    }
}

void PluginUI::buildSlider (juce::Component& panel, const LayoutParameter& p)
{
    const auto orientation = p.child.getText ("Orientation");
    const bool vertical = orientation == "Vertical";

    auto* slider = widgets.sliders.add (std::make_unique<juce::Slider>());
    panel.addAndMakeVisible (slider);

    // Orientation "IncDec" gives plus and minus buttons. "Vertical" gives a vertical track.
    // Anything else, including a missing value, gives a horizontal one.
    if (orientation == "IncDec")
        slider->setSliderStyle (juce::Slider::IncDecButtons);
    else
        slider->setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);

    slider->setComponentID (p.id);
    slider->setName (p.label);
    setUpSlider (*slider, p, dragSensitivityFor (p));

    // A continuous slider shows two decimals. Steps that were cleaned to 0 in setUpSlider keep the
    // framework's default display.
    if (p.step == 0.0)
        slider->setNumDecimalPlacesToDisplay (2);

    slider->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    slider->setColour (juce::Slider::trackColourId, juce::Colour (0xFF555555));
    slider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xFF555555));
    slider->setLookAndFeel (&lookAndFeel);

    // A vertical slider takes its whole layout area, shows no text box and has its label above.
    if (vertical)
    {
        slider->setBounds (p.bounds);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        attachLabel (panel, *slider, p, false);
        return;
    }

    // The label's width is taken off the left of the layout area. Bounds x=10, w=200 with
    // LabelWidth 60 put the slider at x=70 with w=140.
    const auto labelWidth = p.child.getInteger ("LabelWidth");
    slider->setBounds (p.bounds.getX() + labelWidth, p.bounds.getY(),
                       p.bounds.getWidth() - labelWidth, p.bounds.getHeight());
    // The value box is 40 pixels wide on the right and as tall as the layout area.
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, p.bounds.getHeight());
    attachLabel (panel, *slider, p, p.child.getText ("ShowLabel") != "Top");
}

void PluginUI::buildCustomSlider (juce::Component& panel, const LayoutParameter& p)
{
    // The custom slider takes its size from the constructor, so only its top-left corner is
    // positioned afterwards.
    auto owned = std::make_unique<OrvCustomSlider> (p.bounds.getWidth(), p.bounds.getHeight(), p.child.getBoolean ("MobileStyle"));
    auto* slider = owned.get();
    widgets.sliders.add (std::move (owned));
    panel.addAndMakeVisible (slider);
    slider->setTopLeftPosition (p.bounds.getPosition());
    slider->setComponentID (p.id);
    slider->setName (p.label);
    setUpSlider (*slider, p, dragSensitivityFor (p));
    slider->setSliderColour (p.child.getColour ("Color"));
    addShadow (*slider, p);
    // A missing LabelPosition counts as "Top", which puts the label above. Any other value puts it
    // on the left.
    attachLabel (panel, *slider, p, p.child.getText ("LabelPosition", "Top") != "Top");
}

void PluginUI::buildCustomKnob (juce::Component& panel, const LayoutParameter& p)
{
    auto owned = std::make_unique<OrvCustomKnob> (p.id);
    auto* knob = owned.get();
    widgets.sliders.add (std::move (owned));
    panel.addAndMakeVisible (knob);
    knob->setBounds (p.bounds);
    knob->setComponentID (p.id);
    knob->setName (p.label);
    setUpSlider (*knob, p, dragSensitivityFor (p));

    const std::pair<const char*, int> colours[] = { { "BackgroundColor", juce::Slider::backgroundColourId },
                                                    { "OutlineColor", juce::Slider::textBoxOutlineColourId },
                                                    { "NotchColor", juce::Slider::thumbColourId } };

    // Only colours the layout actually gives are applied; the others keep the knob's own defaults.
    for (auto& [attribute, colourId] : colours)
        if (p.child.getText (attribute).isNotEmpty())
            knob->setKnobColour (colourId, p.child.getColour (attribute));

    // The optional text box sits below the knob, as wide as the knob and 20 pixels tall.
    if (p.child.getBoolean ("ShowTextBox"))
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, p.bounds.getWidth(), 20);

    const auto innerLabel = p.child.getText ("InnerLabel");

    if (innerLabel.isNotEmpty())
        knob->setInnerLabel (innerLabel);

    attachLabel (panel, *knob, p, p.child.getText ("LabelPosition", "Top") != "Top")
        ->setJustificationType (juce::Justification::centred);
}

void PluginUI::buildCustomComboBox (juce::Component& panel, const LayoutParameter& p)
{
    auto* box = addPlaced (widgets.customComboBoxes, panel, p, p.child.getInteger ("AnimationTime"),
                           p.child.getBoolean ("DrawArrow", true), p.child.getBoolean ("MenuMode"));

    const std::pair<const char*, int> colours[] = { { "BackgroundColor", juce::ComboBox::backgroundColourId },
                                                    { "LabelBackgroundColor", juce::Label::backgroundColourId },
                                                    { "TextColor", juce::ComboBox::textColourId },
                                                    { "OutlineColor", juce::ComboBox::outlineColourId } };

    for (auto& [attribute, colourId] : colours)
        if (p.child.getText (attribute).isNotEmpty())
            box->setColour (colourId, p.child.getColour (attribute));

    box->setItemWidth (p.child.getInteger ("ItemWidth"));
    box->setItemHeight (p.child.getInteger ("ItemHeight"));
    box->setForceOpenBelow (p.child.getBoolean ("ForceOpenBelow"));

    // An unknown or empty FontFace falls back to the default font.
    const auto typeface = LayoutResources::loadTypeface (resourceLookup, p.child.getText ("FontFace"));
    auto font = typeface != nullptr ? juce::Font (typeface) : juce::Font();
    // The font is 4 pixels shorter than the box, but never below 8. A height of 30 gives 26, and a
    // height of 10 gives 8.
    font.setHeight ((float) juce::jmax (8, p.bounds.getHeight() - 4));
    box->setFont (font);

    // The box reports its selected item ID through onChange rather than through comboBoxChanged.
    box->onChange = [this, id = p.id, box] { report (id, (double) box->getSelectedId()); };

    for (auto& item : p.items)
        box->addItem (item.getText ("Text"), item.getInteger ("ID"), true, juce::Colour());

    // The default value picks the first selection through truncatedId, so NaN or a huge value
    // cannot break the cast.
    box->setSelectedId (truncatedId (p.defaultValue));
    addShadow (*box, p);

    // LabelPosition has no default here, so a missing value puts the label on the left.
    // CustomSlider and CustomKnob put it above in that case.
    if (p.label.isNotEmpty())
        attachLabel (panel, *box, p, p.child.getText ("LabelPosition") != "Top");
}

void PluginUI::buildKeyboard (juce::Component& panel, const LayoutParameter& p)
{
    auto* keyboard = widgets.keyboards.add (std::make_unique<MidiKeyboardWithOverlays> (
        keyboardState, juce::KeyboardComponentBase::horizontalKeyboard));
    // Notes played on any keyboard arrive in handleNoteOn and handleNoteOff through this shared
    // state.
    keyboardState.addListener (this);
    panel.addAndMakeVisible (keyboard);
    keyboard->setComponentID (p.id);
    keyboard->setBounds (p.bounds);

    // A layout may give notes outside 0..127 or an end below the start; the keyboard needs an
    // ordered MIDI range, a channel of 1..16 and at least one visible note.
    const auto startNote = juce::jlimit (0, 127, p.child.getInteger ("StartNote"));
    // An end below the start is raised to the start. StartNote 48 with EndNote 20 gives the single
    // note 48, and StartNote -5 becomes 0.
    const auto endNote = juce::jlimit (startNote, 127, p.child.getInteger ("EndNote"));
    const auto channel = juce::jlimit (1, 16, p.child.getInteger ("Channel"));
    // VisibleNotes defaults to 15 and is at least 1, so the key-width division below never divides
    // by zero.
    const auto visibleNotes = juce::jmax (1, p.child.getInteger ("VisibleNotes", 15));
    const auto white = p.child.getColour ("WhiteColor");

    keyboard->setAvailableRange (startNote, endNote);
    keyboard->setScrollButtonsVisible (p.child.getBoolean ("Scroll"));
    keyboard->setColour (juce::MidiKeyboardComponent::whiteNoteColourId, white);
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00FFFFFF));
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, white.darker (0.4f));
    keyboard->setWhiteKeyOverlayColour (white.darker (0.4f).withAlpha (0.75f));
    keyboard->setMidiChannel (channel);
    // Only the keyboard's own channel is displayed. The bit mask for channel 3 is 1 << 2, which is
    // 0b100.
    keyboard->setMidiChannelsToDisplay (1 << (channel - 1));

    // A keyboard without width still needs keys of some width.
    const auto keyWidth = (float) p.bounds.getWidth() / (float) visibleNotes;
    // A 300-pixel keyboard showing 15 notes gets 20-pixel keys. A zero-width keyboard gets 1-pixel
    // keys.
    keyboard->setKeyWidth (keyWidth > 0.0f ? keyWidth : 1.0f);
    // The scroll buttons are half a key wide, but never narrower than one pixel.
    keyboard->setScrollButtonWidth (juce::jmax (1, (int) (keyboard->getKeyWidth() * 0.5f)));
    keyboard->setBlackNoteLengthProportion (0.61f);
    // The keyboard opens scrolled to note 60, whatever start note the layout gives.
    keyboard->setLowestVisibleKey (60);
}

void PluginUI::buildVuMeter (juce::Component& panel, const LayoutParameter& p)
{
    auto* meter = addPlaced (widgets.vuMeters, panel, p);
    meter->setMeterColour (p.child.getColour ("Color"));
    // The Green, Yellow and Red attributes give the three segment counts, in that order.
    meter->setSegments (p.child.getInteger ("Green"), p.child.getInteger ("Yellow"), p.child.getInteger ("Red"));
    meter->setLinearScale (p.child.getBoolean ("LinearScale"));
    meter->setReversed (p.child.getBoolean ("Reversed"));
    meter->setHoldPeak (p.child.getBoolean ("HoldPeak"));
    meter->setHoldTime (p.child.getInteger ("HoldTime"));
    meter->setDbRange ((float) p.child.getInteger ("dbMin"), (float) p.child.getInteger ("dbMax"));
}

void PluginUI::buildRockerSwitch (juce::Component& panel, const LayoutParameter& p)
{
    auto owned = std::make_unique<OrvRockerSwitch> (p.label);
    auto* rocker = owned.get();
    // Kept in the toggle-button list, so setParameterValue switches it like any other toggle
    // button.
    widgets.toggleButtons.add (std::move (owned));
    place (panel, *rocker, p);
    rocker->addKeyListener (&returnKeySwallower);
    rocker->addListener (this);
    // Any positive default starts the switch on. The state is set without notification, so it is
    // not reported.
    rocker->setToggleState (p.defaultValue > 0.0, juce::dontSendNotification);
    rocker->setLabels (p.child.getText ("OffLabel", "OFF"), p.child.getText ("OnLabel", "ON"));
    addShadow (*rocker, p);

    if (p.label.isNotEmpty())
        attachLabel (panel, *rocker, p, p.child.getText ("LabelPosition", "Top") != "Top");
}

void PluginUI::buildComboBox (juce::Component& panel, const LayoutParameter& p)
{
    auto* box = widgets.comboBoxes.add (std::make_unique<juce::ComboBox> (juce::String()));
    panel.addAndMakeVisible (box);
    box->setComponentID (p.id);
    box->setName (p.label);
    box->setBounds (p.bounds);
    // Any Editable text that contains "true" makes the box editable.
    box->setEditableText (p.child.getText ("Editable").contains ("true"));
    box->setLookAndFeel (&lookAndFeel);
    box->addListener (this);

    for (auto& item : p.items)
    {
        const auto text = item.getText ("Text");
        const auto id = item.getInteger ("ID");

        // The framework refuses these too (with an assertion).
        if (text.isNotEmpty() && id != 0)
            box->addItem (text, id);
    }

    // The first selection is made without notification, so building reports nothing.
    box->setSelectedId ((int) p.defaultValue, juce::dontSendNotification);
    attachLabel (panel, *box, p, p.child.getText ("LabelPosition", "Top") != "Top");
}

void PluginUI::buildToggleButton (juce::Component& panel, const LayoutParameter& p)
{
    auto* button = addPlaced (widgets.toggleButtons, panel, p, p.label);
    button->addKeyListener (&returnKeySwallower);
    button->addListener (this);
    button->setToggleState (p.defaultValue > 0.0, juce::dontSendNotification);
}

void PluginUI::buildRadioButton (juce::Component& panel, const LayoutParameter& p)
{
    auto* button = widgets.textButtons.add (std::make_unique<juce::TextButton> (p.label));
    button->addKeyListener (&returnKeySwallower);
    panel.addAndMakeVisible (button);
    button->setRadioGroupId (p.child.getInteger ("GroupID"));
    // Buttons that share a GroupID act as one radio group, and a click turns the clicked one on.
    button->setClickingTogglesState (true);
    button->setComponentID (p.id);
    button->setName (p.label);
    button->setBounds (p.bounds);
    button->addListener (this);
    button->setToggleState (p.defaultValue > 0.0, juce::dontSendNotification);

    const auto edge = p.child.getText ("Edge");

    // "Left..." joins the button to its right-hand neighbour and "Right..." to its left-hand one.
    // Any other value, including none, joins both sides, as for a middle button.
    if (edge.startsWithIgnoreCase ("Left"))
        button->setConnectedEdges (juce::Button::ConnectedOnRight);
    else if (edge.startsWithIgnoreCase ("Right"))
        button->setConnectedEdges (juce::Button::ConnectedOnLeft);
    else
        button->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);

    if (p.child.getText ("OffColor").isNotEmpty())
    {
        const auto colour = p.child.getColour ("OffColor");
        button->setColour (juce::TextButton::buttonColourId, colour);
        // The text colour is derived from the button colour so it stays readable; OnColor below
        // does the same.
        button->setColour (juce::TextButton::textColourOffId, colour.contrasting());
    }

    if (p.child.getText ("OnColor").isNotEmpty())
    {
        const auto colour = p.child.getColour ("OnColor");
        button->setColour (juce::TextButton::buttonOnColourId, colour);
        button->setColour (juce::TextButton::textColourOnId, colour.contrasting());
    }
}

void PluginUI::buildTextButton (juce::Component& panel, const LayoutParameter& p)
{
    auto* button = addPlaced (widgets.textButtons, panel, p, p.label);
    button->addKeyListener (&returnKeySwallower);
    button->addListener (this);
    // The button colour is always taken from Color, even when the attribute is missing.
    button->setColour (juce::TextButton::buttonColourId, p.child.getColour ("Color"));
    addShadow (*button, p);
}

void PluginUI::buildLabel (juce::Component& panel, const LayoutParameter& p)
{
    // A label without an ID is named after the number of labels already in the registry, attached
    // labels included. After two attached labels it becomes "_unnamed_label_2".
    const auto id = p.id.isNotEmpty() ? p.id : "_unnamed_label_" + juce::String (widgets.labels.size());

    std::unique_ptr<juce::Label> label;

    if (p.child.getBoolean ("Mouse"))
    {
        auto clickable = std::make_unique<ClickableLabel> (id, p.text);
        // A clickable label reports 0.0 under its ID on each mouse release.
        clickable->onClick = [this, id] (const juce::MouseEvent&) { report (id, 0.0); };
        label = std::move (clickable);
    }
    else
    {
        label = std::make_unique<juce::Label> (id, p.text);
        // A plain label lets clicks through to the widgets below it.
        label->setInterceptsMouseClicks (false, false);
    }

    label->setComponentID (id);
    auto* added = widgets.labels.add (std::move (label));
    panel.addAndMakeVisible (added);
    added->setBounds (p.bounds);

    // An embedded face keeps its glyphs in any style: the framework would look a bold or italic
    // variant up by name among the installed faces and draw another one.
    const auto typeface = LayoutResources::loadTypeface (resourceLookup, p.child.getText ("FontFace"));
    const auto style = p.child.getText ("Style");
    // The font height is the label height minus 4, never below 8, with Bold and Italic taken from
    // the Style text.
    added->setFont (StyledTypeface::makeFont (typeface, (float) juce::jmax (8, p.bounds.getHeight() - 4),
                                              style.contains ("Bold"), style.contains ("Italic")));
    added->setColour (juce::Label::textColourId, p.child.getColour ("Color"));

    // Any Justify text that contains "Centered" centres the text. Otherwise the label keeps its
    // default justification.
    if (p.child.getText ("Justify").contains ("Centered"))
        added->setJustificationType (juce::Justification::centred);
}

void PluginUI::buildPadXY (juce::Component& panel, const LayoutParameter& p)
{
    const auto handle = image (p.child.getText ("KnobImage"));

    if (! handle.isValid())
        return;

    // Only the handle image has to be valid. The background image goes to the pad whether it
    // loaded or not.
    auto* pad = addPlaced (widgets.pads, panel, p, image (p.child.getText ("BackgroundImage")), handle,
                           p.child.getInteger ("MarginX"), p.child.getInteger ("MarginY"));
    // The pad drives two parameters of its own, named by ParameterID_X and ParameterID_Y, and not
    // the pad's own ID.
    pad->onValueChanged = [this, idX = p.child.getText ("ParameterID_X"), idY = p.child.getText ("ParameterID_Y")] (float x, float y)
    {
        report (idX, x);
        report (idY, y);
    };
    // The handle starts in the middle of the pad.
    pad->setValues (0.5f, 0.5f);
}

void PluginUI::buildNeedleVuMeter (juce::Component& panel, const LayoutParameter& p)
{
    const auto needle = image (p.child.getText ("NeedleImage"));

    if (! needle.isValid())
        return;

    auto* meter = addPlaced (widgets.needleMeters, panel, p, image (p.child.getText ("BackgroundImage")), needle,
                             p.child.getInteger ("Frames"));
    // The needle starts at rest, at level 0.
    meter->setLevel (0.0f);
}

void PluginUI::buildImgSlideSelector (juce::Component& panel, const LayoutParameter& p)
{
    const auto strip = image (p.child.getText ("SlideImage"));

    if (! strip.isValid())
        return;

    auto* selector = addPlaced (widgets.slideSelectors, panel, p, strip, p.child.getInteger ("Frames"));

    // Reports the current frame as a proportion of the last frame. Five frames at index 2 give 2 /
    // 4 = 0.5.
    selector->onIndexChanged = [this, id = p.id, selector] (int)
    {
        // A one-frame selector has nowhere to go and reports 0.
        const auto lastFrame = selector->getNumFrames() - 1;
        report (id, lastFrame > 0 ? (double) selector->getCurrentIndex() / (double) lastFrame : 0.0);
    };

    // With Mouse set to false the selector ignores clicks and only moves through
    // setParameterValue.
    if (! p.child.getBoolean ("Mouse", true))
        selector->setInterceptsMouseClicks (false, false);

    if (p.child.getBoolean ("ShowArrows"))
        selector->setArrowsVisible (p.child.getColour ("ArrowColor"));
}

void PluginUI::buildTableList (juce::Component& panel, const LayoutParameter& p)
{
    auto* table = widgets.tables.add (std::make_unique<OrvTableList>());
    table->setComponentID (p.id);
    panel.addAndMakeVisible (table);
    table->setBounds (p.bounds);

    const auto selection = p.child.getText ("AllowSelection");

    table->setHeaderHeight (p.child.getInteger ("HeaderHeight"));
    table->setRowHeight (p.child.getInteger ("RowHeight"));
    // The selection mode is 1 for "Single", 2 for "Multi" and 0 for anything else.
    table->setSelectionMode (selection == "Single" ? 1 : selection == "Multi" ? 2 : 0);
    table->setMobileStyle (p.child.getBoolean ("MobileStyle"));
    // The background is black when no BackgroundColor is given.
    table->getTable().setColour (juce::ListBox::backgroundColourId,
                                 p.child.getColour ("BackgroundColor", juce::Colour (0xFF000000)));
    table->setReadOnly (p.child.getBoolean ("ReadOnly"));

    for (auto& column : p.columns)
        table->addColumn (column.getText ("Title"), column.getInteger ("Width"),
                          column.getBoolean ("Sortable"), column.getText ("ToolTip"));
}

void PluginUI::buildTextField (juce::Component& panel, const LayoutParameter& p)
{
    // The field takes its size from the constructor, so only its top-left corner is positioned
    // afterwards.
    auto* field = widgets.textFields.add (std::make_unique<TextFieldWithLabel> (p.id, p.label, juce::String(),
                                                                                p.child.getInteger ("LabelWidth"),
                                                                                p.bounds.getWidth(), p.bounds.getHeight()));
    panel.addAndMakeVisible (field);
    field->setComponentID (p.id);
    field->setTopLeftPosition (p.bounds.getPosition());
}

void PluginUI::buildTextEditor (juce::Component& panel, const LayoutParameter& p)
{
    const bool readOnly = p.child.getBoolean ("ReadOnly");

    // A password character of 0 shows the typed text as it is.
    auto* editor = widgets.textEditors.add (std::make_unique<juce::TextEditor> (p.id, (juce::juce_wchar) 0));
    panel.addAndMakeVisible (editor);
    editor->setComponentID (p.id);
    editor->setBounds (p.bounds);
    editor->setColour (juce::TextEditor::backgroundColourId, p.child.getColour ("Color"));
    editor->setMultiLine (true, true);
    // Return starts a new line only in an editable editor.
    editor->setReturnKeyStartsNewLine (! readOnly);
    editor->setReadOnly (readOnly);
}

void PluginUI::buildImgAnimation (juce::Component& panel, const LayoutParameter& p)
{
    const auto strip = image (p.child.getText ("AnimationImage"));

    if (! strip.isValid())
        return;

    auto* animation = addPlaced (widgets.animations, panel, p, strip, p.child.getInteger ("Frames"));
    animation->setValue (0.0f);
}

void PluginUI::buildSlideMenu (juce::Component& panel, const LayoutParameter& p)
{
    // The menu is sized from the panel's current size. Its bounds then cover the whole editor from
    // the top-left corner, while the layout bounds set the size of the menu's own panel.
    auto* menu = widgets.slideMenus.add (std::make_unique<OrvSlideMenu> (panel.getWidth(), panel.getHeight(), p.label));
    panel.addAndMakeVisible (menu);
    menu->setComponentID (p.id);
    menu->setName (p.label);
    menu->setBounds (0, 0, getWidth(), getHeight());
    menu->setMenuColour (p.child.getColour ("Color"));
    // Items default to 30 pixels high with no spacing, and the animation defaults to 250 ms.
    menu->setItemMetrics (p.child.getInteger ("ItemHeight", 30), p.child.getInteger ("ItemSpacing", 0));
    menu->setAnimationTime (p.child.getInteger ("AnimationTime", 250));
    menu->setPanelSize (p.bounds.getWidth(), p.bounds.getHeight());

    for (auto& item : p.items)
        menu->addItem (item.getText ("Text"), item.getInteger ("ID"), item.getText ("Shortcut"));
}

//==============================================================================
juce::Component* findChildComponentById (juce::Component* root, const juce::String& id,
                                         juce::Component* start, int index)
{
    // The search starts at start if it is given and at root otherwise. When both are null it
    // returns nullptr at once.
    auto* current = start != nullptr ? start : root;

    while (current != nullptr)
    {
        // Only the direct children of the current component are compared with the ID.
        for (auto* child : current->getChildren())
            if (child->getComponentID() == id)
                return child;

        // When nothing matches, the search moves down into the child at position index and moves
        // index on by one. It stops when the current component has too few children.
        if (index >= current->getNumChildComponents())
            return nullptr;

        current = current->getChildComponent (index);
        ++index;
    }

    return nullptr;
}

juce::Component* findTabContentByName (juce::TabbedComponent& tabs, const juce::String& name)
{
    // The first tab with exactly this name is used. When no tab has that name the result is
    // nullptr.
    const auto index = tabs.getTabNames().indexOf (name);
    return index >= 0 ? tabs.getTabContentComponent (index) : nullptr;
}
