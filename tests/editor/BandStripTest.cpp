/*
 * Checks one band's strip of the editor against a live processor: its thirteen child controls,
 * their bounds at the two strip widths, which band's parameters each control reads and writes, and
 * its fonts and colours. It also covers the meter fed from an activity getter on the strip's
 * timer, help texts and value-label highlighting on hover, solo between strips, undo grouping and
 * painting. StripOnProcessor builds a processor and a strip for one band, and HoveredStrip adds a
 * headless window that records every help text the strip sends. The binding and hover tables are
 * walked over bands 0 to 3, and each row builds fresh fixtures so no edit carries over into the
 * next case.
 */
#include <editor/BandStripComponent.h>
#include <editor/Constants.h>
#include <editor/KestrelonLookAndFeel.h>
#include <engine/PluginProcessor.h>

#include "support/BandStripProbe.h"
#include "support/HeadlessPeer.h"
#include "support/JucePrinters.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/PaintedImage.h"
#include "support/ParameterValues.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <vector>

using namespace Kestrelon;
using KestrelonTest::BandStripParts;
using KestrelonTest::HeadlessWindow;
using KestrelonTest::MeterReading;

namespace
{

// Added after the help text of each knob, but not after the type box or buttons. The leading
// spaces and slashes matter because hover texts are compared as whole strings.
const juce::String knobHint = "  /  Drag up/down  /  Shift: fine  /  Double-click: reset";
// The colour a value label takes while its knob is hovered.
const juce::Colour brightText { 0xFFEAECF2 };
// The resting colour of every label except the drive value label, and the colour the band colour
// is blended towards for the secondary knobs.
const juce::Colour dimText { 0xFF9AAAB9 };

// Suffixes carry their own underscore, so band 2 with "_drive" gives "band2_drive".
juce::String parameterID (int band, const char* suffix)
{
    return "band" + juce::String (band) + suffix;
}

/** One band's strip on a processor's parameter state, at the editor's strip size. */
struct StripOnProcessor
{
    // Members are built in declaration order: processor, band, strip, parts. So the strip is built
    // on a processor and band that already exist, and parts on a strip that exists. Destruction
    // runs in reverse, so the strip goes before the processor it is attached to. The default width
    // 249 and the height 204 are the editor's strip size used by the layout table.
    explicit StripOnProcessor (int bandIndex, std::function<float()> getter = {}, int width = 249)
        : band (bandIndex),
          strip (std::make_unique<BandStripComponent> (processor.apvts, band, std::move (getter))),
          parts (*strip)
    {
        // Sizing the strip runs its layout, so the bounds tests see the final positions without
        // showing the strip.
        strip->setBounds (0, 0, width, 204);
    }

    // Takes a plain value, such as -6 for an output in dB, not a normalised one.
    void setPlain (const char* suffix, float value)
    {
        KestrelonTest::setPlainValue (processor.apvts, parameterID (band, suffix), value);
    }

    // Reads the raw atomic value, which is in plain units, so it compares directly with the values
    // written by setPlain.
    float plain (const char* suffix) { return processor.apvts.getRawParameterValue (parameterID (band, suffix))->load(); }

    KestrelonProcessor processor;
    int band;
    std::unique_ptr<BandStripComponent> strip;
    BandStripParts parts;
};

/** A strip in a headless window, with its help texts recorded. */
struct HoveredStrip : StripOnProcessor
{
    explicit HoveredStrip (int bandIndex) : StripOnProcessor (bandIndex)
    {
        // Each text the strip reports is appended, including the empty text sent when the mouse
        // leaves a control. The tests use the count and the last entry.
        strip->onHelpText = [this] (const juce::String& text) { texts.push_back (text); };
        window.addAndMakeVisible (*strip);
    }

    // Moves the mouse off before the members are destroyed, so the leave handling, which sends an
    // empty text, still finds texts alive.
    ~HoveredStrip() { window.unhover(); }

    void hover (juce::Component& target) { window.hover (target); }

    /** Puts the mouse on a point of the strip. */
    void hoverAt (juce::Point<int> point)
    {
        window.setTopLeftPosition (-point);
        window.getHeadlessPeer()->moveMouseTo (point.toFloat());
    }

