/*
 * Tests BandControlsComponent, the panel of four BandStripComponents, each built from a
 * KestrelonProcessor's parameter state and a per-band level callback. The tests check the strips'
 * order and their binding to each band's parameters, the layout at the editor's size and at every
 * width, and the forwarding of help texts to whatever callback is current. They also check that
 * each strip's meter reads its own band's level, and stays empty when there is no level callback.
 */
#include <editor/BandControlsComponent.h>
#include <editor/BandStripComponent.h>
#include <engine/PluginProcessor.h>

#include "support/BandStripProbe.h"
#include "support/HeadlessPeer.h"
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kestrelon;
using KestrelonTest::BandStripParts;
using KestrelonTest::HeadlessWindow;
using KestrelonTest::MeterReading;

namespace
{

// The pointer is dereferenced without a check; the first test confirms with ASSERT_NE that each
// child is a strip.
BandStripComponent& stripOf (BandControlsComponent& panel, int band)
{
    return *dynamic_cast<BandStripComponent*> (panel.getChildComponent (band));
}

TEST (BandControlsTest, holdsFourStripsFromLowToHigh)
{
    KestrelonProcessor processor;
    BandControlsComponent panel (processor.apvts, {});

    ASSERT_EQ (panel.getNumChildComponents(), 4);

    for (int band = 0; band < 4; ++band)
    {
        ASSERT_NE (dynamic_cast<BandStripComponent*> (panel.getChildComponent (band)), nullptr);

        // Each strip is bound to its own band's parameters.
        auto* drive = processor.apvts.getParameter ("band" + juce::String (band) + "_drive");
        // A different value per band (0.1 to 0.4) exposes a strip bound to another band's drive
        // parameter.
        drive->setValueNotifyingHost (0.1f * (float) (band + 1));
        EXPECT_NEAR (BandStripParts (stripOf (panel, band)).driveKnob->getValue(), 0.1 * (band + 1), 1.0e-6) << band;
    }
}

TEST (BandControlsTest, layoutAtTheEditorsPanelSize)
{
    KestrelonProcessor processor;
    BandControlsComponent panel (processor.apvts, {});
    // The panel's own offset does not reach the strips, whose bounds are relative to the panel and
    // so start at x = 0.
    panel.setBounds (20, 300, 1040, 204);

    // 1040 less three 14-pixel gaps leaves 998, split as 249, 250, 249 and 250; the second strip
    // therefore starts at 249 + 14 = 263.
    const juce::Rectangle<int> expected[] { { 0, 0, 249, 204 }, { 263, 0, 250, 204 }, { 527, 0, 249, 204 }, { 790, 0, 250, 204 } };

    for (int band = 0; band < 4; ++band)
        EXPECT_EQ (stripOf (panel, band).getBounds(), expected[band]) << band;
}

TEST (BandControlsTest, stripsTileEveryWidthWithFourteenPixelGaps)
{
    KestrelonProcessor processor;
    BandControlsComponent panel (processor.apvts, {});

    // At width 42 the three gaps take everything and each strip is 0 wide; every width above that
    // is also tried.
    for (int width = 42; width <= 1300; ++width)
    {
        panel.setSize (width, 150);

        EXPECT_EQ (stripOf (panel, 0).getX(), 0) << width;
        EXPECT_EQ (stripOf (panel, 3).getRight(), width) << width;

        for (int band = 1; band < 4; ++band)
            EXPECT_EQ (stripOf (panel, band).getX(), stripOf (panel, band - 1).getRight() + 14) << width << " band " << band;

        int narrowest = width, widest = 0;

        for (int band = 0; band < 4; ++band)
        {
            EXPECT_EQ (stripOf (panel, band).getY(), 0);
            EXPECT_EQ (stripOf (panel, band).getHeight(), 150);
            narrowest = juce::jmin (narrowest, stripOf (panel, band).getWidth());
            widest = juce::jmax (widest, stripOf (panel, band).getWidth());
        }

        // The leftover pixels are spread out, so no two strips differ in width by more than one.
        EXPECT_LE (widest - narrowest, 1) << width;

        // Stops after the first failing width, so that one fault does not report hundreds of
        // widths.
        if (HasFailure())
            return;
    }
}

TEST (BandControlsTest, stripsHelpTextsReachThePanelsCurrentCallback)
{
    KestrelonProcessor processor;
    BandControlsComponent panel (processor.apvts, {});
    panel.setBounds (0, 0, 1040, 204);

    // The window gives the panel a peer, so that hovering delivers mouse-enter and mouse-exit
    // events to the strips.
    HeadlessWindow window (1040, 204);
    window.addAndMakeVisible (panel);

    std::vector<juce::String> texts;
    panel.onHelpText = [&texts] (const juce::String& text) { texts.push_back (text); };

    const char* const expected[] { "Low Mute - Mute this band", "Low Mid Mute - Mute this band",
                                   "High Mid Mute - Mute this band", "High Mute - Mute this band" };

    for (int band = 0; band < 4; ++band)
    {
        window.hover (*BandStripParts (stripOf (panel, band)).muteButton);
        ASSERT_FALSE (texts.empty());
        EXPECT_EQ (texts.back(), expected[band]);
    }

    window.unhover();
    // Leaving a control sends an empty text, which clears the help line.
    EXPECT_EQ (texts.back(), "");

    // Set after construction, replaced, then emptied: the strips always reach the current one.
    std::vector<juce::String> laterTexts;
    panel.onHelpText = [&laterTexts] (const juce::String& text) { laterTexts.push_back (text); };
    window.hover (*BandStripParts (stripOf (panel, 2)).soloButton);
    ASSERT_EQ (laterTexts.size(), 1u);
    EXPECT_EQ (laterTexts.back(), "High Mid Solo - Solo this band");

    // With no callback, hovering and leaving must not reach either of the old lambdas.
    panel.onHelpText = nullptr;
    const auto before = texts.size() + laterTexts.size();
    window.hover (*BandStripParts (stripOf (panel, 1)).driveKnob);
    window.unhover();
    EXPECT_EQ (texts.size() + laterTexts.size(), before);
}

TEST (BandControlsTest, eachStripsMeterShowsItsOwnBandsActivity)
{
    KestrelonProcessor processor;
    std::vector<int> asked;
    BandControlsComponent panel (processor.apvts, [&asked] (int band)
    {
        asked.push_back (band);
        // Levels of 1, 0.1 and 0.01 give 0, -20 and -40 dB; a level of 0 is expected to read as
        // -60 dB.
        const float activities[] { 1.0f, 0.1f, 0.01f, 0.0f };
        return activities[band];
    });
    panel.setBounds (0, 0, 1040, 204);

    const float expectedDb[] { 0.0f, -20.0f, -40.0f, -60.0f };

    for (int band = 0; band < 4; ++band)
    {
        auto& strip = stripOf (panel, band);
        asked.clear();
        // The timer is driven by hand, so each tick happens at once and exactly once.
        strip.timerCallback();
        // Each tick asks only for its own strip's band.
        EXPECT_EQ (asked, std::vector<int> { band });

        const auto reading = MeterReading::read (*BandStripParts (strip).meter);
        EXPECT_NEAR (reading.left, LevelMeterComponent::levelToPosition (expectedDb[band]), MeterReading::tolerance) << band;
        EXPECT_NEAR (reading.right, LevelMeterComponent::levelToPosition (expectedDb[band]), MeterReading::tolerance) << band;
    }
}

TEST (BandControlsTest, anEmptyBandLevelLeavesEveryMeterEmpty)
{
    KestrelonProcessor processor;
    BandControlsComponent panel (processor.apvts, {});
    panel.setBounds (0, 0, 1040, 204);

    for (int band = 0; band < 4; ++band)
    {
        auto& strip = stripOf (panel, band);
        auto& meter = *BandStripParts (strip).meter;
        // The meters start at zero; an empty level callback must leave them at zero after a tick.
        meter.setLevels (0.0f, 0.0f);
        strip.timerCallback();

        const auto reading = MeterReading::read (meter);
        EXPECT_EQ (reading.left, 0.0f) << band;
        EXPECT_EQ (reading.right, 0.0f) << band;
    }
}

} // namespace
