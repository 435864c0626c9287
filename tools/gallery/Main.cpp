// Renders the editor theme's controls into PNG sheets (two pixels per point), without a display:
// kestrelon-gallery [output folder]
#include "editor/Constants.h"
#include "editor/KestrelonLookAndFeel.h"
#include "engine/SaturationCurves.h"
#include "BandControlsRenders.h"
#include "EditorRenders.h"
#include "FrequencyDisplayRenders.h"
#include "PanelRenders.h"
#include "PresetBarRenders.h"
#include "support/HeadlessPeer.h"
#include "SaveRender.h"

#include <BinaryData.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <unistd.h>

namespace
{

using namespace Kestrelon;
using KestrelonTest::HeadlessWindow;

// Pixels per point for every snapshot and drawing. writeSheet also scales its gaps, caption
// heights and fonts by this value.
constexpr float kScale = 2.0f;

// One captioned image in a sheet. Its image is already at kScale pixels per point.
struct Tile
{
    juce::String caption;
    juce::Image image;
};

/** A padded cell of background colour holding one control, as it would sit on a panel. */
class Cell : public juce::Component
{
public:
    // The cell borrows the control and does not own it. The 12-pixel padding on each side turns a
    // 60 × 60 control into an 84 × 84 cell.
    Cell (juce::Component& controlToShow, int width, int height, juce::Colour backgroundToUse)
        : control (controlToShow), background (backgroundToUse)
    {
        setSize (width + 24, height + 24);
        addAndMakeVisible (control);
        control.setBounds (12, 12, width, height);
    }

    // Only the padding shows this colour, because the control paints over its own bounds.
    void paint (juce::Graphics& g) override { g.fillAll (background); }

private:
    // Stored as a reference, so the control must outlive the cell. capture detaches it before the
    // cell is destroyed.
    juce::Component& control;
    juce::Colour background;
};

// Owns one headless window that shows every captured tile in turn, and the folder the sheets are
// written to. Render functions call capture or draw for each tile, then writeSheet once.
class Gallery
{
public:
    explicit Gallery (juce::File folderToUse) : folder (std::move (folderToUse)) {}

    /** Shows the control in a cell of the headless window, lets `prepare` set its state, and grabs it. */
    Tile capture (const juce::String& caption, juce::Component& control, int width, int height,
                  const std::function<void (HeadlessWindow&)>& prepare = {},
                  juce::Colour background = Constants::kPanel)
    {
        // A new cell is made for each capture, so every tile can have its own size and background
        // around a control that is reused across tiles.
        Cell cell (control, width, height, background);
        window.addAndMakeVisible (cell);

        // prepare runs after the cell is on the window, so hovering or focusing acts on a control
        // that is visible and sized.
        if (prepare)
            prepare (window);

        // The snapshot covers the whole cell, padding included. At kScale 2, a 60 × 60 control
        // gives a 168 × 168 image.
        auto image = cell.createComponentSnapshot (cell.getLocalBounds(), true, kScale);

        // Clears hover and focus, so the next tile of the same control starts from its idle look.
        window.unhover();
        window.grabKeyboardFocus(); // takes the focus away from whatever the tile gave it to
        // Undoes both parent links before the cell leaves scope, so the control is free to go into
        // the next cell.
        window.removeChildComponent (&cell);
        cell.removeChildComponent (&control);
        return { caption, image };
    }

