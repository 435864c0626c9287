/*
 * The preset bar draws the product title and maker text, which open a web page when clicked, and a
 * row of icon buttons around a combo box. The box lists factory presets in category submenus, then
 * user preset files from the presets folder. A pick in the box applies a factory preset or loads a
 * user file, and the preset's name is stored in the state's currentPreset property.
 * restorePresetSelection reads that name back to choose the item shown, at construction and on
 * each undo-manager change message. settledSelection records the selection the bar itself set, so
 * that a user's pick still waiting for its change handler is not overwritten. Save and load go
 * through an asynchronous file dialog, then rebuild the user list and the box before selecting the
 * file.
 */
#include "PresetBrowserComponent.h"

#include "FactoryPresets.h"

#include "../editor/Constants.h"
#include "../editor/KestrelonLookAndFeel.h"

#include <BinaryData.h>

#include <algorithm>

namespace Kestrelon
{

namespace
{
    // Pixels kept clear on every side of the icon; a 34 by 34 button leaves an 18 by 18 icon area.
    constexpr float iconInset = 8.0f;
    constexpr float disabledIconOpacity = 0.35f;
    // The icons are drawn in this 32 by 32 design box, and paintButton fits the box, not the
    // strokes, into the inset area.
    const juce::Rectangle<float> iconViewBox { 0.0f, 0.0f, 32.0f, 32.0f };

    constexpr int sideMargin = 20;
    constexpr int verticalMargin = 6;
    // Height the buttons and the box keep, centred vertically in the bar by resized.
    constexpr int rowHeight = 34;
    // Room at the left for the title and maker text, whose bounds end at x 200, inside the 20 +
    // 208 = 228 pixels this leaves before the buttons.
    constexpr int titleRoom = 208;
    // Exactly wide enough for init, undo and redo: 3 × 34 + 2 × 6 = 114.
    constexpr int rightGroupWidth = 114;
    constexpr int wideButton = 34;
    constexpr int narrowButton = 30;
    constexpr int buttonGap = 6;
    // Save, load, previous and next plus four gaps use 152 pixels, so the box gets at least 232 −
    // 152 = 80 and at most 502 − 152 = 350.
    constexpr int minimumBlock = 232;
    constexpr int maximumBlock = 502;

    const juce::String titleText = "Kestrelon";
    const juce::String makerText = "by Marovel";
    const juce::String presetFilePattern = "*.kestrelon";

