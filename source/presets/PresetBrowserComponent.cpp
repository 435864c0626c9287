#include "PresetBrowserComponent.h"

#include "../editor/Constants.h"
#include "../editor/KestrelonLookAndFeel.h"

#include <BinaryData.h>

namespace Kestrelon
{

namespace
{
    constexpr float iconInset = 8.0f;
    constexpr float disabledIconOpacity = 0.35f;
    const juce::Rectangle<float> iconViewBox { 0.0f, 0.0f, 32.0f, 32.0f };

    constexpr int sideMargin = 20;
    constexpr int verticalMargin = 6;
    constexpr int rowHeight = 34;
    constexpr int titleRoom = 208;
    constexpr int rightGroupWidth = 114;
    constexpr int wideButton = 34;
    constexpr int narrowButton = 30;
    constexpr int buttonGap = 6;
    constexpr int minimumBlock = 232;
    constexpr int maximumBlock = 502;

    const juce::String titleText = "Kestrelon";
    const juce::String makerText = "by Marovel";
    const juce::String presetFilePattern = "*.kestrelon";
} // namespace

//==============================================================================
IconButton::IconButton (const void* svgData, int svgSize)
    : juce::TextButton ({}, {})
{
    normalIcon = juce::Drawable::createFromImageData (svgData, (size_t) juce::jmax (0, svgSize));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (normalIcon != nullptr)
    {
        hoverIcon = normalIcon->createCopy();
        downIcon = normalIcon->createCopy();
        normalIcon->replaceColour (juce::Colours::white, Constants::kDimText);
        hoverIcon->replaceColour (juce::Colours::white, Constants::kAccent);
        downIcon->replaceColour (juce::Colours::white, Constants::kBrightText);
    }
}

IconButton::~IconButton() = default;

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (normalIcon == nullptr)
        return;

    const auto* icon = shouldDrawButtonAsDown ? downIcon.get()
                     : (shouldDrawButtonAsHighlighted || hasKeyboardFocus (true)) ? hoverIcon.get()
                                                                                   : normalIcon.get();

    const juce::Rectangle<float> area (iconInset, iconInset,
                                       juce::jmax (0.0f, (float) getWidth() - 2.0f * iconInset),
                                       juce::jmax (0.0f, (float) getHeight() - 2.0f * iconInset));

    if (area.isEmpty())
        return;

    // The framework's drawWithin fits the strokes' own bounds; the icons are designed in their
    // 32-unit view box, so that is what gets fitted.
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (iconViewBox, area);
    icon->draw (g, isEnabled() ? 1.0f : disabledIconOpacity, placement);
}

//==============================================================================
PresetBrowserComponent::PresetBrowserComponent (juce::AudioProcessorValueTreeState& state)
    : apvts (state)
{
    const auto makeButton = [this] (const char* data, int size, const juce::String& name, std::function<void()> action)
    {
        auto button = std::make_unique<IconButton> (data, size);
        button->onClick = std::move (action);
        button->setName (name);
        addAndMakeVisible (*button);
        return button;
    };

    initButton = makeButton (BinaryData::icon_init_svg, BinaryData::icon_init_svgSize, "Init", [] {});
    undoButton = makeButton (BinaryData::icon_undo_svg, BinaryData::icon_undo_svgSize, "Undo", [this]
    {
        if (undoManager != nullptr && undoManager->canUndo())
            undoManager->undo();
    });
    redoButton = makeButton (BinaryData::icon_redo_svg, BinaryData::icon_redo_svgSize, "Redo", [this]
    {
        if (undoManager != nullptr && undoManager->canRedo())
            undoManager->redo();
    });
    saveButton = makeButton (BinaryData::icon_save_svg, BinaryData::icon_save_svgSize, "Save", [] {});
    loadButton = makeButton (BinaryData::icon_load_svg, BinaryData::icon_load_svgSize, "Load", [] {});

    presetBox.setTextWhenNothingSelected ("Select Preset...");
    addAndMakeVisible (presetBox);

    prevButton = makeButton (BinaryData::icon_prev_svg, BinaryData::icon_prev_svgSize, "Previous preset", [] {});
    nextButton = makeButton (BinaryData::icon_next_svg, BinaryData::icon_next_svgSize, "Next preset", [] {});

    updateUndoRedoButtons();

    // The box's text label covers nearly all of it, so the box is listened to with its children.
    for (auto* c : listenedComponents())
        c->addMouseListener (this, c == &presetBox);
}

PresetBrowserComponent::~PresetBrowserComponent()
{
    setUndoManager (nullptr);

    for (auto* c : listenedComponents())
        c->removeMouseListener (this);
}

std::vector<juce::Component*> PresetBrowserComponent::listenedComponents()
{
    return { initButton.get(), undoButton.get(), redoButton.get(), saveButton.get(), loadButton.get(),
             prevButton.get(), &presetBox, nextButton.get() };
}

//==============================================================================
void PresetBrowserComponent::setUndoManager (juce::UndoManager* newManager)
{
    if (undoManager != nullptr)
        undoManager->removeChangeListener (this);

    undoManager = newManager;

    if (undoManager != nullptr)
        undoManager->addChangeListener (this);

    updateUndoRedoButtons();
}

void PresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != undoManager || undoManager == nullptr)
        return;

    updateUndoRedoButtons();
}

void PresetBrowserComponent::updateUndoRedoButtons()
{
    undoButton->setEnabled (undoManager != nullptr && undoManager->canUndo());
    redoButton->setEnabled (undoManager != nullptr && undoManager->canRedo());
}

