/*
 * Checks how TextFieldWithLabel lays itself out and how it forwards its editor's events. The first
 * test builds fields of several sizes and compares bounds, names, fonts and colours. The second
 * places a field in a desktop window beside another editor, types and moves the focus, and expects
 * each editor event to reach the matching owner function once and in order. After those functions
 * are cleared, it expects no calls at all.
 */
#include <gtest/gtest.h>

#include "tests/support/DesktopInput.h"
#include "tests/support/TestEnvironment.h"
#include "ui/editors/TextFieldWithLabel.h"

#include <vector>

using namespace velmora::test;

class TextFieldWithLabelTest : public GuiTest {};

TEST_F (TextFieldWithLabelTest, IsSizedFromLabelAndEditorWidthsWithAFontFromTheHeight)
{
    struct SizeCase { int labelWidth, width, height; float font; };
    // Font height follows field height: heights 10, 4 and 14 all give 8, while 32 gives 26. A
    // label width of 0 leaves the label with no width and starts the editor at x 0.
    const SizeCase cases[] = { { 100, 200, 10, 8.0f }, { 120, 360, 32, 26.0f }, { 0, 50, 4, 8.0f }, { 80, 80, 14, 8.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        TextFieldWithLabel field ("ProjectName", "Name", "Show", c.labelWidth, c.width, c.height);

        // The field spans label plus editor, so the first case is 100 + 200 = 300 wide.
        EXPECT_EQ (field.getBounds(), juce::Rectangle<int> (0, 0, c.labelWidth + c.width, c.height));
        EXPECT_EQ (field.getComponentID(), "ProjectName");
        // Child names derive from the component ID, with lbl_ and txe_ prefixes.
        EXPECT_EQ (field.label->getName(), "lbl_ProjectName");
        EXPECT_EQ (field.label->getText(), "Name");
        EXPECT_EQ (field.label->getBounds(), juce::Rectangle<int> (0, 0, c.labelWidth, c.height));
        EXPECT_FLOAT_EQ (field.label->getFont().getHeight(), c.font);
        EXPECT_EQ (field.editor->getName(), "txe_ProjectName");
        EXPECT_EQ (field.editor->getBounds(), juce::Rectangle<int> (c.labelWidth, 0, c.width, c.height));
        EXPECT_FLOAT_EQ (field.editor->getFont().getHeight(), c.font);
        EXPECT_EQ (field.editor->getText(), "Show");
        EXPECT_FALSE (field.editor->isMultiLine());
        EXPECT_EQ (field.editor->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF000000));
        EXPECT_EQ (field.editor->findColour (juce::TextEditor::outlineColourId), juce::Colour (0xFFADD8E6));
        EXPECT_EQ (field.editor->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xFFFFFFFF));
    }
}

TEST_F (TextFieldWithLabelTest, ForwardsTheEditorsEventsToTheOwner)
{
    juce::Component host;
    host.setSize (600, 100);
    TextFieldWithLabel field ("UserName", "User", {}, 120, 360, 32);
    // A second editor gives the focus somewhere to go, which is what makes the field report losing
    // it.
    juce::TextEditor other;
    host.addAndMakeVisible (field);
    host.addAndMakeVisible (other);
    field.setTopLeftPosition (10, 10);
    other.setBounds (10, 60, 100, 30);

    std::vector<juce::String> events;
    field.onTextChange = [&] (const juce::String& text) { events.push_back ("text " + text); };
    field.onReturnKey = [&] { events.push_back ("return"); };
    field.onEscapeKey = [&] { events.push_back ("escape"); };
    field.onFocusLost = [&] { events.push_back ("focus lost"); };

    DesktopWindow window (host);
    // Each key is waited for before the next is pressed, so events grows one entry at a time and
    // the order check below means something.
    ASSERT_TRUE (window.focus (*field.editor));

    pressKey (juce::KeyPress ('o', {}, 'o'));
    ASSERT_TRUE (runUntil ([&] { return events.size() == 1; }));
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runUntil ([&] { return events.size() == 2; }));
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runUntil ([&] { return events.size() == 3; }));
    ASSERT_TRUE (window.focus (other));
    ASSERT_TRUE (runUntil ([&] { return events.size() == 4; }));

    EXPECT_EQ (events, (std::vector<juce::String> { "text o", "return", "escape", "focus lost" }));

    // Without the owner's functions nothing is called and nothing breaks.
    field.onTextChange = nullptr;
    field.onReturnKey = nullptr;
    // Focusing the field's editor again fires no owner function, so the count stays at 4.
    ASSERT_TRUE (window.focus (*field.editor));
    pressKey (juce::KeyPress ('k', {}, 'k'));
    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    pumpFor (100);   // time for calls, which must not come
    // 'k' is appended after the earlier 'o', and Return adds no line to the single-line editor.
    EXPECT_EQ (field.editor->getText(), "ok");
    EXPECT_EQ (events.size(), 4u);
}