    // Slightly larger than the 249 by 204 strip, so every point of the strip, its margin included,
    // lies inside the window.
    HeadlessWindow window { 260, 210 };
    std::vector<juce::String> texts;
};

//==============================================================================
TEST (BandStripTest, addsAllThirteenControlsInItsOrder)
{
    StripOnProcessor s (0);
    // complete() checks that the probe found every part; the count rules out extra children.
    EXPECT_TRUE (s.parts.complete());
    EXPECT_EQ (s.strip->getNumChildComponents(), 13);
}

TEST (BandStripTest, layoutAtTheEditorsStripSizes)
{
    using P = BandStripParts;

    // Each row names a part, gives how to reach it, and gives its bounds at widths 249 and 250.
    struct Expected
    {
        const char* part;
        std::function<juce::Component* (const BandStripParts&)> get;
        juce::Rectangle<int> at249;
        juce::Rectangle<int> at250;
    };

    // From 249 to 250, the right-anchored parts move one pixel: mute x is width minus 34 (215,
    // 216) and the meter x is width minus 20 (229, 230). Width-filling parts grow by one: the type
    // box ends where solo begins (88 + 105 = 193), and the side labels end 6 pixels before the
    // meter (162 + 61 = 223 = 229 - 6). The drive column and the small knobs do not move.
    const Expected cases[] {
        { "mute", [] (const P& p) { return (juce::Component*) p.muteButton; }, { 215, 12, 22, 24 }, { 216, 12, 22, 24 } },
        { "solo", [] (const P& p) { return (juce::Component*) p.soloButton; }, { 193, 12, 22, 24 }, { 194, 12, 22, 24 } },
        { "type", [] (const P& p) { return (juce::Component*) p.typeBox; }, { 88, 12, 105, 26 }, { 88, 12, 106, 26 } },
        { "meter", [] (const P& p) { return (juce::Component*) p.meter; }, { 229, 62, 8, 122 }, { 230, 62, 8, 122 } },
        { "drive label", [] (const P& p) { return (juce::Component*) p.driveLabel; }, { 12, 58, 92, 20 }, { 12, 58, 92, 20 } },
        { "drive knob", [] (const P& p) { return (juce::Component*) p.driveKnob; }, { 12, 74, 92, 92 }, { 12, 74, 92, 92 } },
        { "drive value", [] (const P& p) { return (juce::Component*) p.driveValueLabel; }, { 12, 164, 92, 24 }, { 12, 164, 92, 24 } },
        { "feedback knob", [] (const P& p) { return (juce::Component*) p.feedbackKnob; }, { 110, 61, 48, 60 }, { 110, 61, 48, 60 } },
        { "feedback label", [] (const P& p) { return (juce::Component*) p.feedbackLabel; }, { 162, 71, 61, 18 }, { 162, 71, 62, 18 } },
        { "feedback value", [] (const P& p) { return (juce::Component*) p.feedbackValueLabel; }, { 162, 91, 61, 20 }, { 162, 91, 62, 20 } },
        { "output knob", [] (const P& p) { return (juce::Component*) p.outputKnob; }, { 110, 125, 48, 60 }, { 110, 125, 48, 60 } },
        { "output label", [] (const P& p) { return (juce::Component*) p.outputLabel; }, { 162, 135, 61, 18 }, { 162, 135, 62, 18 } },
        { "output value", [] (const P& p) { return (juce::Component*) p.outputValueLabel; }, { 162, 155, 61, 20 }, { 162, 155, 62, 20 } },
    };

    StripOnProcessor narrow (0, {}, 249);
    // A second band gives the wide strip its own processor; the expected bounds are the same for
    // whichever band is shown.
    StripOnProcessor wide (1, {}, 250);

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.get (narrow.parts)->getBounds(), c.at249) << c.part << " at 249";
        EXPECT_EQ (c.get (wide.parts)->getBounds(), c.at250) << c.part << " at 250";
    }
}

//==============================================================================
struct Binding
{
    // The parameter suffix, with its underscore, as passed to parameterID.
    const char* suffix;
    // Differs from the default, so a control that ignored its parameter would read back wrong.
    float value; // plain, not the default
    // Turns the control's state into the plain value. For the type box the item id is index plus
    // one, so id 4 reads back as plain 3.
    std::function<float (const BandStripParts&)> read;
    // Drives the control with notifications, as a user would. The buttons ignore the value: one
    // click turns them on from their default of off. Pumping messages lets any change delivered
    // later arrive before the parameter is read.
    std::function<void (const BandStripParts&, float)> move;
};

