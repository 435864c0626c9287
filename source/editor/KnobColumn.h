#pragma once

#include "BandStripComponent.h"

#include <array>
#include <functional>

namespace Kestrelon
{

/** A knob of the body section or the global controls, with its name label, its value label, the name shown
    and the help text sent while it is hovered. */
struct KnobColumn
{
    ModifierAwareSlider& knob;
    juce::Label& nameLabel;
    EditableValueLabel& valueLabel;
    const char* name;
    const char* helpText;
};

/** What the two bottom panels do alike with their three knob columns, shown left to right. */
namespace KnobColumns
{
    using Columns = std::array<KnobColumn, 3>;

    /** Styles the knob, names the name label, colours the value label, and adds the three as visible children. */
    void addToPanel (juce::Component& panel, const KnobColumn&);

    /** Three equal columns after a 16-pixel margin, below the 32-pixel title row: the knob on the left,
        the name and value labels beside it, centred on the knob. */
    void layOut (const Columns&, int width, int height);

    /** Brightens the value of the hovered knob and sends its help text with the drag hint; anything else is ignored. */
    void showHover (const Columns&, const juce::Component* hovered, const std::function<void (const juce::String&)>& onHelpText);

    /** Returns every value label to the accent colour. */
    void clearHover (const Columns&);

    /** Updates the value label of the knob that changed. */
    void followKnob (const Columns&, const juce::Slider* changed);
} // namespace KnobColumns

} // namespace Kestrelon