    // Item IDs of the preset box: factory presets by table position, user files from here up.
    constexpr int lastFactoryId = 999;
    // User files get item IDs 10000, 10001 and so on, so they can never collide with factory IDs.
    // presetChosen ignores IDs from 1000 to 9999.
    constexpr int firstUserId = 10000;
} // namespace

//==============================================================================
IconButton::IconButton (const void* svgData, int svgSize)
    : juce::TextButton ({}, {})
{
    // A negative size is clamped to 0. If the data cannot be parsed, normalIcon stays null and the
    // button draws only its background.
    normalIcon = juce::Drawable::createFromImageData (svgData, (size_t) juce::jmax (0, svgSize));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // Clicked, not typed: a click must not leave the button waiting for Return to act again.
    setWantsKeyboardFocus (false);

    // The copies are made before any recolouring, so each copy still has white strokes for
    // replaceColour to find.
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
    // The background is drawn before the null check, so a button without an icon still shows its
    // themed face.
    getLookAndFeel().drawButtonBackground (g, *this, findColour (juce::TextButton::buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (normalIcon == nullptr)
        return;

    // Pressed beats hovered. Keyboard focus on the button or one of its children also uses the
    // hover colour.
    const auto* icon = shouldDrawButtonAsDown ? downIcon.get()
                     : (shouldDrawButtonAsHighlighted || hasKeyboardFocus (true)) ? hoverIcon.get()
                                                                                   : normalIcon.get();

    // Example: a 30 × 34 narrow button gives a 14 × 18 area at (8, 8). The icon is centred in it
    // and scaled to fit the 14-pixel width.
    const juce::Rectangle<float> area (iconInset, iconInset,
                                       juce::jmax (0.0f, (float) getWidth() - 2.0f * iconInset),
                                       juce::jmax (0.0f, (float) getHeight() - 2.0f * iconInset));

    // A button 16 pixels or less in either dimension leaves no room, so no icon is drawn.
    if (area.isEmpty())
        return;

    // The framework's drawWithin fits the strokes' own bounds; the icons are designed in their
    // 32-unit view box, so that is what gets fitted.
    const auto placement = juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (iconViewBox, area);
    icon->draw (g, isEnabled() ? 1.0f : disabledIconOpacity, placement);
}

//==============================================================================
PresetBrowserComponent::PresetBrowserComponent (juce::AudioProcessorValueTreeState& state)
    : apvts (state),
      presetManager (state)
{
    // Each button is owned by its unique_ptr member and added as a visible child. The action
    // becomes its click handler.
    const auto makeButton = [this] (const char* data, int size, const juce::String& name, std::function<void()> action)
    {
        auto button = std::make_unique<IconButton> (data, size);
        button->onClick = std::move (action);
        button->setName (name);
        addAndMakeVisible (*button);
        return button;
    };

    initButton = makeButton (BinaryData::icon_init_svg, BinaryData::icon_init_svgSize, "Init", [this] { initialise(); });
    undoButton = makeButton (BinaryData::icon_undo_svg, BinaryData::icon_undo_svgSize, "Undo", [this]
    {
        // Both undo and redo are guarded, because the manager may be unset or have nothing to undo
        // or redo.
        if (undoManager != nullptr && undoManager->canUndo())
            undoManager->undo();
    });
    redoButton = makeButton (BinaryData::icon_redo_svg, BinaryData::icon_redo_svgSize, "Redo", [this]
    {
        if (undoManager != nullptr && undoManager->canRedo())
            undoManager->redo();
    });
    saveButton = makeButton (BinaryData::icon_save_svg, BinaryData::icon_save_svgSize, "Save", [this] { save(); });
    loadButton = makeButton (BinaryData::icon_load_svg, BinaryData::icon_load_svgSize, "Load", [this] { load(); });

    presetBox.setTextWhenNothingSelected ("Select Preset...");
    addAndMakeVisible (presetBox);
    presetBox.onChange = [this] { presetChosen(); };

    prevButton = makeButton (BinaryData::icon_prev_svg, BinaryData::icon_prev_svgSize, "Previous preset", [this] { stepPreset (-1); });
    nextButton = makeButton (BinaryData::icon_next_svg, BinaryData::icon_next_svgSize, "Next preset", [this] { stepPreset (1); });

    // Order matters. The user files must be listed before the box is filled, and the box filled
    // before a stored name can be matched to an item ID.
    refreshUserPresets();
    populatePresetBox();
    restorePresetSelection();
    updateUndoRedoButtons();

    // The box's text label covers nearly all of it, so the box is listened to with its children.
    for (auto* c : listenedComponents())
        c->addMouseListener (this, c == &presetBox);
}

PresetBrowserComponent::~PresetBrowserComponent()
{
    // Detaches from the undo manager, so its change messages no longer reach a destroyed bar.
    setUndoManager (nullptr);

    // The children are members that outlive this destructor body, so the bar removes itself as
    // their mouse listener explicitly.
    for (auto* c : listenedComponents())
        c->removeMouseListener (this);
}

// One list serves both adding and removing the listeners, so the two stay in step.
std::vector<juce::Component*> PresetBrowserComponent::listenedComponents()
{
    return { initButton.get(), undoButton.get(), redoButton.get(), saveButton.get(), loadButton.get(),
             prevButton.get(), &presetBox, nextButton.get() };
}

//==============================================================================
void PresetBrowserComponent::setUndoManager (juce::UndoManager* newManager)
{
    // The old manager is released before switching, so at most one manager broadcasts to the bar.
    if (undoManager != nullptr)
        undoManager->removeChangeListener (this);

    undoManager = newManager;

    if (undoManager != nullptr)
        undoManager->addChangeListener (this);

    // Switching managers sends no change message, so the buttons are refreshed here.
    updateUndoRedoButtons();
}

void PresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Broadcasts from anything other than the current manager are ignored.
    if (source != undoManager || undoManager == nullptr)
        return;

    // The recorded name is re-read after any undo-manager change, so the box follows whatever undo
    // or redo leaves in the state.
    restorePresetSelection();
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
    // Both bounds hang off the vertical centre. With a 60-pixel bar, the title spans y 8 to 37 and
    // the maker text y 38 to 52.
    titleBounds = { 20, height / 2 - 22, 180, 29 };
    makerBounds = { 21, height / 2 + 8, 160, 14 };

    auto area = getLocalBounds().reduced (sideMargin, verticalMargin);

    // The row keeps its height when the bar is lower than the row, and overhangs it evenly.
    const auto inset = (area.getHeight() - rowHeight) / 2;
    // Example: an area 37 high gives inset 1 by integer division, so the row is 35 high. An area
    // 30 high gives inset −2, a row 34 high, and a start 2 pixels above the area.
    const auto rowY = area.getY() + inset;
    const auto rowH = area.getHeight() - 2 * inset;
    const auto inRow = [rowY, rowH] (juce::Rectangle<int> r) { return r.withY (rowY).withHeight (rowH); };

    area.removeFromLeft (titleRoom);

    // The right group is cut off before the middle is measured, so the box block only gets what
    // lies between the title room and this group.
    auto right = area.removeFromRight (rightGroupWidth);
    const auto initArea = right.removeFromLeft (wideButton);
    right.removeFromLeft (buttonGap);
    const auto undoArea = right.removeFromLeft (wideButton);
    right.removeFromLeft (buttonGap);
    const auto redoArea = right.removeFromLeft (wideButton);

    const auto middle = area.reduced (sideMargin, 0);
    // The block is clamped, then centred in the middle. If the middle is only 200 wide, the
    // 232-wide block starts 16 pixels left of it and overhangs evenly.
    const auto blockWidth = juce::jlimit (minimumBlock, maximumBlock, middle.getWidth());
    auto block = juce::Rectangle<int> (middle.getX() + (middle.getWidth() - blockWidth) / 2, rowY, blockWidth, rowH);

    const auto saveArea = block.removeFromLeft (wideButton);
    block.removeFromLeft (buttonGap);
    const auto loadArea = block.removeFromLeft (wideButton);
    block.removeFromLeft (buttonGap);
    const auto prevArea = block.removeFromLeft (narrowButton);
    block.removeFromLeft (buttonGap);
    // Next is taken from the right end, so the box fills everything left between previous and
    // next.
    const auto nextArea = block.removeFromRight (narrowButton);
    block.removeFromRight (buttonGap);

    initButton->setBounds (inRow (initArea));
    undoButton->setBounds (inRow (undoArea));
    redoButton->setBounds (inRow (redoArea));
    // The block was built at rowY and rowH already, so these bounds need no inRow.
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
    // Outside the text bounds the cursor goes back to the default, including over the children
    // whose moves arrive here.
    setMouseCursor (overLink ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor) : juce::MouseCursor());
}

void PresetBrowserComponent::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the listened children also arrive here, with the child as eventComponent. They are
    // ignored, so only clicks on the bar's own surface can open the page.
    if (event.eventComponent != this)
        return;

