/*
 * Builds gallery sheets of the preset bar. renderPresetBar installs the theme as the default
 * look-and-feel and saves two user presets. It then builds four BarOnProcessor fixtures one after
 * another, each a real processor and a bar in a headless window, drives each into a state through
 * the box, the undo manager or the state tree, and snapshots it. drawMenu paints the box's root
 * menu and Drums submenu with the same look-and-feel without opening popups, and stack lays the
 * tiles out one under another with captions. The theme stays the default until every drawing is
 * done.
 */
#include "PresetBarRenders.h"

#include "editor/Constants.h"
#include "editor/KestrelonLookAndFeel.h"
#include "engine/PluginProcessor.h"
#include "presets/PresetBrowserComponent.h"
#include "presets/PresetManager.h"
#include "support/HeadlessPeer.h"
#include "support/MessagePump.h"
#include "SaveRender.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace
{

using namespace Kestrelon;
using KestrelonTest::HeadlessWindow;

// Every snapshot, menu drawing and sheet size is multiplied by this; e.g. a 1040-point bar in its
// 1080-point window becomes a 2160-pixel-wide image.
constexpr float kScale = 2.0f;

// Searches only direct children by component name; the first match wins and nullptr means none.
juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;

    return nullptr;
}

// Takes the first direct child that is a combo box; a bar without one asserts in debug builds and
// throws, so no reference is returned.
juce::ComboBox& boxOf (PresetBrowserComponent& bar)
{
    for (auto* child : bar.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            return *box;

    jassertfalse;
    throw std::logic_error ("preset bar without a box");
}

/** One bar on its own processor, shown in a headless window over the editor's background. */
struct BarOnProcessor
{
    // The window is 40 points wider than the bar, leaving a 20-point margin of background on each
    // side; e.g. width 600 gives a 640 by 60 window.
    explicit BarOnProcessor (int width)
    {
        window.setSize (width + 40, 60);
        // The processor's undo manager is what enables or disables the bar's undo and redo in the
        // later tiles.
        bar.setUndoManager (&processor.undoManager);
        // File dialogs and web pages become no-ops, so nothing outside the window opens while
        // rendering.
        bar.launchFileDialog = [] (const auto&, auto) {};
        bar.openWebPage = [] (const juce::URL&) {};
        window.addAndMakeVisible (bar);
        bar.setBounds (20, 0, width, 60);
    }

    // The whole window, margins included, at two pixels per point.
    juce::Image snapshot() { return window.createComponentSnapshot (window.getLocalBounds(), true, kScale); }

    struct Window : public HeadlessWindow
    {
        // Starts at 1080 by 60; the BarOnProcessor constructor resizes it to fit the bar.
        Window() : HeadlessWindow (1080, 60) {}
        void paint (juce::Graphics& g) override { g.fillAll (Constants::kBackground); }
    };

    KestrelonProcessor processor;
    Window window;
    // Declared after processor and window, so it is built from an existing parameter tree and
    // destroyed before both.
    PresetBrowserComponent bar { processor.apvts };
};

void settle() // lets the undo manager's and the box's change messages arrive
{
    KestrelonTest::pumpMessages();
}

/** Draws a popup menu's lines the way the theme draws them, without opening a window. */
juce::Image drawMenu (const juce::PopupMenu& menu, int selectedId)
{
    // This is the theme, since renderPresetBar installs it as the default before any menu is
    // drawn.
    auto& lnf = juce::LookAndFeel::getDefaultLookAndFeel();
    // Height starts at 8 for 4 points above and below the items, which is why drawing starts at y
    // = 4.
    int width = 0, height = 8;
    std::vector<std::pair<const juce::PopupMenu::Item*, int>> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        // 24 is the standard item height passed in; each item's ideal width gets 24 more points,
        // and the widest item sets the image width.
        lnf.getIdealPopupMenuItemSize (item.text, item.isSeparator, 24, w, h);
        width = juce::jmax (width, w + 24);
        lines.push_back ({ &item, h });
        height += h;
    }

    // A transparent image at pixel size; e.g. a 150 by 200 point menu gives 300 by 400 pixels.
    juce::Image image (juce::Image::ARGB, (int) ((float) width * kScale), (int) ((float) height * kScale), true);
    juce::Graphics g (image);
    // Everything after this is drawn in points.
    g.addTransform (juce::AffineTransform::scale (kScale));
    lnf.drawPopupMenuBackground (g, width, height);

    int y = 4;

    for (auto [item, h] : lines)
    {
        const juce::Rectangle<int> area (0, y, width, h);

        // Section headers are drawn apart; other items are never highlighted and are ticked only
        // when their nonzero ID equals selectedId, so separators and ID 0 are never ticked.
        if (item->isSectionHeader)
            lnf.drawPopupMenuSectionHeader (g, area, item->text);
        else
            lnf.drawPopupMenuItem (g, area, item->isSeparator, item->isEnabled, false, item->itemID != 0 && item->itemID == selectedId,
                                   item->subMenu != nullptr, item->text, {}, nullptr, nullptr);

        y += h;
    }

    return image;
}