const Binding bindings[] {
    { "_drive", 0.4f, [] (const BandStripParts& p) { return (float) p.driveKnob->getValue(); },
      [] (const BandStripParts& p, float v) { p.driveKnob->setValue (v, juce::sendNotificationSync); } },
    { "_type", 3.0f, [] (const BandStripParts& p) { return (float) (p.typeBox->getSelectedId() - 1); },
      [] (const BandStripParts& p, float v) { p.typeBox->setSelectedId ((int) v + 1, juce::sendNotificationSync); } },
    { "_output", -6.0f, [] (const BandStripParts& p) { return (float) p.outputKnob->getValue(); },
      [] (const BandStripParts& p, float v) { p.outputKnob->setValue (v, juce::sendNotificationSync); } },
    { "_feedback", 0.3f, [] (const BandStripParts& p) { return (float) p.feedbackKnob->getValue(); },
      [] (const BandStripParts& p, float v) { p.feedbackKnob->setValue (v, juce::sendNotificationSync); } },
    { "_solo", 1.0f, [] (const BandStripParts& p) { return p.soloButton->getToggleState() ? 1.0f : 0.0f; },
      [] (const BandStripParts& p, float) { p.soloButton->triggerClick(); KestrelonTest::pumpMessages(); } },
    { "_mute", 1.0f, [] (const BandStripParts& p) { return p.muteButton->getToggleState() ? 1.0f : 0.0f; },
      [] (const BandStripParts& p, float) { p.muteButton->triggerClick(); KestrelonTest::pumpMessages(); } },
};

// The value is set after the strip exists, so the control must follow later parameter changes, not
// only read them at construction.
TEST (BandStripTest, eachControlShowsItsOwnBandsParameter)
{
    for (int band = 0; band < 4; ++band)
    {
        for (const auto& binding : bindings)
        {
            // A fresh processor for each band and binding keeps earlier edits from leaking into
            // later cases.
            StripOnProcessor s (band);
            s.setPlain (binding.suffix, binding.value);
            EXPECT_FLOAT_EQ (binding.read (s.parts), binding.value) << parameterID (band, binding.suffix);
        }
    }
}

// Proves a strip writes only its own band: the moved parameter takes the value, and the same
// parameter of the three other bands stays at its default.
TEST (BandStripTest, eachControlSetsItsOwnBandsParameterOnly)
{
    for (int band = 0; band < 4; ++band)
    {
        for (const auto& binding : bindings)
        {
            StripOnProcessor s (band);
            binding.move (s.parts, binding.value);
            EXPECT_FLOAT_EQ (s.plain (binding.suffix), binding.value) << parameterID (band, binding.suffix);

            for (int other = 0; other < 4; ++other)
            {
                if (other == band)
                    continue;

                auto* p = s.processor.apvts.getParameter (parameterID (other, binding.suffix));
                // Compares normalised values, because that is what getValue and getDefaultValue
                // return.
                EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue()) << parameterID (other, binding.suffix);
            }
        }
    }
}

TEST (BandStripTest, typeBoxListsTheSixTypesAndStartsOnTheBandsType)
{
    KestrelonProcessor processor;
    // This is set before the strip is built, so the box must take its first selection from the
    // parameter. Plain 4 is index 4, which is item id 5, "Digital".
    KestrelonTest::setPlainValue (processor.apvts, "band2_type", 4.0f);

    BandStripComponent strip (processor.apvts, 2, {});
    const BandStripParts parts (strip);

    const char* const names[] { "Tape", "Tube", "Overdrive", "Fuzz", "Digital", "Wavefolder" };
    ASSERT_EQ (parts.typeBox->getNumItems(), 6);

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (parts.typeBox->getItemId (i), i + 1);
        EXPECT_EQ (parts.typeBox->getItemText (i), names[i]);
    }

    EXPECT_EQ (parts.typeBox->getSelectedId(), 5);
    EXPECT_EQ (parts.typeBox->getText(), "Digital");
}

