#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/fonts/FallbackLookAndFeel.h"
#include "ui/layout/LayoutResources.h"
#include "ui/editors/TextFieldWithLabel.h"
#include "ui/widgets/OrvTableList.h"
#include "ui/widgets/ImgAnimation.h"
#include "ui/widgets/ImgRotaryKnob.h"
#include "ui/widgets/ImgToggleButton.h"
#include "ui/widgets/ImgVerticalSlider.h"
#include "ui/widgets/MidiKeyboardWithOverlays.h"
#include "ui/widgets/NeedleVuMeter.h"
#include "ui/widgets/OrvCustomComboBox.h"
#include "ui/widgets/OrvCustomKnob.h"
#include "ui/widgets/OrvCustomSlider.h"
#include "ui/widgets/OrvImageSlideSelector.h"
#include "ui/widgets/OrvPadXY.h"
#include "ui/widgets/OrvRockerSwitch.h"
#include "ui/widgets/OrvSlideMenu.h"
#include "ui/widgets/OrvVuMeter2.h"
#include "ui/widgets/SingleFrameImgButton.h"

#include <functional>

struct LayoutDocument;
struct LayoutPanel;
struct LayoutParameter;

/** Builds a window's widgets from a layout document (an XML text), owns them, and reports every
    user change of a widget through one function object, the parameter callback:
    (product code, component ID, value). Values set by program code (setParameterValue) and the
    initial values of the build are never reported. Everything runs on the message thread.
*/
class PluginUI : public juce::Component,
                 public juce::Slider::Listener,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public juce::MidiKeyboardState::Listener
{
public:
    using TabChangedCallback = std::function<void (int tabIndex)>;
    using ParameterCallback = std::function<void (const juce::String& productCode, const juce::String& parameterId, double value)>;
    using MidiMessageCallback = std::function<void (const juce::MidiMessage&)>;

    /** Tabs, look-and-feel colours and tooltip window; nothing built yet. */
    PluginUI();
    ~PluginUI() override;

    /** Called with the new tab index when the visible panel changes. */
    TabChangedCallback tabChangedCallback;

    /** Every widget change leaves the toolkit here; unset means the change is dropped. */
    ParameterCallback parameterCallback;

    /** Notes played on an on-screen keyboard of this layout. */
    MidiMessageCallback midiMessageCallback;

    /** Builds everything the document describes. Call once, with this component already a
        visible child of its owner (the tabs are laid out only while it is visible). A text that
        is not a layout builds nothing; unknown types and widgets whose required image is
        missing are skipped silently.
    */
    void buildFromXml (const juce::String& layoutText);

    /** Where the builder finds the files a document names (images, fonts, HTML); the embedded
        resources unless replaced before the build.
    */
    void setResourceLookup (LayoutResources::Lookup lookup);

    const juce::String& getProductCode() const noexcept { return productCode; }
    const juce::String& getProductName() const noexcept { return productName; }

    /** Gives the value to every widget whose component ID equals id exactly, in the order
        image buttons, toggle buttons, text buttons, image knobs, image sliders, sliders, combo
        boxes, custom combo boxes, needle meters, slide selectors, animations, VU meters.
        Nothing is reported.
    */
    void setParameterValue (const juce::String& id, double value);

    /** The first label (widgets of type Label and attached labels) whose component ID equals
        id exactly, or nullptr.
    */
    juce::Label* findLabelById (const juce::String& id) const;

    //==============================================================================
    /** The tabs; tells its function object of every change of the visible tab. */
    class OrvTabbedComponent : public juce::TabbedComponent
    {
    public:
        OrvTabbedComponent();
        ~OrvTabbedComponent() override;

        std::function<void (int tabIndex, const juce::String& tabName)> onTabChanged;

        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvTabbedComponent)
    };

    /** A label that reports mouse releases (pointing-hand cursor). */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& name, const juce::String& text);
        ~ClickableLabel() override;

        std::function<void (const juce::MouseEvent&)> onClick;

        void mouseUp (const juce::MouseEvent& event) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    /** Every component the builder creates, in lists emptied from the last to the first. */
    struct WidgetRegistry
    {
        juce::OwnedArray<juce::Component> panels;
        juce::OwnedArray<juce::GroupComponent> groups;
        juce::OwnedArray<ImgRotaryKnob> imageKnobs;
        juce::OwnedArray<ImgToggleButton> imageButtons;
        juce::OwnedArray<SingleFrameImgButton> singleImageButtons;
        juce::OwnedArray<ImgVerticalSlider> imageSliders;
        juce::OwnedArray<juce::Slider> sliders;
        juce::OwnedArray<juce::ComboBox> comboBoxes;
        juce::OwnedArray<OrvCustomComboBox> customComboBoxes;
        juce::OwnedArray<juce::ToggleButton> toggleButtons;
        juce::OwnedArray<juce::TextButton> textButtons;
        juce::OwnedArray<juce::Label> labels;
        juce::OwnedArray<juce::ImageComponent> backgroundImages;
        juce::OwnedArray<OrvPadXY> pads;
        juce::OwnedArray<NeedleVuMeter> needleMeters;
        juce::OwnedArray<juce::Component> htmlViews;
        juce::OwnedArray<OrvTableList> tables;
        juce::OwnedArray<OrvImageSlideSelector> slideSelectors;
        juce::OwnedArray<TextFieldWithLabel> textFields;
        juce::OwnedArray<juce::TextEditor> textEditors;
        juce::OwnedArray<MidiKeyboardWithOverlays> keyboards;
        juce::OwnedArray<OrvVuMeter2> vuMeters;
        juce::OwnedArray<ImgAnimation> animations;
        juce::OwnedArray<OrvSlideMenu> slideMenus;
        juce::OwnedArray<juce::DropShadower> dropShadowers;

        /** Deletes everything, from the last list to the first, each from its end. */
        void clear();
    };

    OrvTabbedComponent& getTabs() noexcept { return *tabs; }
    const WidgetRegistry& getWidgets() const noexcept { return widgets; }
    juce::LookAndFeel_V4& getLayoutLookAndFeel() noexcept { return lookAndFeel; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber, float velocity) override;

