#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestrelonTest
{

/** What a component's own paint() draws, on a transparent software image of its size; its children are not drawn. */
inline juce::Image paintedImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paint (g);
    return image;
}

} // namespace KestrelonTest
