/*
 * Turns a layout XML text into plain data. parse checks the root, copies the Product's code, name
 * and size, then walks MainWindow's Panel children and each panel's Parameter children, leaving
 * out parameters that their Restriction hides on the given platform text. LayoutAttributes copies
 * an element's attributes into a map, so each value is looked up by exact name and converted by
 * LayoutValues, and the caller's default applies only when the name is absent. Panel, Parameter,
 * Item and Column tags must match exactly, while Product, MainWindow, Restriction and a
 * parameter's type child are matched ignoring case.
 */
#include "ui/layout/LayoutDocument.h"

#include "ui/layout/LayoutValues.h"

namespace
{
    // The framework's tag helpers ignore case everywhere; some of our tags must match exactly.
    bool tagIs (const juce::XmlElement& element, const char* tag)
    {
        // Plain string equality, so a "panel" or "PARAMETER" element is not treated as the tag and
        // is skipped by callers.
        return element.getTagName() == tag;
    }

    const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
    {
        // Only the first matching child counts; later children with the same tag, in any case, are
        // ignored.
        for (auto* child = parent.getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;

        return nullptr;
    }

    std::vector<LayoutAttributes> childrenTagged (const juce::XmlElement* parent, const char* tag)
    {
        std::vector<LayoutAttributes> result;

        // A null parent gives an empty list rather than failing.
        if (parent != nullptr)
            for (auto* child = parent->getFirstChildElement(); child != nullptr; child = child->getNextElement())
                if (tagIs (*child, tag))
                    result.emplace_back (*child);

        return result;
    }

    bool isHiddenOnPlatform (const juce::XmlElement& parameter, const juce::String& platformText)
    {
        // Only the first Restriction child is consulted; a parameter with none is always shown.
        if (auto* restriction = firstChildIgnoringCase (parameter, "Restriction"))
            return LayoutValues::isHidden (restriction->getStringAttribute ("ShowIf"),
                                           restriction->getStringAttribute ("HideIf"),
                                           platformText);
        return false;
    }

    LayoutParameter readParameter (const juce::XmlElement& element)
    {
        const LayoutAttributes attributes (element);

        LayoutParameter p;
        p.id = attributes.getText ("ID");
        p.label = attributes.getText ("Label");
        p.labelColour = attributes.getColour ("LabelColor", juce::Colour (0xFFFFFFFF));
        p.labelSize = (float) attributes.getDecimal ("LabelSize", 15.0);
        p.type = attributes.getText ("Type");
        p.bounds = { attributes.getInteger ("PosX"), attributes.getInteger ("PosY"),
                     attributes.getInteger ("Width"), attributes.getInteger ("Height") };
        p.minimum = attributes.getDecimal ("Min");
        p.maximum = attributes.getDecimal ("Max");
        p.step = attributes.getDecimal ("Step");
        p.defaultValue = attributes.getDecimal ("Default");
        p.shadow = attributes.getText ("Shadow");

        if (p.type.isNotEmpty())
        {
            // The type child is found by the type's own name, so Type="Slider" picks up a <slider>
            // or <Slider> child; an empty type skips the lookup and leaves child, items and
            // columns empty.
            if (auto* child = firstChildIgnoringCase (element, p.type))
            {
                p.child = LayoutAttributes (*child);
                p.items = childrenTagged (child, "Item");
                p.columns = childrenTagged (child, "Column");
            }
        }

        // getAllSubText gathers text from every nested element too, including the type child and
        // Restriction, not just the Parameter's direct text.
        p.text = element.getAllSubText().trim().removeCharacters ("\t");
        return p;
    }
}

//==============================================================================
LayoutAttributes::LayoutAttributes (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        values.emplace (element.getAttributeName (i), element.getAttributeValue (i));
}

bool LayoutAttributes::has (const juce::String& name) const
{
    return values.find (name) != values.end();
}

juce::String LayoutAttributes::getText (const juce::String& name, const juce::String& absent) const
{
    const auto found = values.find (name);
    return found != values.end() ? found->second : absent;
}

int LayoutAttributes::getInteger (const juce::String& name, int absent) const
{
    // A present but empty attribute still goes through toInteger, so the result follows that rule,
    // not the absent default; the other typed getters behave the same way.
    return has (name) ? LayoutValues::toInteger (getText (name)) : absent;
}

double LayoutAttributes::getDecimal (const juce::String& name, double absent) const
{
    return has (name) ? LayoutValues::toDecimal (getText (name)) : absent;
}

bool LayoutAttributes::getBoolean (const juce::String& name, bool absent) const
{
    return has (name) ? LayoutValues::toBoolean (getText (name)) : absent;
}

juce::Colour LayoutAttributes::getColour (const juce::String& name, juce::Colour absent) const
{
    return has (name) ? LayoutValues::toColour (getText (name)) : absent;
}

void LayoutAttributes::set (const juce::String& name, const juce::String& value)
{
    // Overwrites an existing value, whereas the constructor's emplace keeps the first value stored
    // for a name.
    values[name] = value;
}

//==============================================================================
std::optional<LayoutDocument> LayoutDocument::parse (const juce::String& text, const juce::String& platformText)
{
    const auto root = juce::XmlDocument::parse (text);

    // Malformed XML and a root other than Product both give no document.
    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("Product"))
        return std::nullopt;

    const LayoutAttributes product (*root);

    LayoutDocument document;
    document.productCode = product.getText ("Code");
    document.productName = product.getText ("Name");
    document.width = product.getInteger ("Width");
    document.height = product.getInteger ("Height");

    auto* mainWindow = firstChildIgnoringCase (*root, "MainWindow");
    document.hasMainWindow = mainWindow != nullptr;

    // Without a MainWindow the product attributes are still returned, with no panels and
    // hasMainWindow false.
    if (mainWindow == nullptr)
        return document;

    for (auto* panelElement = mainWindow->getFirstChildElement(); panelElement != nullptr;
         panelElement = panelElement->getNextElement())
    {
        if (! tagIs (*panelElement, "Panel"))
            continue;

        const LayoutAttributes attributes (*panelElement);

        LayoutPanel panel;
        panel.id = attributes.getText ("ID");
        panel.name = attributes.getText ("Name");
        // An absent Color gives a default-constructed Colour.
        panel.colour = attributes.getColour ("Color");
        panel.background = attributes.getText ("Background");
        panel.specialFunction = attributes.getText ("SpecialFunction");

        // Restricted parameters are dropped here, so panel.parameters keeps only the visible ones,
        // in document order.
        for (auto* element = panelElement->getFirstChildElement(); element != nullptr; element = element->getNextElement())
            if (tagIs (*element, "Parameter") && ! isHiddenOnPlatform (*element, platformText))
                panel.parameters.push_back (readParameter (*element));

        document.panels.push_back (std::move (panel));
    }

    return document;
}