    if (! (makerBounds.contains (event.getPosition()) || titleBounds.contains (event.getPosition())))
        return;

    const juce::URL site (KESTRELON_WEBSITE_URL);

    // When openWebPage is set it replaces launching the default browser.
    if (openWebPage)
        openWebPage (site);
    else
        site.launchInDefaultBrowser();
}

void PresetBrowserComponent::mouseEnter (const juce::MouseEvent& event)
{
    if (! onHelpText)
        return;

    // When the mouse enters the box's text label, eventComponent is that label; helpTextFor still
    // matches it through isParentOf.
    const auto text = helpTextFor (event.eventComponent);

    // Components without help text, such as the bar itself, send nothing and leave the previous
    // text in place.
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
        // With no manager, or nothing to undo or redo, the generic fallback text is used.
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
    {
        const auto& presets = FactoryPresets::getPresets();
        const auto id = presetBox.getSelectedId();

        // Only factory IDs 1 to the table size get a preset description. User file IDs and no
        // selection (0) fall through to the generic text.
        if (id >= 1 && id <= (int) presets.size())
        {
            const auto& preset = presets[(size_t) id - 1];
            const juce::String description (preset.description);
            // Gives "category - description", or "category - name" when the description is empty.
            return juce::String (preset.category) + " - " + (description.isNotEmpty() ? description : juce::String (preset.name));
        }

        return "Preset - Browse by instrument, bus or sound design";
    }

    if (component == nextButton.get())
        return "Next - Load next preset";

    return {};
}