TEST (BandStripTest, valueLabelsShowTheParametersTextFromTheStartAndFollowTheirKnobs)
{
    KestrelonProcessor processor;
    auto& drive = *processor.apvts.getParameter ("band1_drive");
    // Normalised 0.25 should show as "25%". It is set before the strip exists, so the value labels
    // must be filled at construction.
    drive.setValueNotifyingHost (0.25f);

    BandStripComponent strip (processor.apvts, 1, {});
    const BandStripParts parts (strip);

    EXPECT_EQ (parts.driveValueLabel->getText(), "25%");
    EXPECT_EQ (parts.outputValueLabel->getText(), "0.0 dB");
    EXPECT_EQ (parts.feedbackValueLabel->getText(), "0%");

    // The output and feedback changes go through the knobs; the drive change below goes straight
    // to the parameter. So the labels must follow both paths.
    parts.outputKnob->setValue (-3.5, juce::sendNotificationSync);
    parts.feedbackKnob->setValue (0.6, juce::sendNotificationSync);
    processor.apvts.getParameter ("band1_drive")->setValueNotifyingHost (0.75f); // as automation would

    EXPECT_EQ (parts.driveValueLabel->getText(), "75%");
    EXPECT_EQ (parts.outputValueLabel->getText(), "-3.5 dB");
    EXPECT_EQ (parts.feedbackValueLabel->getText(), "60%");
}

TEST (BandStripTest, soloAndMuteAreToggleButtonsWithTheirRoles)
{
    StripOnProcessor s (0);

    struct Case
    {
        juce::TextButton* button;
        const char* text;
        const char* role;
    };

    // Solo should be "S" with role "solo" and the amber accent; mute should be "M" with role
    // "mute" and the red accent. Both toggle on click.
    for (const auto& c : { Case { s.parts.soloButton, "S", "solo" }, Case { s.parts.muteButton, "M", "mute" } })
    {
        EXPECT_EQ (c.button->getButtonText(), c.text);
        EXPECT_EQ (c.button->getProperties()["buttonRole"].toString(), c.role);
        EXPECT_EQ (buttonAccent (*c.button), juce::String (c.role) == "solo" ? Constants::kSoloAmber : Constants::kMuteRed);
        EXPECT_TRUE (c.button->getClickingTogglesState()) << c.text;
    }
}

TEST (BandStripTest, labelsAndKnobsTakeTheBandsColourAndTheirFonts)
{
    for (int band = 0; band < 4; ++band)
    {
        StripOnProcessor s (band);
        const auto c = Constants::kBandColours[band];
        // The band colour taken 65% of the way towards dimText. The output and feedback knobs use
        // it, while the drive knob and the type box use the pure band colour.
        const auto secondary = c.interpolatedWith (dimText, 0.65f);

        struct Case
        {
            const char* name;
            juce::Label* label;
            juce::Font font;
            juce::Colour colour;
            juce::Justification justification;
            bool isValue;
        };

        const auto& p = s.parts;
        // Only the drive value label takes the band colour. The parameterValue property marks the
        // three value labels apart from the captions.
        const Case cases[] {
            { "drive label", p.driveLabel, KestrelonLookAndFeel::getMainFont (13.0f), dimText, juce::Justification::centred, false },
            { "output label", p.outputLabel, KestrelonLookAndFeel::getMainFont (12.0f), dimText, juce::Justification::centredLeft, false },
            { "feedback label", p.feedbackLabel, KestrelonLookAndFeel::getMainFont (12.0f), dimText, juce::Justification::centredLeft, false },
            { "drive value", p.driveValueLabel, KestrelonLookAndFeel::getBoldFont (20.0f), c, juce::Justification::centred, true },
            { "output value", p.outputValueLabel, KestrelonLookAndFeel::getBoldFont (15.0f), dimText, juce::Justification::centredLeft, true },
            { "feedback value", p.feedbackValueLabel, KestrelonLookAndFeel::getBoldFont (15.0f), dimText, juce::Justification::centredLeft, true },
        };

        for (const auto& k : cases)
        {
            EXPECT_TRUE (k.label->getFont() == k.font) << k.name << " of band " << band;
            EXPECT_EQ (k.label->findColour (juce::Label::textColourId), k.colour) << k.name << " of band " << band;
            EXPECT_EQ (k.label->getJustificationType(), k.justification) << k.name << " of band " << band;
            EXPECT_EQ ((bool) k.label->getProperties()["parameterValue"], k.isValue) << k.name << " of band " << band;
        }

        EXPECT_EQ (p.driveLabel->getText(), "Drive");
        EXPECT_EQ (p.outputLabel->getText(), "Output");
        EXPECT_EQ (p.feedbackLabel->getText(), "Feedback");

        EXPECT_EQ (p.driveKnob->findColour (juce::Slider::rotarySliderFillColourId), c) << band;
        EXPECT_EQ (p.outputKnob->findColour (juce::Slider::rotarySliderFillColourId), secondary) << band;
        EXPECT_EQ (p.feedbackKnob->findColour (juce::Slider::rotarySliderFillColourId), secondary) << band;

        EXPECT_EQ (p.typeBox->findColour (juce::ComboBox::textColourId), c) << band;
        EXPECT_EQ (p.typeBox->findColour (juce::ComboBox::outlineColourId), c) << band;
        EXPECT_EQ (p.typeBox->findColour (juce::ComboBox::arrowColourId), c) << band;
        EXPECT_EQ (p.typeBox->findColour (juce::ComboBox::backgroundColourId), Constants::kPanel) << band;
    }
}

