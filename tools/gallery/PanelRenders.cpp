/*
 * Renders the body-section and global-controls panels in several parameter and mouse states into
 * one PNG sheet. For each shot, shoot builds a new processor, applies optional parameter changes,
 * and places the panel on its rounded backdrop in a headless window. An optional callback can then
 * hover a child or open a value editor, and the backdrop is snapshotted at twice its size.
 * childrenOf finds child controls by type, sorted left to right, so an index picks a control by
 * its place in the panel. The shots are stacked with captions on black, with the theme as default
 * while this runs.
 */
#include "PanelRenders.h"

#include "editor/BandStripComponent.h"
#include "editor/BodySectionComponent.h"
#include "editor/Constants.h"
#include "editor/GlobalControlsComponent.h"
#include "editor/KestrelonLookAndFeel.h"
#include "engine/Parameters.h"
#include "engine/PluginProcessor.h"
#include "support/HeadlessPeer.h"
#include "support/ParameterValues.h"
#include "SaveRender.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using namespace Kestrelon;

constexpr float scale = 2.0f;

/** The panel's rounded background as the editor paints it, with the panel on top. */
class Backdrop : public juce::Component
{
public:
    // The backdrop is a 10-point margin around the panel plus a meterStrip-wide strip to its
    // right. A 469 × 112 panel with a 44 strip gives 533 × 132.
    explicit Backdrop (juce::Component& panelToShow, int panelWidth, int panelHeight, int meterStrip)
    {
        setSize (panelWidth + meterStrip + 2 * margin, panelHeight + 2 * margin);
        panelArea = { margin, margin, panelWidth + meterStrip, panelHeight };
        addAndMakeVisible (panelToShow);
        // The panel takes the left part of panelArea, and the meter strip is left as plain panel
        // colour.
        panelToShow.setBounds (margin, margin, panelWidth, panelHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (Constants::kBackground);
        g.setColour (Constants::kPanel);
        g.fillRoundedRectangle (panelArea.toFloat(), 8.0f);
    }

private:
    static constexpr int margin = 10;
    juce::Rectangle<int> panelArea;
};

// Searches direct children only. stable_sort keeps children that share an x in their child order.
template <typename Child>
std::vector<Child*> childrenOf (juce::Component& parent)
{
    std::vector<Child*> found;

    for (auto* child : parent.getChildren())
        if (auto* c = dynamic_cast<Child*> (child))
            found.push_back (c);

    std::stable_sort (found.begin(), found.end(), [] (auto* a, auto* b) { return a->getX() < b->getX(); });
    return found;
}

struct Shot
{
    juce::String caption;
    juce::Image image;
};

/** One panel in one state: `prepare` gets the panel and the window after the panel is shown. */
template <typename Panel>
Shot shoot (const juce::String& caption, int width, int meterStrip,
            const std::function<void (KestrelonProcessor&)>& setParameters,
            const std::function<void (Panel&, KestrelonTest::HeadlessWindow&)>& prepare)
{
    // Declared before the panel, so it is destroyed after the panel, which was built from its
    // apvts.
    KestrelonProcessor processor;

    if (setParameters)
        setParameters (processor);

    // 800 × 300 is large enough for every backdrop here, all of which are 533 × 132.
    KestrelonTest::HeadlessWindow window (800, 300);
    Panel panel (processor.apvts);
    // Every panel is given a height of 112 points.
    Backdrop backdrop (panel, width, 112, meterStrip);
    window.addAndMakeVisible (backdrop);

    if (prepare)
        prepare (panel, window);

    // At scale 2, a 533 × 132 backdrop becomes a 1066 × 264 image.
    auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, scale);

    // Runs after the snapshot and closes any value editor that prepare opened, such as the one
    // editValue starts.
    for (auto* label : childrenOf<EditableValueLabel> (panel))
        label->hideEditor (true);

    window.unhover();
    return { caption, image };
}