//==============================================================================
void PresetBrowserComponent::refreshUserPresets()
{
    // The list is cleared first, so a missing folder leaves no stale entries.
    userPresets.clear();
    const auto folder = PresetManager::getPresetsDirectory();

    if (! folder.isDirectory())
        return;

    // Only files matching the pattern directly in the folder are listed; subfolders are not
    // searched.
    auto files = folder.findChildFiles (juce::File::findFiles, false, presetFilePattern);
    // The files are sorted by path, so item IDs follow file-name order and stay stable between
    // rebuilds.
    files.sort();
    userPresets.assign (files.begin(), files.end());
}

void PresetBrowserComponent::populatePresetBox()
{
    // Clearing without notification keeps the rebuild from calling presetChosen. settledSelection
    // is reset to match the now-empty selection.
    presetBox.clear (juce::dontSendNotification);
    settledSelection = 0;
    auto& menu = *presetBox.getRootMenu();
    menu.addSectionHeader ("Factory presets - by source");

    const auto& presets = FactoryPresets::getPresets();

    for (const auto& category : FactoryPresets::getCategories())
    {
        juce::PopupMenu categoryMenu;

        // Every category scans the whole table, and an item's ID is its table position + 1. A
        // preset whose category is not in the list never appears.
        for (size_t i = 0; i < presets.size(); ++i)
            if (category == juce::String (presets[i].category))
                categoryMenu.addItem ((int) i + 1, presets[i].name, true, false);

        menu.addSubMenu (category, categoryMenu, true);
    }

    if (userPresets.empty())
        return;

    menu.addSeparator();
    menu.addSectionHeader ("User Presets");

    // Item ID 10000 + j maps straight back to userPresets[j] in presetChosen.
    for (size_t j = 0; j < userPresets.size(); ++j)
        menu.addItem (firstUserId + (int) j, userPresets[j].getFileNameWithoutExtension());
}

void PresetBrowserComponent::restorePresetSelection()
{
    // The user's pick wins over the name it is about to replace; its own handler records the new name.
    if (isPickPending())
        return;

    // An absent property reads as an empty string, and so clears the selection.
    const auto name = apvts.state.getProperty (FactoryPresets::currentPresetProperty).toString();

    if (name.isEmpty())
    {
        showSelection (0);
        return;
    }

    // Factory names win over a user file of the same name.
    const auto& presets = FactoryPresets::getPresets();

    for (size_t i = 0; i < presets.size(); ++i)
    {
        if (name == juce::String (presets[i].name))
        {
            showSelection ((int) i + 1);
            return;
        }
    }

    for (size_t j = 0; j < userPresets.size(); ++j)
    {
        if (name == userPresets[j].getFileNameWithoutExtension())
        {
            showSelection (firstUserId + (int) j);
            return;
        }
    }

    // A name that matches no item is shown as plain text. The box then reports ID 0, and that is
    // recorded, so no pick appears to be pending.
    presetBox.setText (name, juce::dontSendNotification);
    settledSelection = presetBox.getSelectedId();
}

void PresetBrowserComponent::showSelection (int itemId)
{
    presetBox.setSelectedId (itemId, juce::dontSendNotification);
    // The ID is read back from the box, so settledSelection always equals what isPickPending will
    // compare against.
    settledSelection = presetBox.getSelectedId();
}

bool PresetBrowserComponent::isPickPending() const
{
    // True from a user's pick until presetChosen runs and settles it.
    return presetBox.getSelectedId() != settledSelection;
}

void PresetBrowserComponent::selectUserPreset (const juce::File& file)
{
    // Only a file found in the folder listing is selected and recorded. Any other file leaves the
    // box and the recorded name unchanged.
    const auto found = std::find (userPresets.begin(), userPresets.end(), file);

    if (found == userPresets.end())
        return;

    showSelection (firstUserId + (int) std::distance (userPresets.begin(), found));
    setCurrentPresetName (file.getFileNameWithoutExtension());
}

void PresetBrowserComponent::setCurrentPresetName (const juce::String& name)
{
    // The name is written with no undo manager, so recording it is never an undo step of its own.
    apvts.state.setProperty (FactoryPresets::currentPresetProperty, name, nullptr);
}