private:
    void report (const juce::String& parameterId, double value);
    void buildPanel (const LayoutPanel& panel);
    void buildParameter (juce::Component& panel, const LayoutParameter& p);
    void place (juce::Component& panel, juce::Component& widget, const LayoutParameter& p);

    /** Creates a widget, appends it to its list and places it. */
    template <typename Widget, typename... Args>
    Widget* addPlaced (juce::OwnedArray<Widget>& list, juce::Component& panel, const LayoutParameter& p, Args&&... args)
    {
        auto* widget = list.add (std::make_unique<Widget> (std::forward<Args> (args)...));
        place (panel, *widget, p);
        return widget;
    }
    void setUpSlider (juce::Slider& slider, const LayoutParameter& p, int dragSensitivity);
    void addShadow (juce::Component& widget, const LayoutParameter& p);
    juce::Label* attachLabel (juce::Component& panel, juce::Component& widget, const LayoutParameter& p, bool onLeft);
    juce::Image image (const juce::String& fileName) const;

    void buildGroup (juce::Component& panel, const LayoutParameter& p);
    void buildImgKnob (juce::Component& panel, const LayoutParameter& p);
    void buildImgButton (juce::Component& panel, const LayoutParameter& p);
    void buildSingleImgButton (juce::Component& panel, const LayoutParameter& p);
    void buildImgSlider (juce::Component& panel, const LayoutParameter& p);
    void buildSlider (juce::Component& panel, const LayoutParameter& p);
    void buildCustomSlider (juce::Component& panel, const LayoutParameter& p);
    void buildCustomKnob (juce::Component& panel, const LayoutParameter& p);
    void buildCustomComboBox (juce::Component& panel, const LayoutParameter& p);
    void buildKeyboard (juce::Component& panel, const LayoutParameter& p);
    void buildVuMeter (juce::Component& panel, const LayoutParameter& p);
    void buildRockerSwitch (juce::Component& panel, const LayoutParameter& p);
    void buildComboBox (juce::Component& panel, const LayoutParameter& p);
    void buildToggleButton (juce::Component& panel, const LayoutParameter& p);
    void buildRadioButton (juce::Component& panel, const LayoutParameter& p);
    void buildTextButton (juce::Component& panel, const LayoutParameter& p);
    void buildLabel (juce::Component& panel, const LayoutParameter& p);
    void buildPadXY (juce::Component& panel, const LayoutParameter& p);
    void buildNeedleVuMeter (juce::Component& panel, const LayoutParameter& p);
    void buildImgSlideSelector (juce::Component& panel, const LayoutParameter& p);
    void buildTableList (juce::Component& panel, const LayoutParameter& p);
    void buildHtmlView (juce::Component& panel, const LayoutParameter& p);
    void buildTextField (juce::Component& panel, const LayoutParameter& p);
    void buildTextEditor (juce::Component& panel, const LayoutParameter& p);
    void buildImgAnimation (juce::Component& panel, const LayoutParameter& p);
    void buildSlideMenu (juce::Component& panel, const LayoutParameter& p);

    juce::String productCode;
    juce::String productName;
    std::unique_ptr<OrvTabbedComponent> tabs;
    FallbackLookAndFeel lookAndFeel;
    juce::MidiKeyboardState keyboardState;

    /** On every layout button: a clicked framework button keeps the keyboard focus and would
        click again on Return, a key that is no command of any window (ADD or DELETE repeated,
        a transport button flipped). Return is taken here and does nothing; other keys go on to
        the window as before. Declared before the widgets, which hold it.
    */
    struct ReturnKeySwallower : public juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            return key.isKeyCode (juce::KeyPress::returnKey);
        }
    };

    ReturnKeySwallower returnKeySwallower;
    WidgetRegistry widgets;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    LayoutResources::Lookup resourceLookup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginUI)
};

/** Looks for a direct child with the component ID along one path: start (or root when start is
    null), then its child number index, then that one's child number index + 1, and so on.
    Returns nullptr when the path ends. With (a PluginUI, id, nullptr, 0) it searches the panel
    on show.
*/
juce::Component* findChildComponentById (juce::Component* root, const juce::String& id,
                                         juce::Component* start, int index);

/** The content of the first tab whose name equals name exactly, or nullptr. */
juce::Component* findTabContentByName (juce::TabbedComponent& tabs, const juce::String& name);