//==============================================================================
TEST (BandStripTest, timerFeedsTheBandActivityToBothMeterBarsInDecibels)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        float activity;
        float expectedDb;
    };

    // Expected dB is 20 times log10 of the activity, held between -60 and 0. For example, 0.1
    // gives -20, 0.5 gives -6.0206, and 0.00001 gives -100, which is floored to -60. Zero,
    // negative and NaN activity also show -60.
    const Case cases[] {
        { 1.0f, 0.0f },
        { 0.1f, -20.0f },
        { 0.5f, -6.0206f },
        { 2.0f, 0.0f }, // above 1 counts as 1
        { 0.00001f, -60.0f },
        { 0.0f, -60.0f },
        { -0.5f, -60.0f },
        { nan, -60.0f },
    };

    for (const auto& c : cases)
    {
        float activity = 0.0f;
        // The getter captures activity by reference and it is set only after the strip is built,
        // so the value must come from the tick, not from construction.
        StripOnProcessor s (1, [&activity] { return activity; });

        activity = c.activity;
        // Calls the timer's callback directly so the test does not wait on the message loop's
        // timer.
        s.strip->timerCallback();
        const auto reading = MeterReading::read (*s.parts.meter);

        // The meter stores bar positions, so the expected dB goes through the same conversion
        // before comparing.
        const auto expected = LevelMeterComponent::levelToPosition (c.expectedDb);
        EXPECT_NEAR (reading.left, expected, MeterReading::tolerance) << "activity " << c.activity;
        EXPECT_NEAR (reading.right, expected, MeterReading::tolerance) << "activity " << c.activity;
    }
}

TEST (BandStripTest, meterFollowsTheActivityOnlyOnTheTimersTick)
{
    float activity = 0.1f;
    StripOnProcessor s (0, [&activity] { return activity; });

    s.strip->timerCallback();
    // A change between ticks must not show until the next tick. The timer runs every 33 ms.
    activity = 1.0f; // not yet ticked: the meter keeps -20 dB

    const auto reading = MeterReading::read (*s.parts.meter);
    EXPECT_NEAR (reading.left, LevelMeterComponent::levelToPosition (-20.0f), MeterReading::tolerance);
    EXPECT_TRUE (s.strip->isTimerRunning());
    EXPECT_EQ (s.strip->getTimerInterval(), 33);
}

TEST (BandStripTest, anEmptyGetterShowsAnEmptyBar)
{
    // No getter is given to this strip.
    StripOnProcessor s (3);
    s.parts.meter->setLevels (0.0f, 0.0f); // something to be overwritten
    // With no getter, a tick puts both bars at position 0.
    s.strip->timerCallback();

    const auto reading = MeterReading::read (*s.parts.meter);
    EXPECT_EQ (reading.left, 0.0f);
    EXPECT_EQ (reading.right, 0.0f);
}

//==============================================================================
struct HoverCase
{
    // Names the case in failure messages.
    const char* control;
    std::function<juce::Component* (const BandStripParts&)> get;
    // Compared after the band's name, with knobHint appended for knobs.
    juce::String text; // after the band's name
    bool isKnob;
    // The value label that should brighten, or nullptr for controls that have none.
    std::function<juce::Label* (const BandStripParts&)> highlighted;
};

