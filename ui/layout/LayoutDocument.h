#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>
#include <vector>

/** The attributes of one element of a layout document, by exact (case-sensitive) name, read
    through the value rules of LayoutValues. An absent attribute gives the caller's default;
    a present one, even empty, is read by its rule.
*/
class LayoutAttributes
{
public:
    LayoutAttributes() = default;
    explicit LayoutAttributes (const juce::XmlElement& element);

    bool has (const juce::String& name) const;
    juce::String getText (const juce::String& name, const juce::String& absent = {}) const;
    int getInteger (const juce::String& name, int absent = 0) const;
    double getDecimal (const juce::String& name, double absent = 0.0) const;
    bool getBoolean (const juce::String& name, bool absent = false) const;
    juce::Colour getColour (const juce::String& name, juce::Colour absent = {}) const;

    void set (const juce::String& name, const juce::String& value);

private:
    std::map<juce::String, juce::String> values;
};

/** One widget of a layout document: the Parameter's common attributes, its type child (the
    child element named like the type, matched ignoring case) with its Item and Column
    children, and the text nested in the Parameter (labels take it).
*/
struct LayoutParameter
{
    juce::String id, label, type;
    juce::Colour labelColour;
    float labelSize = 15.0f;
    juce::Rectangle<int> bounds;
    double minimum = 0.0, maximum = 0.0, step = 0.0, defaultValue = 0.0;
    juce::String shadow;

    /** The type child's attributes; all absent when the document gives no type child. */
    LayoutAttributes child;
    std::vector<LayoutAttributes> items;    // the type child's Item children, in order
    std::vector<LayoutAttributes> columns;  // the type child's Column children, in order

    /** All text nested in the Parameter, joined, trimmed, with every tab removed. */
    juce::String text;
};

/** One tab of a layout: a Panel and the widgets that the platform's Restriction lets through. */
struct LayoutPanel
{
    juce::String id, name, background, specialFunction;
    juce::Colour colour;
    std::vector<LayoutParameter> parameters;
};

/** A layout document read into plain data; nothing here draws. */
struct LayoutDocument
{
    juce::String productCode, productName;
    int width = 0, height = 0;
    bool hasMainWindow = false;
    std::vector<LayoutPanel> panels;

    /** Reads a layout text. Returns nothing when the text is not well-formed XML or its root is
        not Product (ignoring case). Panel, Parameter, Item and Column tags must match exactly;
        MainWindow, Restriction and type child tags ignore case. Parameters hidden by their
        Restriction on the given platform text are left out.
    */
    static std::optional<LayoutDocument> parse (const juce::String& text, const juce::String& platformText);
};
