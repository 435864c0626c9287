#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KestrelonTest
{

/** A mouse event on a component, in its own coordinates, as the framework would deliver it. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys mods = {}, juce::Point<float> downPosition = {},
                                      int numberOfClicks = 1, bool wasDragged = false)
{
    const auto now = juce::Time::getCurrentTime();

    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             numberOfClicks,
             wasDragged };
}

/** An event with no button held whose press position is where it happens: a move, a hover or a plain click. */
inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    const juce::Point<float> position (x, y);
    return mouseEventAt (component, position, {}, position);
}

inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position)
{
    return mouseAt (component, (float) position.x, (float) position.y);
}

/** Presses, drags and releases the left button on a component by calling its handlers, as one
    gesture; drags are vertical, by pixel offsets from the press (negative is up). */
class VerticalDrag
{
public:
    VerticalDrag (juce::Component& target, juce::ModifierKeys pressModifiers = {}, juce::Point<float> start = { 30.0f, 100.0f })
        : component (target), downPosition (start), currentY (start.y)
    {
        component.mouseDown (mouseEventAt (component, downPosition, withLeftButton (pressModifiers), downPosition));
    }

    ~VerticalDrag() { release(); }

    /** Moves the mouse by dy pixels in one event, with these modifier keys held. */
    void by (float dy, juce::ModifierKeys mods = {})
    {
        currentY += dy;
        component.mouseDrag (mouseEventAt (component, { downPosition.x, currentY }, withLeftButton (mods), downPosition, 1, true));
    }

    /** Moves the mouse by dy pixels in `steps` equal events. */
    void by (float dy, int steps, juce::ModifierKeys mods = {})
    {
        for (int i = 0; i < steps; ++i)
            by (dy / (float) steps, mods);
    }

    void release()
    {
        if (released)
            return;

        released = true;
        component.mouseUp (mouseEventAt (component, { downPosition.x, currentY }, {}, downPosition, 1, currentY != downPosition.y));
    }

private:
    static juce::ModifierKeys withLeftButton (juce::ModifierKeys mods)
    {
        return mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    }

    juce::Component& component;
    juce::Point<float> downPosition;
    float currentY;
    bool released = false;
};

} // namespace KestrelonTest