// Indexed by band number; this is the text put before each help text.
const char* const bandNames[] { "Low", "Low Mid", "High Mid", "High" };

const HoverCase hoverCases[] {
    { "drive knob", [] (const BandStripParts& p) { return (juce::Component*) p.driveKnob; }, " Drive - Saturation intensity", true,
      [] (const BandStripParts& p) { return (juce::Label*) p.driveValueLabel; } },
    { "type box", [] (const BandStripParts& p) { return (juce::Component*) p.typeBox; }, " Type - Saturation algorithm", false,
      [] (const BandStripParts&) { return (juce::Label*) nullptr; } },
    { "output knob", [] (const BandStripParts& p) { return (juce::Component*) p.outputKnob; }, " Output - Post-saturation gain", true,
      [] (const BandStripParts& p) { return (juce::Label*) p.outputValueLabel; } },
    { "feedback knob", [] (const BandStripParts& p) { return (juce::Component*) p.feedbackKnob; }, " Feedback - Route output back to input", true,
      [] (const BandStripParts& p) { return (juce::Label*) p.feedbackValueLabel; } },
    { "solo", [] (const BandStripParts& p) { return (juce::Component*) p.soloButton; }, " Solo - Solo this band", false,
      [] (const BandStripParts&) { return (juce::Label*) nullptr; } },
    { "mute", [] (const BandStripParts& p) { return (juce::Component*) p.muteButton; }, " Mute - Mute this band", false,
      [] (const BandStripParts&) { return (juce::Label*) nullptr; } },
};

/** The three value labels' colours when nothing is hovered. */
std::vector<juce::Colour> restingColours (int band)
{
    // Listed in the order drive, output, feedback, the same order valueColours reads them in.
    return { Constants::kBandColours[band], dimText, dimText };
}

std::vector<juce::Colour> valueColours (const BandStripParts& p)
{
    return { p.driveValueLabel->findColour (juce::Label::textColourId),
             p.outputValueLabel->findColour (juce::Label::textColourId),
             p.feedbackValueLabel->findColour (juce::Label::textColourId) };
}

TEST (BandStripTest, hoveringAControlSendsItsHelpTextWithTheBandsNameInFront)
{
    for (int band = 0; band < 4; ++band)
    {
        for (const auto& c : hoverCases)
        {
            HoveredStrip s (band);
            s.hover (*c.get (s.parts));

            // For example, band 1's feedback knob should send "Low Mid Feedback - Route output
            // back to input" followed by knobHint.
            const auto expected = bandNames[band] + c.text + (c.isKnob ? knobHint : juce::String());
            // Exactly one text per hover. The assertion stops the case before back() could be
            // called on an empty list.
            ASSERT_EQ (s.texts.size(), 1u) << c.control << " of band " << band;
            EXPECT_EQ (s.texts.back(), expected);
        }
    }
}

TEST (BandStripTest, hoveringAKnobBrightensOnlyItsValueLabelUntilTheMouseLeaves)
{
    for (int band = 0; band < 4; ++band)
    {
        for (const auto& c : hoverCases)
        {
            HoveredStrip s (band);
            s.hover (*c.get (s.parts));

            auto expected = restingColours (band);
            const std::vector<juce::Label*> labels { s.parts.driveValueLabel, s.parts.outputValueLabel, s.parts.feedbackValueLabel };

            // Only the label matching the highlighted one turns bright. A nullptr from a non-knob
            // case matches none, so all three stay at rest.
            for (size_t i = 0; i < labels.size(); ++i)
                if (labels[i] == c.highlighted (s.parts))
                    expected[i] = brightText;

            EXPECT_EQ (valueColours (s.parts), expected) << c.control << " of band " << band;

            // Leaving must restore all three colours and send an empty text.
            s.window.unhover();
            EXPECT_EQ (valueColours (s.parts), restingColours (band)) << c.control << " of band " << band;
            EXPECT_EQ (s.texts.back(), "") << c.control << " of band " << band;
        }
    }
}