//==============================================================================
void PresetBrowserComponent::resized()
{
    const auto height = getHeight();
    titleBounds = { 20, height / 2 - 22, 180, 29 };
    makerBounds = { 21, height / 2 + 8, 160, 14 };

    auto area = getLocalBounds().reduced (sideMargin, verticalMargin);

    // The row keeps its height when the bar is lower than the row, and overhangs it evenly.
    const auto inset = (area.getHeight() - rowHeight) / 2;
    const auto rowY = area.getY() + inset;
    const auto rowH = area.getHeight() - 2 * inset;
    const auto inRow = [rowY, rowH] (juce::Rectangle<int> r) { return r.withY (rowY).withHeight (rowH); };

    area.removeFromLeft (titleRoom);

    auto right = area.removeFromRight (rightGroupWidth);
    const auto initArea = right.removeFromLeft (wideButton);
    right.removeFromLeft (buttonGap);
    const auto undoArea = right.removeFromLeft (wideButton);
    right.removeFromLeft (buttonGap);
    const auto redoArea = right.removeFromLeft (wideButton);

    const auto middle = area.reduced (sideMargin, 0);
    const auto blockWidth = juce::jlimit (minimumBlock, maximumBlock, middle.getWidth());
    auto block = juce::Rectangle<int> (middle.getX() + (middle.getWidth() - blockWidth) / 2, rowY, blockWidth, rowH);

    const auto saveArea = block.removeFromLeft (wideButton);
    block.removeFromLeft (buttonGap);
    const auto loadArea = block.removeFromLeft (wideButton);
    block.removeFromLeft (buttonGap);
    const auto prevArea = block.removeFromLeft (narrowButton);
    block.removeFromLeft (buttonGap);
    const auto nextArea = block.removeFromRight (narrowButton);
    block.removeFromRight (buttonGap);

    initButton->setBounds (inRow (initArea));
    undoButton->setBounds (inRow (undoArea));
    redoButton->setBounds (inRow (redoArea));
    saveButton->setBounds (saveArea);
    loadButton->setBounds (loadArea);
    prevButton->setBounds (prevArea);
    presetBox.setBounds (block);
    nextButton->setBounds (nextArea);
}

void PresetBrowserComponent::paint (juce::Graphics& g)
{
    g.setColour (Constants::kBrightText);
    g.setFont (KestrelonLookAndFeel::getBoldFont (26.0f).withExtraKerningFactor (-0.035f));
    g.drawText (titleText, titleBounds.toFloat(), juce::Justification::centredLeft, true);

    g.setColour (Constants::kDimText);
    g.setFont (KestrelonLookAndFeel::getMainFont (11.5f).withExtraKerningFactor (0.08f));
    g.drawText (makerText, makerBounds.toFloat(), juce::Justification::centredLeft, true);
}

//==============================================================================
void PresetBrowserComponent::mouseMove (const juce::MouseEvent& event)
{
    // Moves over the listened children arrive here too; the links are tested in the bar's own coordinates.
    const auto position = event.getEventRelativeTo (this).getPosition();
    const auto overLink = titleBounds.contains (position) || makerBounds.contains (position);
    setMouseCursor (overLink ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor) : juce::MouseCursor());
}

void PresetBrowserComponent::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;

    if (! (makerBounds.contains (event.getPosition()) || titleBounds.contains (event.getPosition())))
        return;

    const juce::URL site (KESTRELON_WEBSITE_URL);

    if (openWebPage)
        openWebPage (site);
    else
        site.launchInDefaultBrowser();
}

void PresetBrowserComponent::mouseEnter (const juce::MouseEvent& event)
{
    if (! onHelpText)
        return;

    const auto text = helpTextFor (event.eventComponent);

    if (text.isNotEmpty())
        onHelpText (text);
}

void PresetBrowserComponent::mouseExit (const juce::MouseEvent&)
{
    if (onHelpText)
        onHelpText ({});
}

juce::String PresetBrowserComponent::helpTextFor (const juce::Component* component) const
{
    const auto describe = [this] (const juce::String& description, const juce::String& fallback)
    {
        return undoManager != nullptr && description.isNotEmpty() ? description : fallback;
    };

    if (component == initButton.get())
        return "Init - Reset to default state";

    if (component == undoButton.get())
        return "Undo - " + describe (undoManager != nullptr ? undoManager->getUndoDescription() : juce::String(), "Last edit");

    if (component == redoButton.get())
        return "Redo - " + describe (undoManager != nullptr ? undoManager->getRedoDescription() : juce::String(), "Last undone edit");

    if (component == saveButton.get())
        return "Save - Save preset to file";

    if (component == loadButton.get())
        return "Load - Load preset from file";

    if (component == prevButton.get())
        return "Previous - Load previous preset";

    if (component == &presetBox || presetBox.isParentOf (component))
        return "Preset - Browse by instrument, bus or sound design";

    if (component == nextButton.get())
        return "Next - Load next preset";

    return {};
}

//==============================================================================
void PresetBrowserComponent::showFileDialog (const FileDialog& dialog, std::function<void (const juce::File&)> onChosen)
{
    if (launchFileDialog)
    {
        launchFileDialog (dialog, std::move (onChosen));
        return;
    }

    fileChooser = std::make_unique<juce::FileChooser> (dialog.title, dialog.initialLocation, dialog.filePattern, true);
    fileChooser->launchAsync (dialog.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
    {
        onChosen (chooser.getResult());
    });
}

} // namespace Kestrelon