    /** Draws the tiles in rows with their captions and writes the sheet. */
    void writeSheet (const juce::String& name, const std::vector<Tile>& tiles, int columns)
    {
        // 16 pixels between cells. Captions get a 32-pixel band under each image.
        const int gap = (int) (8 * kScale);
        const int captionHeight = (int) (16 * kScale);
        // Rounds up: 14 tiles in 6 columns give 3 rows.
        const auto rows = ((int) tiles.size() + columns - 1) / columns;
        // Every column shares one width, which is the widest tile but never less than 192 pixels.
        int cellWidth = (int) (96 * kScale);
        std::vector<int> rowHeights ((size_t) rows, 0);

        for (size_t i = 0; i < tiles.size(); ++i)
        {
            cellWidth = juce::jmax (cellWidth, tiles[i].image.getWidth());
            // Each row is as tall as its tallest image. With 6 columns, tiles 6 to 11 fall in row
            // 1.
            auto& rowHeight = rowHeights[i / (size_t) columns];
            rowHeight = juce::jmax (rowHeight, tiles[i].image.getHeight());
        }

        // Starts with the top gap. Each row then adds its height, a caption band and a gap.
        int sheetHeight = gap;

        for (auto h : rowHeights)
            sheetHeight += h + captionHeight + gap;

        // One gap on the left and one after each column. Six 192-pixel columns give 16 + 6 × 208 =
        // 1264 pixels.
        juce::Image sheet (juce::Image::RGB, gap + columns * (cellWidth + gap), sheetHeight, true);
        juce::Graphics g (sheet);
        g.fillAll (Constants::kBackground);
        g.setFont (KestrelonLookAndFeel::getMainFont (10.0f * kScale));

        // y moves down only after the last column of a row, so a short final row needs no step.
        for (size_t i = 0, y = (size_t) gap; i < tiles.size(); ++i)
        {
            const auto row = i / (size_t) columns;
            const auto x = gap + (int) (i % (size_t) columns) * (cellWidth + gap);
            g.drawImageAt (tiles[i].image, x, (int) y);
            g.setColour (Constants::kDimText);
            // The caption sits right under the tile's own image, not under the row's tallest one.
            // It is cut to the column width with an ellipsis.
            g.drawText (tiles[i].caption, x, (int) y + tiles[i].image.getHeight(), cellWidth, captionHeight,
                        juce::Justification::centredLeft, true);

            if (i % (size_t) columns == (size_t) columns - 1)
                y += (size_t) (rowHeights[row] + captionHeight + gap);
        }

        const auto file = folder.getChildFile (name + ".png");

        saveRender (sheet, file);
    }