TEST (BandStripTest, withoutAHelpCallbackHoveringStillHighlights)
{
    HoveredStrip s (2);
    // With the callback cleared, highlighting must still work without it.
    s.strip->onHelpText = nullptr;

    s.hover (*s.parts.outputKnob);
    EXPECT_EQ (s.parts.outputValueLabel->findColour (juce::Label::textColourId), brightText);

    s.window.unhover();
    EXPECT_EQ (s.parts.outputValueLabel->findColour (juce::Label::textColourId), dimText);
}

TEST (BandStripTest, hoveringLabelsMeterOrBackgroundSendsNothing)
{
    HoveredStrip s (0);
    const auto& p = s.parts;

    // Captions, value labels and the meter are passive. Hovering them must record nothing, not
    // even the empty text.
    for (auto* part : std::initializer_list<juce::Component*> { p.driveLabel, p.outputLabel, p.feedbackLabel, p.driveValueLabel,
                                                                p.outputValueLabel, p.feedbackValueLabel, p.meter })
    {
        s.hover (*part);
        EXPECT_TRUE (s.texts.empty()) << part->getName();
    }

    // Bare points of the strip that belong to no control.
    s.hoverAt ({ 60, 40 }); // the title's column
    s.hoverAt ({ 6, 100 });  // the strip's margin
    EXPECT_TRUE (s.texts.empty());
    EXPECT_EQ (valueColours (p), restingColours (0));
}

// Leaving a knob for a caption must send an empty text as the second entry and drop the highlight.
TEST (BandStripTest, movingFromAControlToALabelSendsTheEmptyText)
{
    HoveredStrip s (1);
    s.hover (*s.parts.feedbackKnob);
    s.hover (*s.parts.feedbackLabel);

    ASSERT_EQ (s.texts.size(), 2u);
    EXPECT_EQ (s.texts.back(), "");
    EXPECT_EQ (valueColours (s.parts), restingColours (1));
}

TEST (BandStripTest, typeBoxTextKeepsTheHelpTextOfTheBox)
{
    HoveredStrip s (3);
    // The assertion below confirms the box's centre hits a child of the box, so the text must
    // still belong to the box. Band 3 is named "High".
    s.hover (*s.parts.typeBox); // the centre lies on the box's own text label
    ASSERT_NE (s.parts.typeBox->getComponentAt (s.parts.typeBox->getLocalBounds().getCentre()), s.parts.typeBox);

    ASSERT_EQ (s.texts.size(), 1u);
    EXPECT_EQ (s.texts.back(), "High Type - Saturation algorithm");

    s.window.unhover();
    EXPECT_EQ (s.texts.back(), "");
}

//==============================================================================
TEST (BandStripTest, soloInOneStripUnsolosTheOtherBandAndItsButtonFollows)
{
    // Two strips share one processor. Soloing band 3 must turn band 0's solo off, and band 0's
    // button must follow once messages are delivered.
    KestrelonProcessor processor;
    BandStripComponent low (processor.apvts, 0, {});
    BandStripComponent high (processor.apvts, 3, {});
    const BandStripParts lowParts (low);
    const BandStripParts highParts (high);

    lowParts.soloButton->triggerClick();
    KestrelonTest::pumpMessages();
    ASSERT_TRUE (lowParts.soloButton->getToggleState());

    highParts.soloButton->triggerClick();
    // Waits for band 0's button to turn off, and fails if that never happens.
    EXPECT_TRUE (KestrelonTest::pumpMessagesUntil ([&] { return ! lowParts.soloButton->getToggleState(); }));

    EXPECT_TRUE (highParts.soloButton->getToggleState());
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band0_solo")->load(), 0.0f);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("band3_solo")->load(), 1.0f);
}

