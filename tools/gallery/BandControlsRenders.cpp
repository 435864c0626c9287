/*
 * Renders the band control panel on a real processor's parameter state, as images at one and two
 * pixels per point. Plain values are set on several bands, and the panel gets a fixed activity
 * level per band. Each strip's timer and meter timer are then called once by hand, since no
 * message loop runs, so they show that state. A knob is hovered before the snapshots; the hover
 * and the backdrop are undone before the window goes, and the look-and-feel is reset last.
 */
#include "BandControlsRenders.h"

#include "editor/BandControlsComponent.h"
#include "editor/Constants.h"
#include "editor/KestrelonLookAndFeel.h"
#include "engine/PluginProcessor.h"
#include "support/BandStripProbe.h"
#include "support/HeadlessPeer.h"
#include "support/ParameterValues.h"
#include "SaveRender.h"


namespace
{

using namespace Kestrelon;

/** The panel on the window's background, with the editor's margin around it. */
class Backdrop : public juce::Component
{
public:
    explicit Backdrop (juce::Component& panel)
    {
        // 1080 = 1040 + 2 × 20 and 244 = 204 + 2 × 20: the panel plus a 20-point margin on each
        // side.
        setSize (1080, 244);
        addAndMakeVisible (panel);
        panel.setBounds (20, 20, 1040, 204);
    }

    void paint (juce::Graphics& g) override { g.fillAll (Constants::kBackground); }
};

} // namespace

void renderBandControls (const juce::File& folder)
{
    // The inner block destroys every component before the default look-and-feel is reset to
    // nullptr below, while lnf still exists.
    KestrelonLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

    {
        KestrelonProcessor processor;
        const auto set = [&processor] (int band, BandParameter parameter, float plain)
        { KestrelonTest::setPlainValue (processor.apvts, ParameterIDs::band (band, parameter), plain); };

        set (0, BandParameter::drive, 0.35f);
        set (1, BandParameter::drive, 0.72f);
        set (1, BandParameter::type, 1.0f);
        set (1, BandParameter::feedback, 0.25f);
        set (1, BandParameter::solo, 1.0f);
        set (2, BandParameter::type, 5.0f);
        set (2, BandParameter::output, -4.5f);
        set (3, BandParameter::drive, 1.0f);
        set (3, BandParameter::type, 3.0f);
        set (3, BandParameter::mute, 1.0f);

        const float activity[] { 0.8f, 0.45f, 0.12f, 0.0f };
        // The lambda indexes the array without a check, so it may only be asked for bands 0 to 3.
        BandControlsComponent panel (processor.apvts, [&activity] (int band) { return activity[band]; });
        Backdrop backdrop (panel);

        KestrelonTest::HeadlessWindow window (backdrop.getWidth(), backdrop.getHeight());
        window.addAndMakeVisible (backdrop);

        for (auto* child : panel.getChildren())
        {
            // The cast throws std::bad_cast if the panel holds any child that is not a strip.
            auto& strip = dynamic_cast<BandStripComponent&> (*child);
            strip.timerCallback();
            KestrelonTest::BandStripParts (strip).meter->timerCallback();
        }

        // The high-mid band's output knob under the mouse: its value label is highlighted.
        window.hover (*KestrelonTest::BandStripParts (*panel.getChildComponent (2)).outputKnob);

        saveRender (backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f), folder.getChildFile ("band-controls.png"));
        saveRender (backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 2.0f), folder.getChildFile ("band-controls@2x.png"));

        window.unhover();
        // Detached before the window, which is declared after the backdrop, is destroyed first.
        window.removeChildComponent (&backdrop);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
