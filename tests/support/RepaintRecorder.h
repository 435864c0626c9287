#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace KestrelonTest
{

/** Records every area a component (or any child of it that has no recorder of its own) asks to
    have repainted, with no window behind it. The component must be visible: the framework drops
    repaints of hidden components before they get here.

    It sits in the component's cached-image slot, which sees each repaint request first; so the
    component must be painted by calling its paint() directly while this is attached. */
class RepaintRecorder
{
public:
    explicit RepaintRecorder (juce::Component& componentToWatch) : component (componentToWatch)
    {
        component.setCachedComponentImage (new Slot (areas, component));
        areas->clear(); // attaching repaints the whole component once
    }

    ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

    const std::vector<juce::Rectangle<int>>& getAreas() const { return *areas; }
    size_t count() const { return areas->size(); }
    void clear() { areas->clear(); }

private:
    struct Slot final : public juce::CachedComponentImage
    {
        Slot (std::shared_ptr<std::vector<juce::Rectangle<int>>> log, juce::Component& c) : areas (std::move (log)), owner (c) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { areas->push_back (owner.getLocalBounds()); return true; }
        bool invalidate (const juce::Rectangle<int>& area) override { areas->push_back (area); return true; }
        void releaseResources() override {}

        std::shared_ptr<std::vector<juce::Rectangle<int>>> areas;
        juce::Component& owner;
    };

    juce::Component& component;
    std::shared_ptr<std::vector<juce::Rectangle<int>>> areas = std::make_shared<std::vector<juce::Rectangle<int>>>();

    JUCE_DECLARE_NON_COPYABLE (RepaintRecorder)
};

} // namespace KestrelonTest