// Sends a made-up left-button double click, with a click count of 2, at (0, 0). Calling through a
// juce::Component reference reaches the label's override of the virtual even if that override is
// not public.
void editValue (EditableValueLabel& label)
{
    juce::Component& asComponent = label;
    const auto now = juce::Time::getCurrentTime();
    asComponent.mouseDoubleClick ({ juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                    juce::MouseInputSource::defaultTiltY, &label, &label, now, {}, now, 2, false });
}

} // namespace

void renderPanels (const juce::File& folder)
{
    KestrelonLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

    // The same tone changes are used by the hover shot and the edit shot.
    const auto changedTone = [] (KestrelonProcessor& p)
    {
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::tilt, -0.4f);
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::body, 0.83f);
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::air, 0.12f);
    };

    const auto changedGlobals = [] (KestrelonProcessor& p)
    {
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::inputGain, -6.5f);
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::mix, 0.35f);
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::outputGain, 12.0f);
        KestrelonTest::setPlainValue (p.apvts, ParameterIDs::bypass, 1.0f);
    };

    using BodyPrepare = std::function<void (BodySectionComponent&, KestrelonTest::HeadlessWindow&)>;
    using GlobalPrepare = std::function<void (GlobalControlsComponent&, KestrelonTest::HeadlessWindow&)>;

    std::vector<Shot> shots;
    // An empty prepare, which shoot skips.
    shots.push_back (shoot<BodySectionComponent> ("body section at rest", 513, 0, {}, BodyPrepare()));
    shots.push_back (shoot<BodySectionComponent> ("changed values, body knob hovered", 513, 0, changedTone,
                                                  [] (BodySectionComponent& panel, KestrelonTest::HeadlessWindow& window)
                                                  { window.hover (*childrenOf<ModifierAwareSlider> (panel)[1]); }));
    shots.push_back (shoot<BodySectionComponent> ("tilt value being edited", 513, 0, changedTone,
                                                  [] (BodySectionComponent& panel, KestrelonTest::HeadlessWindow&)
                                                  { editValue (*childrenOf<EditableValueLabel> (panel)[0]); }));
    shots.push_back (shoot<GlobalControlsComponent> ("global controls at rest (meter strip empty)", 469, 44, {}, GlobalPrepare()));
    shots.push_back (shoot<GlobalControlsComponent> ("changed values, bypass on, mix knob hovered", 469, 44, changedGlobals,
                                                     [] (GlobalControlsComponent& panel, KestrelonTest::HeadlessWindow& window)
                                                     { window.hover (*childrenOf<ModifierAwareSlider> (panel)[1]); }));
    shots.push_back (shoot<GlobalControlsComponent> ("bypass hovered", 469, 44, {},
                                                     [] (GlobalControlsComponent& panel, KestrelonTest::HeadlessWindow& window)
                                                     { window.hover (*childrenOf<juce::ToggleButton> (panel)[0]); }));

    const int gap = (int) (8 * scale);
    const int captionHeight = (int) (16 * scale);
    int width = 0, height = gap;

    for (const auto& shot : shots)
    {
        width = juce::jmax (width, shot.image.getWidth());
        // width becomes the widest image. Each shot adds its image, a caption band and a gap to
        // height.
        height += shot.image.getHeight() + captionHeight + gap;
    }

    // Adding 2 × gap to the width leaves a gap on each side of the widest shot.
    juce::Image sheet (juce::Image::RGB, width + 2 * gap, height, true);

    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colours::black);
        g.setFont (KestrelonLookAndFeel::getMainFont (11.0f * scale));
        int y = gap;

        for (const auto& shot : shots)
        {
            g.setColour (juce::Colours::white);
            g.drawText (shot.caption, gap, y, width, captionHeight, juce::Justification::centredLeft);
            g.drawImageAt (shot.image, gap, y + captionHeight);
            // Steps past this shot's own height, so shots of different heights stack without
            // overlap.
            y += captionHeight + shot.image.getHeight() + gap;
        }
    }

    const auto file = folder.getChildFile ("panels.png");

    saveRender (sheet, file);

    // Clears the default before lnf is destroyed at the end of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