TEST (BandStripTest, dragTypedValueTypeChoiceAndMuteClickAreOneUndoStepEach)
{
    HoveredStrip s (2);
    auto& undo = s.processor.undoManager;
    // copyState() flushes the parameter values into the state tree, which is done after each edit
    // so it is settled before the next begins.
    const auto flush = [&] { s.processor.apvts.copyState(); };

    flush();
    // History is cleared after the first flush, so only the four edits below are on the stack.
    undo.clearUndoHistory();

    {
        // Drags from the centre of the 92-pixel knob, up 120 pixels in 6 steps. The drag object's
        // scope closes before the flush, and the whole drag must make one undo step.
        KestrelonTest::VerticalDrag drag (*s.parts.driveKnob, {}, { 46.0f, 46.0f });
        drag.by (-120.0f, 6);
    }
    flush();

    // The cast reaches the double-click handler through Component, where it is public, to open the
    // label's text editor.
    static_cast<juce::Component&> (*s.parts.outputValueLabel)
        .mouseDoubleClick (KestrelonTest::mouseEventAt (*s.parts.outputValueLabel, { 5.0f, 5.0f },
                                                        juce::ModifierKeys::leftButtonModifier, {}, 2));
    auto* editor = s.parts.outputValueLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Typing "-6" and Return should commit -6 dB, and the loop below waits until the editor has
    // closed.
    editor->setText ("-6", true);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (KestrelonTest::pumpMessagesUntil ([&] { return ! s.parts.outputValueLabel->isBeingEdited(); }));
    flush();

    // Item id 3 is plain type 2.
    s.parts.typeBox->setSelectedId (3, juce::sendNotificationSync);
    flush();

    s.parts.muteButton->triggerClick();
    KestrelonTest::pumpMessages();
    flush();

    struct Step
    {
        const char* suffix;
        float edited;
        float original;
    };

    // Undone from the last edit back to the first, each alone.
    const Step steps[] { { "_mute", 1.0f, 0.0f }, { "_type", 2.0f, 0.0f }, { "_output", -6.0f, 0.0f }, { "_drive", 0.5f, 0.0f } };

    // Steps are listed from the last edit to the first. Before each undo, that step and every
    // earlier edit still hold their edited values, which proves each undo reverts one edit only.
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        for (size_t j = i; j < std::size (steps); ++j)
            ASSERT_NEAR (s.plain (steps[j].suffix), steps[j].edited, 1.0e-5f) << "before undoing " << steps[i].suffix;

        ASSERT_TRUE (undo.undo()) << steps[i].suffix;
        EXPECT_NEAR (s.plain (steps[i].suffix), steps[i].original, 1.0e-5f) << steps[i].suffix;
    }

    // After four undos nothing is left, and the controls show the defaults again: id 1, mute off,
    // "0.0 dB".
    EXPECT_FALSE (undo.canUndo());
    EXPECT_EQ (s.parts.typeBox->getSelectedId(), 1);
    EXPECT_FALSE (s.parts.muteButton->getToggleState());
    EXPECT_EQ (s.parts.outputValueLabel->getText(), "0.0 dB");
}

//==============================================================================
TEST (BandStripTest, paintsItsPanelAccentBarTitleAndSeparator)
{
    for (int band = 0; band < 4; ++band)
    {
        StripOnProcessor s (band);
        const auto image = KestrelonTest::paintedImage (*s.strip);
        const auto c = Constants::kBandColours[band];

        // A transparent corner pixel shows the panel's corners are rounded.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner, band " << band;
        EXPECT_PRED3 (KestrelonTest::coloursMatch, image.getPixelAt (124, 150), Constants::kPanel, 2);
        // Top row: the accent bar is the band colour at the given alpha over the panel. Two rows
        // lower, plain panel shows.
        EXPECT_PRED3 (KestrelonTest::coloursMatch, image.getPixelAt (124, 0), Constants::kPanel.overlaidWith (c.withAlpha ((juce::uint8) 0xA6)), 2);
        EXPECT_PRED3 (KestrelonTest::coloursMatch, image.getPixelAt (124, 2), Constants::kPanel, 2);
        // Row 46 holds the separator, dimText at a low alpha, but only from x 12 on.
        EXPECT_PRED3 (KestrelonTest::coloursMatch, image.getPixelAt (124, 46), Constants::kPanel.overlaidWith (dimText.withAlpha ((juce::uint8) 0x17)), 2);
        EXPECT_PRED3 (KestrelonTest::coloursMatch, image.getPixelAt (6, 46), Constants::kPanel, 2) << "the separator starts at x 12";

        auto titleInk = 0;

        // Counts pixels within 8 of the band colour in the title area (x 16 to 87, y 12 to 35).
        // More than 20 means the title is drawn in the band's colour.
        for (int y = 12; y < 36; ++y)
            for (int x = 16; x < 88; ++x)
                titleInk += KestrelonTest::coloursMatch (image.getPixelAt (x, y), c, 8) ? 1 : 0;

        EXPECT_GT (titleInk, 20) << "title of band " << band;
    }
}

} // namespace