juce::Image stack (const std::vector<std::pair<juce::String, juce::Image>>& tiles)
{
    // 16 and 32 pixels, that is 8 and 16 points at two pixels per point.
    const int gap = (int) (8 * kScale), captionHeight = (int) (16 * kScale);
    int width = 0, height = gap;

    for (auto& [caption, image] : tiles)
    {
        width = juce::jmax (width, image.getWidth());
        // Each tile adds its image, its caption band and one gap; e.g. two 120-pixel tiles give 16
        // + 2 × (120 + 32 + 16) = 352 pixels.
        height += image.getHeight() + captionHeight + gap;
    }

    // The widest tile plus a gap on each side; narrower tiles stay left-aligned.
    juce::Image sheet (juce::Image::RGB, width + 2 * gap, height, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF0B0F13));
    g.setFont (KestrelonLookAndFeel::getMainFont (10.0f * kScale));
    int y = gap;

    for (auto& [caption, image] : tiles)
    {
        g.drawImageAt (image, gap, y);
        g.setColour (Constants::kDimText);
        // The caption sits right under its image and is clipped with an ellipsis past the widest
        // tile's width.
        g.drawText (caption, gap, y + image.getHeight(), width, captionHeight, juce::Justification::centredLeft, true);
        y += image.getHeight() + captionHeight + gap;
    }

    return sheet;
}

} // namespace

void renderPresetBar (const juce::File& folder)
{
    // The theme lives on this stack frame, so it is removed as default at the end before it is
    // destroyed.
    KestrelonLookAndFeel lnf;
    juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

    // Two user presets in the (scratch) presets folder, for the menu's user section.
    for (auto name : { "My Crunch", "Vocal Chain" })
    {
        KestrelonProcessor source;
        // Each preset holds a fresh processor's default state, saved into the presets directory so
        // the menu's user section has two entries.
        PresetManager (source.apvts).savePreset (PresetManager::getPresetsDirectory().getChildFile (name));
    }

    std::vector<std::pair<juce::String, juce::Image>> tiles;
    juce::Image menuImage, drumsImage;

    {
        // Each state gets its own scoped fixture, so no selection or undo history carries over
        // between tiles.
        BarOnProcessor fresh (1040);
        tiles.push_back ({ "fresh state: nothing selected, undo and redo disabled", fresh.snapshot() });
    }

    {
        BarOnProcessor picked (1040);
        auto& box = boxOf (picked.bar);
        box.setSelectedId (14, juce::sendNotification); // Drum Bus Punch
        // Lets the selection's change messages reach the bar and the undo manager before hovering
        // and snapshotting.
        settle();
        picked.window.hover (*childNamed (picked.bar, "Save"));
        tiles.push_back ({ "Drum Bus Punch applied (undo enabled), Save hovered", picked.snapshot() });

        picked.window.hover (box);
        tiles.push_back ({ "preset box hovered", picked.snapshot() });
        picked.window.unhover();

        // Drawn while the box still exists, ticking its selected ID as the box would.
        menuImage = drawMenu (*box.getRootMenu(), box.getSelectedId());

        // Matches the submenu by its text; if none is found drumsImage stays null.
        for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
            if (it.getItem().text == "Drums" && it.getItem().subMenu != nullptr)
                drumsImage = drawMenu (*it.getItem().subMenu, box.getSelectedId());
    }

    {
        BarOnProcessor user (1040);
        auto& box = boxOf (user.bar);
        box.setSelectedId (10000, juce::sendNotification);
        settle();
        // Changes mix and then undoes it, so the undo manager holds one step to redo, as the
        // tile's caption says.
        user.processor.apvts.getParameter ("mix")->setValueNotifyingHost (0.5f);
        user.processor.apvts.copyState();
        user.processor.undoManager.undo();
        settle();
        auto* next = childNamed (user.bar, "Next preset");
        // Made focusable before grabbing focus so the snapshot shows Next focused.
        next->setWantsKeyboardFocus (true);
        next->grabKeyboardFocus();
        tiles.push_back ({ "user preset selected, redo enabled, Next focused", user.snapshot() });
    }

    {
        BarOnProcessor narrow (600);
        // Written straight to the state tree with no undo manager, as a name that matches no item
        // in the box.
        narrow.processor.apvts.state.setProperty ("currentPreset", "A name from a file elsewhere that is long", nullptr);
        narrow.processor.undoManager.clearUndoHistory(); // its change message restores the selection
        settle();
        tiles.push_back ({ "600 wide: the middle block at its least width, 232; a name from elsewhere shown as text", narrow.snapshot() });
    }

    // Each sheet becomes name.png in the folder; saveRender prints its path or reports the
    // failure.
    const auto write = [&folder] (const juce::String& name, const juce::Image& image)
    {
        const auto file = folder.getChildFile (name + ".png");

        saveRender (image, file);
    };

    write ("preset-bar", stack (tiles));
    // A null drumsImage has zero height, so its tile shows only its caption.
    write ("preset-menu", stack ({ { "root menu (ticks as the box shows them)", menuImage }, { "Drums submenu", drumsImage } }));

    // Clears the default before lnf goes out of scope.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