    /** Draws straight into an image with the look and feel, for things that need no component. */
    static Tile draw (const juce::String& caption, int width, int height, const std::function<void (juce::Graphics&)>& paint)
    {
        // ARGB and cleared to transparent, so any area paint leaves unfilled stays clear on the
        // sheet. The transform lets paint work in points.
        juce::Image image (juce::Image::ARGB, (int) ((float) width * kScale), (int) ((float) height * kScale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (kScale));
        paint (g);
        return { caption, image };
    }

    // Public so that the prepare callbacks can hover with it and main can let it take focus.
    HeadlessWindow window { 800, 600 };

private:
    juce::File folder;
};

// Captures c by reference, so the lambda must run while c is alive, as it does inside capture.
auto hoverIt (juce::Component& c) { return [&c] (HeadlessWindow& w) { w.hover (c); }; }
// The control has to want focus before it can grab it. capture's grabKeyboardFocus on the window
// then takes the focus back.
auto focusIt (juce::Component& c) { return [&c] (HeadlessWindow&) { c.setWantsKeyboardFocus (true); c.grabKeyboardFocus(); }; }

//==============================================================================
void renderKnobs (Gallery& gallery)
{
    std::vector<Tile> tiles;

    // Each knob is on the heap, so it keeps a fixed address while a cell refers to it. An interval
    // of 0 gives a continuous range.
    auto knob = [] (double start, double end, double interval, double value)
    {
        auto slider = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        slider->setRange (start, end, interval);
        slider->setValue (value, juce::dontSendNotification);
        return slider;
    };

    // One knob is reused for several tiles, with only the prepare callback changing between them.
    auto unipolar = knob (0.0, 1.0, 0.0, 0.65);
    tiles.push_back (gallery.capture ("unipolar 0.65", *unipolar, 60, 60));
    tiles.push_back (gallery.capture ("unipolar, hover", *unipolar, 60, 60, hoverIt (*unipolar)));
    tiles.push_back (gallery.capture ("unipolar, focus", *unipolar, 60, 60, focusIt (*unipolar)));

    auto atStart = knob (0.0, 1.0, 0.0, 0.0);
    tiles.push_back (gallery.capture ("at start", *atStart, 60, 60));

    auto bipolarUp = knob (-12.0, 12.0, 0.0, 6.0);
    tiles.push_back (gallery.capture ("-12..12 at 6", *bipolarUp, 60, 60));
    tiles.push_back (gallery.capture ("-12..12 at 6, hover", *bipolarUp, 60, 60, hoverIt (*bipolarUp)));

    auto bipolarDown = knob (-12.0, 12.0, 0.0, -6.0);
    tiles.push_back (gallery.capture ("-12..12 at -6", *bipolarDown, 60, 60));

    auto bipolarZero = knob (-12.0, 12.0, 0.0, 0.0);
    tiles.push_back (gallery.capture ("-12..12 at 0", *bipolarZero, 60, 60));

    // A step of 1 makes the 0..5 range a six-position knob.
    auto discrete = knob (0.0, 5.0, 1.0, 2.0);
    tiles.push_back (gallery.capture ("0..5 at 2", *discrete, 60, 60));
    tiles.push_back (gallery.capture ("0..5 at 2, hover", *discrete, 60, 60, hoverIt (*discrete)));

    auto banded = knob (0.0, 1.0, 0.0, 0.4);
    // The fourth band colour replaces the fill colour, only for this knob.
    banded->setColour (juce::Slider::rotarySliderFillColourId, Constants::kBandColours[3]);
    tiles.push_back (gallery.capture ("band colour", *banded, 60, 60));
    tiles.push_back (gallery.capture ("band colour, hover", *banded, 60, 60, hoverIt (*banded)));

    auto large = knob (0.0, 1.0, 0.0, 1.0);
    tiles.push_back (gallery.capture ("100 px at end", *large, 100, 100));

    // An 80 × 50 area is not square, so this tile shows how the rotary fits a wide space.
    auto wide = knob (-1.0, 1.0, 0.0, -0.5);
    tiles.push_back (gallery.capture ("80 x 50", *wide, 80, 50));

    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal.setRange (0.0, 1.0);
    horizontal.setValue (0.3, juce::dontSendNotification);
    tiles.push_back (gallery.capture ("linear horizontal", horizontal, 120, 24));

    juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical.setRange (0.0, 1.0);
    vertical.setValue (0.7, juce::dontSendNotification);
    tiles.push_back (gallery.capture ("linear vertical", vertical, 24, 90));

    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    bar.setRange (0.0, 1.0);
    bar.setValue (0.5, juce::dontSendNotification);
    tiles.push_back (gallery.capture ("linear bar (framework)", bar, 120, 20));

    // 17 tiles in 6 columns give 3 rows, with 5 tiles in the last one.
    gallery.writeSheet ("knobs", tiles, 6);
}

//==============================================================================
void renderButtons (Gallery& gallery)
{
    std::vector<Tile> tiles;

    struct Role
    {
        const char* role;
        const char* text;
    };

    // Each role gets the same eight tiles. An empty role leaves the property unset, and "Solo"
    // differs from "solo" only in case.
    for (auto [role, text] : { Role { "", "Button" }, Role { "solo", "S" }, Role { "mute", "M" }, Role { "Solo", "Solo?" } })
    {
        juce::TextButton button (text);

        // role points at its first character, so the property is set only for a non-empty role.
        if (*role != 0)
            button.getProperties().set ("buttonRole", role);

        // The empty role appears as "default" in the captions.
        const juce::String prefix = *role != 0 ? juce::String (role) : juce::String ("default");
        tiles.push_back (gallery.capture (prefix + " idle", button, 60, 28));
        tiles.push_back (gallery.capture (prefix + " hover", button, 60, 28, hoverIt (button)));
        // The state is set inside prepare, so the pressed look is in place when the snapshot is
        // taken.
        tiles.push_back (gallery.capture (prefix + " down", button, 60, 28, [&] (HeadlessWindow&) { button.setState (juce::Button::buttonDown); }));
        // Puts the button back to normal, so the pressed state does not carry into the later
        // tiles.
        button.setState (juce::Button::buttonNormal);
        tiles.push_back (gallery.capture (prefix + " focus", button, 60, 28, focusIt (button)));

        // From here each state builds on the last: toggled, then toggled and disabled, then
        // disabled only.
        button.setToggleState (true, juce::dontSendNotification);
        tiles.push_back (gallery.capture (prefix + " toggled", button, 60, 28));
        tiles.push_back (gallery.capture (prefix + " toggled hover", button, 60, 28, hoverIt (button)));

        button.setEnabled (false);
        tiles.push_back (gallery.capture (prefix + " toggled disabled", button, 60, 28));
        // The button stays disabled for its last tile. The next loop pass constructs a new button.
        button.setToggleState (false, juce::dontSendNotification);
        tiles.push_back (gallery.capture (prefix + " disabled", button, 60, 28));
    }

    juce::ToggleButton bypass ("Bypass");
    tiles.push_back (gallery.capture ("toggle off", bypass, 72, 28));
    tiles.push_back (gallery.capture ("toggle off hover", bypass, 72, 28, hoverIt (bypass)));
    bypass.setToggleState (true, juce::dontSendNotification);
    // The role is set after the two off tiles, so only the on tile and the disabled tile carry it.
    bypass.getProperties().set ("buttonRole", "mute");
    tiles.push_back (gallery.capture ("toggle on (role mute)", bypass, 72, 28));
    bypass.setEnabled (false);
    tiles.push_back (gallery.capture ("toggle on disabled", bypass, 72, 28));

    // 4 roles × 8 tiles plus 4 toggle tiles make 36 tiles, which 8 columns lay out in 5 rows.
    gallery.writeSheet ("buttons", tiles, 8);
}

//==============================================================================
void renderCombos (Gallery& gallery)
{
    std::vector<Tile> tiles;

    const auto curveNames = Saturation::curveNames();

    juce::ComboBox box;
    // IDs start at 1 because ComboBox uses 0 for no selection. ID 3 selects the third curve name.
    box.addItemList (curveNames, 1);
    box.setSelectedId (3, juce::dontSendNotification);

    tiles.push_back (gallery.capture ("idle", box, 120, 28));
    tiles.push_back (gallery.capture ("hover", box, 120, 28, hoverIt (box)));
    tiles.push_back (gallery.capture ("focus", box, 120, 28, focusIt (box)));

    juce::ComboBox banded;
    // Uses only the first two names, so ID 2 shows the second one.
    banded.addItemList ({ curveNames[0], curveNames[1] }, 1);
    banded.setSelectedId (2, juce::dontSendNotification);
    banded.setColour (juce::ComboBox::arrowColourId, Constants::kBandColours[2]);
    tiles.push_back (gallery.capture ("own arrow colour, idle", banded, 120, 28));
    tiles.push_back (gallery.capture ("own arrow colour, hover", banded, 120, 28, hoverIt (banded)));

    juce::ComboBox narrow;
    // The same empty, hovered box at widths one point apart, so the two tiles can be compared side
    // by side.
    tiles.push_back (gallery.capture ("16 wide: no underline", narrow, 16, 28, hoverIt (narrow)));
    tiles.push_back (gallery.capture ("17 wide", narrow, 17, 28, hoverIt (narrow)));

    juce::ComboBox longText;
    longText.addItem ("A preset with a very long name", 1);
    longText.setSelectedId (1, juce::dontSendNotification);
    // A name far longer than 160 points, to show how the box cuts its text.
    tiles.push_back (gallery.capture ("long text", longText, 160, 34));

    gallery.writeSheet ("combos", tiles, 4);
}

//==============================================================================
void renderPopupMenu (Gallery& gallery, KestrelonLookAndFeel& lnf)
{
    // Describes one menu row. kind chooses between the section-header call and drawPopupMenuItem,
    // whose arguments the flags fill in order.
    struct Item
    {
        enum Kind { header, separator, item } kind;
        juce::String text;
        // The brace lists below fill these fields in order after kind and text, so { item,
        // "Drums", true, false, false, true } sets only subMenu.
        bool active = true, highlighted = false, ticked = false, subMenu = false;
        juce::String shortcut {};
        bool withIcon = false;
    };

    const std::vector<Item> items {
        { Item::header, "Factory" },
        { Item::item, "Init", true, false, true },
        { Item::item, "Warm Tape (highlighted)", true, true },
        { Item::item, "Drums", true, false, false, true },
        { Item::item, "Bass (ticked, submenu)", true, false, true, true },
        { Item::item, "With shortcut", true, false, false, false, "Ctrl+S" },
        { Item::item, "With icon", true, false, false, false, {}, true },
        { Item::separator, {} },
        { Item::header, "User" },
        { Item::item, "Inactive", false },
        { Item::item, "Inactive highlighted", false, true },
        { Item::item, "Inactive ticked", false, false, true },
        { Item::item, "A long preset name that will not fit in the menu at all", true },
    };

    // height starts at 4 for the top padding that drawing begins below. Another 4 is added at the
    // bottom when the tile is made.
    int width = 0, height = 4;
    std::vector<int> heights;

    for (auto& item : items)
    {
        int w = 0, h = 0;
        // 24 is passed as the standard item height. The look and feel returns each row's ideal
        // size through w and h.
        lnf.getIdealPopupMenuItemSize (item.text, item.kind == Item::separator, 24, w, h);

        if (item.kind != Item::item)
            w = 0; // a header or separator does not widen the menu

        heights.push_back (h);
        // Only items shorter than 40 characters set the width, so the long last name must fit
        // within the width the others set.
        width = juce::jmax (width, item.kind == Item::item && item.text.length() < 40 ? w : 0);
        height += h;
    }

    auto icon = juce::Drawable::createFromImageData (BinaryData::icon_save_svg, BinaryData::icon_save_svgSize);
    // White in the save icon becomes the dim text colour, and this copy is shared by every item
    // that asks for an icon.
    icon->replaceColour (juce::Colours::white, Constants::kDimText);

    std::vector<Tile> tiles;
    tiles.push_back (Gallery::draw ("popup menu", width, height + 4, [&] (juce::Graphics& g)
    {
        lnf.drawPopupMenuBackground (g, width, height + 4);
        // Rows start 4 points down, matching the padding counted into height.
        int y = 4;

        for (size_t i = 0; i < items.size(); ++i)
        {
            const auto& item = items[i];
            const juce::Rectangle<int> area (0, y, width, heights[i]);

            if (item.kind == Item::header)
                lnf.drawPopupMenuSectionHeader (g, area, item.text);
            else
                lnf.drawPopupMenuItem (g, area, item.kind == Item::separator, item.active, item.highlighted, item.ticked,
                                       item.subMenu, item.text, item.shortcut, item.withIcon ? icon.get() : nullptr, nullptr);

            // Row heights come from the measuring pass, so the drawn rows fill exactly the
            // measured height.
            y += heights[i];
        }
    }));

    // A separator drawn in an area only 28 × 10, over the panel colour.
    tiles.push_back (Gallery::draw ("28-wide separator", 28, 10, [&] (juce::Graphics& g)
    {
        g.fillAll (Constants::kPanel);
        lnf.drawPopupMenuItem (g, { 0, 0, 28, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }));

    gallery.writeSheet ("popup", tiles, 2);
}

//==============================================================================
void renderScrollbars (Gallery& gallery)
{
    std::vector<Tile> tiles;

    juce::ScrollBar vertical (true);
    vertical.setRangeLimits (0.0, 100.0);
    // The visible range runs from 20 to 50 of 100; the second argument is a size, not an end.
    vertical.setCurrentRange (20.0, 30.0);
    // With auto-hide off, the bar stays drawn whatever its range.
    vertical.setAutoHide (false);
    tiles.push_back (gallery.capture ("vertical", vertical, 10, 140));
    tiles.push_back (gallery.capture ("vertical, hover", vertical, 10, 140, hoverIt (vertical)));

    juce::ScrollBar horizontal (false);
    horizontal.setRangeLimits (0.0, 100.0);
    // Start 50 with size 25, so the thumb covers 50 to 75.
    horizontal.setCurrentRange (50.0, 25.0);
    horizontal.setAutoHide (false);
    tiles.push_back (gallery.capture ("horizontal", horizontal, 160, 10));

    juce::Viewport viewport;
    juce::Component content;
    content.setSize (300, 600);
    // false means the viewport does not own content, which lives in this function's stack frame.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarThickness (8);
    // Content of 300 × 600 overflows the 160 × 140 viewport in both directions, so it can scroll
    // both ways.
    tiles.push_back (gallery.capture ("viewport", viewport, 160, 140));

    gallery.writeSheet ("scrollbars", tiles, 4);
}

//==============================================================================
void renderLabels (Gallery& gallery)
{
    std::vector<Tile> tiles;

    struct Case
    {
        const char* text;
        int width;
        juce::Justification justification;
    };

    // Each case gives the value label's text, width in points and justification. The last two
    // cases use narrow widths.
    const Case cases[] {
        { "250 Hz", 80, juce::Justification::centred },
        { "-3.0 dB", 80, juce::Justification::centred },
        { "45%", 80, juce::Justification::centred },
        { "Off", 80, juce::Justification::centred },
        { "1.2 k Hz", 80, juce::Justification::centred },
        { " 5 dB", 80, juce::Justification::centred },
        { "12.50 kHz", 80, juce::Justification::centredLeft },
        { "12.50 kHz", 44, juce::Justification::centred },
        { "12345678", 40, juce::Justification::centred },
    };

    for (auto& c : cases)
    {
        juce::Label name ({}, "Drive");
        juce::Label value ({}, c.text);
        // Styles both labels, but only the value label is captured. name exists because the
        // styling call takes the pair.
        KestrelonLookAndFeel::styleParameterLabels (name, value);
        value.setJustificationType (c.justification);
        // The outline is cleared, so only the faint background below marks the label's bounds.
        value.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);

        // A faint box shows the label's own bounds.
        juce::Component holder;
        // The holder fills the 80-wide cell while the label keeps its own width, so narrower
        // labels show their edge inside the cell.
        holder.addAndMakeVisible (value);
        value.setBounds (0, 0, c.width, 24);
        value.setColour (juce::Label::backgroundColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x0A));

        // For example, "\"12.50 kHz\" 44 px", with " left" added only for the centredLeft case.
        const auto caption = juce::String ("\"") + c.text + "\" " + juce::String (c.width) + " px"
                           + (c.justification == juce::Justification::centred ? "" : " left");
        tiles.push_back (gallery.capture (caption, holder, 80, 24));
    }

    juce::Label nameLabel ({}, "Drive");
    juce::Label valueLabel;
    KestrelonLookAndFeel::styleParameterLabels (nameLabel, valueLabel);
    nameLabel.setJustificationType (juce::Justification::centred);
    tiles.push_back (gallery.capture ("name label", nameLabel, 80, 20));

    juce::Label plain ({}, "Plain label, framework font");
    // A bold framework font is set directly on the label rather than one of the theme's fonts.
    plain.setFont (juce::Font (15.0f, juce::Font::bold));
    tiles.push_back (gallery.capture ("plain bold (mapped)", plain, 180, 24));

    // Drawn without components, showing the theme's main font and bold font over the panel colour.
    tiles.push_back (Gallery::draw ("Inter Regular / Bold", 220, 60, [] (juce::Graphics& g)
    {
        g.fillAll (Constants::kPanel);
        g.setColour (Constants::kText);
        g.setFont (KestrelonLookAndFeel::getMainFont (14.0f));
        g.drawText ("Kestrelon 0123456789 Hz dB %", 6, 4, 210, 24, juce::Justification::centredLeft);
        g.setFont (KestrelonLookAndFeel::getBoldFont (14.0f));
        g.drawText ("LOW MID  HIGH MID  Drive 45%", 6, 30, 210, 24, juce::Justification::centredLeft);
    }));

    gallery.writeSheet ("labels", tiles, 4);
}

//==============================================================================
void renderIcons (Gallery& gallery)
{
    struct Icon
    {
        const char* name;
        const char* data;
        int size;
    };

    // Each entry points at SVG data compiled into BinaryData, together with its size in bytes.
    const Icon icons[] {
        { "init", BinaryData::icon_init_svg, BinaryData::icon_init_svgSize },
        { "undo", BinaryData::icon_undo_svg, BinaryData::icon_undo_svgSize },
        { "redo", BinaryData::icon_redo_svg, BinaryData::icon_redo_svgSize },
        { "save", BinaryData::icon_save_svg, BinaryData::icon_save_svgSize },
        { "load", BinaryData::icon_load_svg, BinaryData::icon_load_svgSize },
        { "prev", BinaryData::icon_prev_svg, BinaryData::icon_prev_svgSize },
        { "next", BinaryData::icon_next_svg, BinaryData::icon_next_svgSize },
    };

    std::vector<Tile> tiles;

    for (auto& icon : icons)
    {
        // The icon is parsed once per tile. If parsing fails the pointer is null, and the paint
        // callback then draws only the panel fill.
        auto drawable = juce::Drawable::createFromImageData (icon.data, (size_t) icon.size);

        // The lambda captures drawable by reference and runs inside Gallery::draw, while drawable
        // is still in scope.
        tiles.push_back (Gallery::draw (icon.name, 120, 72, [&] (juce::Graphics& g)
        {
            g.fillAll (Constants::kPanel);

            if (drawable == nullptr)
                return;

            // This framework version fits a drawable's stroke bounds, not its view box, so the
            // 32-unit view box is mapped explicitly.
            auto drawInViewBox = [&g] (const juce::Drawable& d, juce::Rectangle<float> area, float opacity)
            {
                // Fits the 32 × 32 view box into the area, centred with its aspect kept. The
                // 64-point area scales it by 2 and the 18-point areas by 0.5625.
                d.draw (g, opacity, juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                        .getTransformToFit ({ 0.0f, 0.0f, 32.0f, 32.0f }, area));
            };

            // Large in white over the view box's outline, then at the preset bar's size (18 px)
            // in its three colours and, faded, as when disabled.
            g.setColour (Constants::kOutline);
            g.drawRect (4, 4, 64, 64);
            drawInViewBox (*drawable, { 4.0f, 4.0f, 64.0f, 64.0f }, 1.0f);

            // Each of the three small copies on the right gets one of these colours, in this order
            // from the top.
            const juce::Colour colours[] { Constants::kDimText, Constants::kAccent, Constants::kBrightText };

            for (int i = 0; i < 3; ++i)
            {
                // Works on copies, so replacing white in one copy leaves the original white for
                // the other draws.
                auto copy = drawable->createCopy();
                copy->replaceColour (juce::Colours::white, colours[i]);
                // The three rows sit at y = 4, 26 and 48 points.
                drawInViewBox (*copy, { 76.0f, 4.0f + 22.0f * (float) i, 18.0f, 18.0f }, 1.0f);
            }

            auto faded = drawable->createCopy();
            faded->replaceColour (juce::Colours::white, Constants::kDimText);
            // A fourth small copy, in the dim colour at 35% opacity, sits to the right of the
            // column.
            drawInViewBox (*faded, { 98.0f, 4.0f, 18.0f, 18.0f }, 0.35f);
        }));
    }

    gallery.writeSheet ("icons", tiles, 4);
}

} // namespace

// Renders every sheet into one folder. The control sheets go through one Gallery with the theme as
// default, followed by the band controls, preset bar, editor, frequency display and panels.
int main (int argc, char** argv)
{
    // The editor and the preset bar use the presets folder in the documents folder: a scratch home
    // keeps the renders out of the real one and lets them show known user presets.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("kestrelon-gallery-home-" + juce::String ((int) getpid()));
    // Deleting first clears any folder left by an earlier process that had the same id.
    home.deleteRecursively();
    home.createDirectory();
    // The final argument 1 replaces any existing HOME. This must happen before anything looks up
    // the documents folder.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    KestrelonTest::runWithoutDisplay();

    // Lives until main returns, so every render below runs with the GUI framework initialised.
    juce::ScopedJuceInitialiser_GUI framework;

    // A relative argument is resolved against the working directory. With no argument, the
    // KESTRELON_GALLERY_DIR macro supplies the folder.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (KESTRELON_GALLERY_DIR));

    {
        // The default theme applies only to the control sheets. The renderers after this block
        // manage their own.
        KestrelonLookAndFeel lnf;
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);

        {
            // The inner scope destroys the gallery and its window before the default theme is
            // cleared and lnf is destroyed.
            Gallery gallery (folder);
            // Lets capture's grabKeyboardFocus on the window take focus back from a control after
            // each tile.
            gallery.window.setWantsKeyboardFocus (true);

            renderKnobs (gallery);
            renderButtons (gallery);
            renderCombos (gallery);
            renderPopupMenu (gallery, lnf);
            renderScrollbars (gallery);
            renderLabels (gallery);
            renderIcons (gallery);
        }

        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Each of these takes only the folder and writes its own files there.
    renderBandControls (folder);
    renderPresetBar (folder);
    renderEditor (folder); // the editor installs its own theme
    renderFrequencyDisplay (folder);
    renderPanels (folder);

    // Removes the scratch home and anything the renders wrote into it.
    home.deleteRecursively();
    return 0;
}
