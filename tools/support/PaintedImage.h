#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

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

/** Whether two colours agree to within a tolerance in each of alpha, red, green and blue: anti-aliased and
    premultiplied pixels round by a step or two. */
inline bool coloursMatch (juce::Colour a, juce::Colour b, int tolerance)
{
    const auto close = [tolerance] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= tolerance; };
    return close (a.getAlpha(), b.getAlpha()) && close (a.getRed(), b.getRed())
        && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue());
}

} // namespace KestrelonTest