//==============================================================================
void PresetBrowserComponent::presetChosen()
{
    const auto id = presetBox.getSelectedId();
    // Settled first, so that restorePresetSelection calls made while the preset is applied see no
    // pending pick.
    settledSelection = id;
    const auto& presets = FactoryPresets::getPresets();

    if (id >= 1 && id <= lastFactoryId)
    {
        // IDs in the factory range beyond the table size do nothing.
        if (id <= (int) presets.size())
            FactoryPresets::applyPreset (apvts, presets[(size_t) id - 1]);

        return;
    }

    if (id < firstUserId)
        return;

    const auto position = (size_t) (id - firstUserId);

    // The undo history is cleared only when the file really loaded. A failed load keeps the
    // history.
    if (position < userPresets.size() && presetManager.loadPreset (userPresets[position]) && undoManager != nullptr)
        undoManager->clearUndoHistory();

    // Recorded even when the file could not be loaded, so the box and the state agree.
    setCurrentPresetName (presetBox.getText());
}

void PresetBrowserComponent::stepPreset (int direction)
{
    const auto count = presetBox.getNumItems();

    if (count < 1)
        return;

    // With nothing selected (index −1), previous goes to the last item and next to the first. Both
    // directions wrap at the ends, so with 60 items, next from index 59 goes to 0.
    const auto current = presetBox.getSelectedItemIndex();
    const auto next = direction < 0 ? (current >= 1 ? current - 1 : count - 1)
                                    : (current >= 0 && current < count - 1 ? current + 1 : 0);

    // The notification lets the change handler apply the preset, exactly as for a pick with the
    // mouse.
    presetBox.setSelectedId (presetBox.getItemId (next), juce::sendNotification);
}

void PresetBrowserComponent::initialise()
{
    FactoryPresets::applyPreset (apvts, FactoryPresets::getInitPreset());
    // The selection and the recorded name are both cleared. Clearing the history then stops undo
    // from stepping back past the reset.
    showSelection (0);
    setCurrentPresetName ({});

    if (undoManager != nullptr)
        undoManager->clearUndoHistory();
}

void PresetBrowserComponent::save()
{
    const FileDialog dialog { "Save Preset", PresetManager::getPresetsDirectory(), presetFilePattern,
                              juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles };

    // The dialog may answer after the bar is gone; the SafePointer then makes the callback do
    // nothing. An empty file means the dialog was cancelled.
    showFileDialog (dialog, [bar = juce::Component::SafePointer<PresetBrowserComponent> (this)] (const juce::File& chosen)
    {
        if (bar == nullptr || chosen == juce::File())
            return;

        if (! bar->presetManager.savePreset (chosen))
            return;

        bar->refreshUserPresets();
        bar->populatePresetBox();
        // The new entry is looked up through PresetManager's file for the chosen path, not through
        // the chosen path itself.
        bar->selectUserPreset (PresetManager::getPresetFileFor (chosen));
    });
}

void PresetBrowserComponent::load()
{
    const FileDialog dialog { "Load Preset", PresetManager::getPresetsDirectory(), presetFilePattern,
                              juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles };

    showFileDialog (dialog, [bar = juce::Component::SafePointer<PresetBrowserComponent> (this)] (const juce::File& chosen)
    {
        if (bar == nullptr || chosen == juce::File())
            return;

        if (! bar->presetManager.loadPreset (chosen))
            return;

        if (bar->undoManager != nullptr)
            bar->undoManager->clearUndoHistory();

        bar->refreshUserPresets();
        bar->populatePresetBox();
        // A file loaded from outside the presets folder is not in the list, so the box keeps its
        // previous selection.
        bar->selectUserPreset (chosen);
    });
}

//==============================================================================
void PresetBrowserComponent::showFileDialog (const FileDialog& dialog, std::function<void (const juce::File&)> onChosen)
{
    // An injected launcher, when set, replaces the system dialog entirely.
    if (launchFileDialog)
    {
        launchFileDialog (dialog, std::move (onChosen));
        return;
    }

    // The chooser is kept as a member so it lives until its asynchronous callback; a new dialog
    // replaces the previous chooser. The final true asks for the platform's native dialog.
    fileChooser = std::make_unique<juce::FileChooser> (dialog.title, dialog.initialLocation, dialog.filePattern, true);
    fileChooser->launchAsync (dialog.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
    {
        // A cancelled chooser returns the empty file, matching the contract that launchFileDialog
        // must keep.
        onChosen (chooser.getResult());
    });
}

} // namespace Kestrelon
