/*
 * Holds the built-in presets as a compile-time table and writes a chosen one into the plug-in's
 * parameters. Each row gives plain values: decibels, hertz, mix, a saturation type index and
 * settings per band, tilt, body and air. Static assertions stop the build if any row leaves a band
 * out. getPresets and getCategories expose the table and the category names as function-local
 * statics built once, and getInitPreset returns a separate row whose crossovers are the
 * parameters' defaults. applyPreset discards a queued solo step, then sets every value through
 * setPlainValue inside one named undo transaction, closing it once the tree holds the new values
 * and the preset's name.
 */
#include "FactoryPresets.h"

#include "../engine/Parameters.h"
#include "../engine/PluginProcessor.h"

namespace Kestrelon
{

namespace
{
    // Plain ints for the saturation types, so table rows can fill the band record's integer type
    // field directly; givesEveryBand treats a negative type as a missing band, so each of these
    // must be zero or more for the build to pass.
    constexpr int Tape = (int) SaturationType::Tape;
    constexpr int Tube = (int) SaturationType::Tube;
    constexpr int Overdrive = (int) SaturationType::Overdrive;
    constexpr int Fuzz = (int) SaturationType::Fuzz;
    constexpr int Digital = (int) SaturationType::Digital;
    constexpr int Wavefolder = (int) SaturationType::Wavefolder;

    // Every table row's category uses one of these exact spellings; Init's own "Init" category is
    // not among them. getCategories returns them in this order.
    constexpr const char* categoryNames[] { "Drums", "Bass", "Vocals", "Guitars", "Keys",
                                            "Synths", "Mix Bus", "Master Bus", "Sound Design" };

    // Name, category, input gain, output gain, mix, crossovers, bands { drive, type, output, feedback } from
    // low to high, tilt, body, air, description.
    constexpr FactoryPreset presetTable[] {
    { "Warm Tape", "Mix Bus", 0.0f, 0.0f, 1.0f, 200.0f, 1000.0f, 5000.0f,
      { { 0.15f, Tape, 0.0f, 0.0f }, { 0.12f, Tape, 0.0f, 0.0f }, { 0.1f, Tape, 0.0f, 0.0f }, { 0.08f, Tape, 0.0f, 0.0f } },
      0.0f, 0.55f, 0.52f,
      "Broad tape warmth across a mix; use Output to compare this stronger colour." },
    { "Subtle Glow", "Keys", 0.0f, 0.0f, 0.8f, 200.0f, 1200.0f, 6000.0f,
      { { 0.1f, Tube, 0.0f, 0.0f }, { 0.08f, Tube, 0.0f, 0.0f }, { 0.06f, Tube, 0.0f, 0.0f }, { 0.05f, Tube, 0.0f, 0.0f } },
      0.0f, 0.5f, 0.55f,
      "Light tube glow for keys and electric piano with a little added air." },
    { "Analog Console", "Mix Bus", 0.0f, -1.0f, 1.0f, 180.0f, 900.0f, 4500.0f,
      { { 0.25f, Tape, 0.0f, 0.05f }, { 0.2f, Tube, 0.0f, 0.0f }, { 0.18f, Tape, 0.0f, 0.0f }, { 0.12f, Tube, 0.0f, 0.0f } },
      -0.1f, 0.58f, 0.48f,
      "Console-style mix colour with tape, tube and low-band feedback." },
    { "Vintage Warmth", "Guitars", 1.0f, -1.5f, 1.0f, 200.0f, 800.0f, 4000.0f,
      { { 0.3f, Tube, 0.0f, 0.08f }, { 0.35f, Tube, 1.0f, 0.05f }, { 0.2f, Tube, 0.0f, 0.0f }, { 0.1f, Tape, 0.0f, 0.0f } },
      -0.15f, 0.62f, 0.45f,
      "Full low-mid tube warmth for guitars that need more body." },
    { "Guitar Crunch", "Guitars", 2.0f, -2.0f, 1.0f, 150.0f, 800.0f, 4000.0f,
      { { 0.15f, Tape, -1.0f, 0.0f }, { 0.55f, Overdrive, 1.0f, 0.1f }, { 0.5f, Overdrive, 0.0f, 0.08f }, { 0.2f, Tape, -1.0f, 0.0f } },
      0.1f, 0.6f, 0.5f,
      "Midrange overdrive for crunchy guitars with softer lows and highs." },
    { "Bass Drive", "Bass", 1.0f, -1.0f, 1.0f, 120.0f, 600.0f, 3500.0f,
      { { 0.45f, Tube, 1.5f, 0.12f }, { 0.4f, Overdrive, 0.0f, 0.08f }, { 0.15f, Tape, -1.0f, 0.0f }, { 0.08f, Tape, -2.0f, 0.0f } },
      -0.2f, 0.65f, 0.42f,
      "Heavy low-band tube drive and low-mid overdrive for bass." },
    { "Full Throttle", "Sound Design", 3.0f, -4.0f, 1.0f, 180.0f, 1000.0f, 5000.0f,
      { { 0.5f, Overdrive, 0.0f, 0.15f }, { 0.7f, Fuzz, 1.0f, 0.1f }, { 0.65f, Overdrive, 0.0f, 0.08f }, { 0.4f, Fuzz, -1.0f, 0.05f } },
      0.05f, 0.55f, 0.48f,
      "Aggressive fuzz and overdrive across the spectrum for strong distortion." },
    { "Fuzz Machine", "Sound Design", 4.0f, -5.0f, 0.9f, 200.0f, 1000.0f, 5000.0f,
      { { 0.6f, Fuzz, -1.0f, 0.1f }, { 0.8f, Fuzz, 0.0f, 0.15f }, { 0.75f, Fuzz, 0.0f, 0.12f }, { 0.55f, Fuzz, -2.0f, 0.08f } },
      0.0f, 0.5f, 0.45f,
      "Heavy fuzz across all four bands for a deliberately dense texture." },
    { "Bit Destroyer", "Sound Design", 0.0f, -2.0f, 1.0f, 200.0f, 1200.0f, 5000.0f,
      { { 0.4f, Digital, 0.0f, 0.0f }, { 0.55f, Digital, 0.0f, 0.0f }, { 0.6f, Digital, 0.0f, 0.0f }, { 0.5f, Digital, -1.0f, 0.0f } },
      0.0f, 0.5f, 0.5f,
      "Digital quantisation across all bands for a rougher electronic texture." },
    { "Fold & Shape", "Synths", 1.0f, -3.0f, 0.85f, 180.0f, 1000.0f, 5500.0f,
      { { 0.3f, Wavefolder, 0.0f, 0.05f }, { 0.5f, Wavefolder, 0.0f, 0.1f }, { 0.55f, Wavefolder, 0.0f, 0.08f }, { 0.35f, Wavefolder, -1.0f, 0.0f } },
      0.0f, 0.5f, 0.55f,
      "Wavefolding across the spectrum for synth harmonic reshaping." },
    { "Feedback Swirl", "Sound Design", 0.0f, -2.0f, 0.9f, 200.0f, 1000.0f, 5000.0f,
      { { 0.25f, Tape, 0.0f, 0.4f }, { 0.3f, Tube, 0.0f, 0.5f }, { 0.25f, Tape, 0.0f, 0.45f }, { 0.2f, Tube, 0.0f, 0.35f } },
      0.0f, 0.5f, 0.52f,
      "Strong feedback with tape and tube colour for resonant textures." },
    { "Master Bus Glue", "Master Bus", 0.0f, 0.0f, 0.6f, 200.0f, 1000.0f, 6000.0f,
      { { 0.08f, Tape, 0.0f, 0.0f }, { 0.06f, Tape, 0.0f, 0.0f }, { 0.05f, Tape, 0.0f, 0.0f }, { 0.04f, Tape, 0.0f, 0.0f } },
      0.0f, 0.52f, 0.52f,
      "A parallel tape layer with a small body and air lift for the master bus." },
    { "Loudness Polish", "Master Bus", 0.0f, 0.0f, 0.7f, 180.0f, 1200.0f, 6000.0f,
      { { 0.12f, Tube, 0.5f, 0.0f }, { 0.1f, Tape, 0.0f, 0.0f }, { 0.08f, Tube, 0.0f, 0.0f }, { 0.06f, Tape, -0.5f, 0.0f } },
      0.05f, 0.53f, 0.55f,
      "A parallel tube and tape blend with subtle bass weight and added air." },
    { "Drum Bus Punch", "Drums", 0.0f, 0.0f, 1.0f, 130.0f, 900.0f, 5000.0f,
      { { 0.22f, Tape, -6.2f, 0.0f }, { 0.18f, Tube, -3.6f, 0.0f }, { 0.2f, Overdrive, -7.9f, 0.0f }, { 0.04f, Tape, -3.7f, 0.0f } },
      0.0f, 0.53f, 0.48f,
      "Round the low end and add snare bite while keeping cymbal drive light." },
    { "Kick Weight", "Drums", 0.0f, -0.6f, 1.0f, 85.0f, 350.0f, 3200.0f,
      { { 0.1f, Tape, -3.4f, 0.0f }, { 0.25f, Tube, -4.3f, 0.0f }, { 0.18f, Overdrive, -6.7f, 0.0f }, { 0.02f, Tape, -4.8f, 0.0f } },
      0.0f, 0.44f, 0.43f,
      "Emphasise kick weight and upper attack; keep the sub band gently driven." },
    { "Snare Snap", "Drums", 0.0f, 1.2f, 1.0f, 170.0f, 1400.0f, 6500.0f,
      { { 0.03f, Tape, -4.5f, 0.0f }, { 0.25f, Tube, -3.8f, 0.0f }, { 0.32f, Overdrive, -9.8f, 0.0f }, { 0.06f, Tape, -5.1f, 0.0f } },
      0.0f, 0.56f, 0.45f,
      "Bring forward snare body and crack with a softer top octave." },
    { "Drum Room Crush", "Drums", 0.0f, -0.2f, 0.45f, 150.0f, 700.0f, 4200.0f,
      { { 0.16f, Tape, -5.6f, 0.0f }, { 0.38f, Fuzz, -18.6f, 0.04f }, { 0.45f, Overdrive, -12.8f, 0.03f }, { 0.14f, Tape, -6.7f, 0.0f } },
      0.0f, 0.58f, 0.42f,
      "Dense room-mic grit blended with the original attack." },
    { "Percussion Silk", "Drums", 0.0f, 0.8f, 1.0f, 220.0f, 1800.0f, 7500.0f,
      { { 0.02f, Tape, -3.8f, 0.0f }, { 0.04f, Tape, -3.2f, 0.0f }, { 0.08f, Tube, -0.8f, 0.0f }, { 0.03f, Tape, -3.8f, 0.0f } },
      0.0f, 0.5f, 0.47f,
      "Light tape colour for shakers, hats and bright percussion." },
    { "Sub Harmonics", "Bass", 0.0f, 0.0f, 1.0f, 95.0f, 420.0f, 2200.0f,
      { { 0.3f, Tube, -5.4f, 0.0f }, { 0.16f, Tape, -5.1f, 0.0f }, { 0.04f, Tape, -4.2f, 0.0f }, { 0.0f, Tape, -3.0f, 0.0f } },
      0.0f, 0.52f, 0.4f,
      "Add low-band harmonics for sub bass without driving the whole spectrum." },
    { "Picked Bass Edge", "Bass", 0.0f, -0.4f, 1.0f, 110.0f, 650.0f, 3000.0f,
      { { 0.04f, Tape, -3.2f, 0.0f }, { 0.18f, Tube, -3.0f, 0.0f }, { 0.32f, Overdrive, -9.8f, 0.0f }, { 0.06f, Tape, -4.6f, 0.0f } },
      0.0f, 0.47f, 0.45f,
      "Preserve the fundamental and bring out pick attack in the upper mids." },
    { "Round Fingerstyle", "Bass", 0.0f, -0.9f, 1.0f, 100.0f, 480.0f, 2200.0f,
      { { 0.14f, Tape, -4.9f, 0.0f }, { 0.2f, Tube, -3.2f, 0.0f }, { 0.08f, Tape, -4.5f, 0.0f }, { 0.02f, Tape, -4.8f, 0.0f } },
      -0.04f, 0.54f, 0.43f,
      "Warm fingerstyle notes with a rounded top and a little low-mid body." },
    { "Synth Bass Growl", "Bass", 0.0f, -0.4f, 0.85f, 120.0f, 700.0f, 3500.0f,
      { { 0.0f, Tape, 0.0f, 0.0f }, { 0.42f, Overdrive, -12.0f, 0.0f }, { 0.32f, Fuzz, -18.1f, 0.0f }, { 0.08f, Tape, -6.0f, 0.0f } },
      0.0f, 0.48f, 0.4f,
      "Keep deep bass clean while adding overdrive and fuzz above it." },
    { "808 Translation", "Bass", 0.0f, 0.7f, 1.0f, 90.0f, 300.0f, 1800.0f,
      { { 0.42f, Tube, -7.2f, 0.0f }, { 0.24f, Overdrive, -8.8f, 0.0f }, { 0.06f, Tape, -4.6f, 0.0f }, { 0.0f, Tape, -4.0f, 0.0f } },
      0.0f, 0.46f, 0.38f,
      "Colour the 808 fundamental to generate harmonics for smaller speakers." },
    { "Lead Vocal Presence", "Vocals", 0.0f, 0.4f, 1.0f, 180.0f, 1600.0f, 6000.0f,
      { { 0.02f, Tape, -3.8f, 0.0f }, { 0.12f, Tube, -2.0f, 0.0f }, { 0.15f, Tape, -4.8f, 0.0f }, { 0.02f, Tape, -3.6f, 0.0f } },
      0.0f, 0.47f, 0.52f,
      "Focus upper-mid vocal detail with modest drive above the sibilance region." },
    { "Vocal Warmth", "Vocals", 0.0f, -0.3f, 1.0f, 150.0f, 900.0f, 5500.0f,
      { { 0.03f, Tape, -3.5f, 0.0f }, { 0.22f, Tube, -3.4f, 0.0f }, { 0.1f, Tube, -1.5f, 0.0f }, { 0.03f, Tape, -3.5f, 0.0f } },
      -0.02f, 0.57f, 0.48f,
      "Tube colour and low-mid body for a thin or cool vocal recording." },
    { "Rap Forward", "Vocals", 0.0f, 0.8f, 0.85f, 160.0f, 1300.0f, 5800.0f,
      { { 0.03f, Tape, -3.8f, 0.0f }, { 0.25f, Overdrive, -9.1f, 0.0f }, { 0.3f, Overdrive, -9.8f, 0.0f }, { 0.04f, Tape, -4.2f, 0.0f } },
      0.0f, 0.5f, 0.46f,
      "Midrange overdrive for an assertive rap vocal with restrained top-end grit." },
    { "Backing Vocal Softness", "Vocals", 0.0f, -0.2f, 1.0f, 200.0f, 1600.0f, 6500.0f,
      { { 0.04f, Tape, -4.2f, 0.0f }, { 0.12f, Tape, -4.6f, 0.0f }, { 0.08f, Tube, -2.2f, 0.0f }, { 0.04f, Tape, -4.7f, 0.0f } },
      -0.04f, 0.52f, 0.44f,
      "Round backing vocals and ease presence so the lead has more space." },
    { "Vocal Parallel Grit", "Vocals", 0.0f, -0.2f, 0.28f, 220.0f, 1100.0f, 4800.0f,
      { { 0.04f, Tape, -5.2f, 0.0f }, { 0.32f, Fuzz, -18.0f, 0.0f }, { 0.42f, Overdrive, -12.1f, 0.0f }, { 0.08f, Tape, -6.5f, 0.0f } },
      0.0f, 0.47f, 0.43f,
      "Blend midrange fuzz underneath a dry vocal for audible texture." },
    { "Acoustic Detail", "Guitars", 0.0f, 0.6f, 1.0f, 160.0f, 1200.0f, 6500.0f,
      { { 0.03f, Tape, -3.6f, 0.0f }, { 0.07f, Tube, -1.0f, 0.0f }, { 0.1f, Tape, -3.9f, 0.0f }, { 0.02f, Tape, -2.6f, 0.0f } },
      0.0f, 0.45f, 0.53f,
      "Gentle upper-mid colour for picked acoustic guitar, with less low-mid weight." },
    { "Electric Rhythm Bite", "Guitars", 0.0f, 2.0f, 1.0f, 140.0f, 850.0f, 4200.0f,
      { { 0.04f, Tape, -4.7f, 0.0f }, { 0.36f, Overdrive, -11.3f, 0.0f }, { 0.42f, Overdrive, -12.0f, 0.0f }, { 0.12f, Tape, -6.6f, 0.0f } },
      0.0f, 0.48f, 0.42f,
      "Overdrive the rhythm-guitar mids while keeping the low end tight." },
    { "Lead Guitar Focus", "Guitars", 0.0f, 0.0f, 1.0f, 180.0f, 1100.0f, 4800.0f,
      { { 0.05f, Tape, -4.4f, 0.0f }, { 0.28f, Tube, -4.4f, 0.0f }, { 0.38f, Overdrive, -11.1f, 0.0f }, { 0.1f, Tape, -6.4f, 0.0f } },
      0.0f, 0.55f, 0.4f,
      "A thicker, saturated lead midrange with a less fizzy high band." },
    { "Clean Guitar Body", "Guitars", 0.0f, -0.6f, 1.0f, 180.0f, 950.0f, 5000.0f,
      { { 0.04f, Tape, -3.7f, 0.0f }, { 0.18f, Tube, -2.5f, 0.0f }, { 0.1f, Tube, -1.5f, 0.0f }, { 0.04f, Tape, -3.6f, 0.0f } },
      0.0f, 0.58f, 0.49f,
      "Tube warmth for clean electric guitar without a heavily driven attack." },
    { "Guitar Bus Smooth", "Guitars", 0.0f, -0.2f, 1.0f, 150.0f, 1500.0f, 5200.0f,
      { { 0.06f, Tape, -4.1f, 0.0f }, { 0.14f, Tape, -5.2f, 0.0f }, { 0.18f, Tape, -6.7f, 0.0f }, { 0.07f, Tape, -4.8f, 0.0f } },
      -0.02f, 0.48f, 0.44f,
      "Gently round a guitar group and soften its upper-mid edge." },
    { "Grand Piano Bloom", "Keys", 0.0f, -0.8f, 1.0f, 160.0f, 1000.0f, 5500.0f,
      { { 0.04f, Tape, -3.2f, 0.0f }, { 0.08f, Tape, -3.7f, 0.0f }, { 0.05f, Tube, -0.2f, 0.0f }, { 0.02f, Tape, -2.5f, 0.0f } },
      0.0f, 0.53f, 0.52f,
      "Light tape colour and body for piano, with a little upper-register openness." },
    { "Electric Piano Velvet", "Keys", 0.0f, -0.5f, 1.0f, 180.0f, 1000.0f, 4500.0f,
      { { 0.06f, Tape, -3.6f, 0.0f }, { 0.22f, Tube, -3.6f, 0.0f }, { 0.14f, Tube, -2.7f, 0.0f }, { 0.04f, Tape, -4.4f, 0.0f } },
      0.0f, 0.55f, 0.44f,
      "Warm electric piano with gentle tube colour and rounded treble." },
    { "Tine Piano Bark", "Keys", 0.0f, 0.7f, 1.0f, 150.0f, 850.0f, 3800.0f,
      { { 0.05f, Tape, -3.7f, 0.0f }, { 0.32f, Overdrive, -10.2f, 0.0f }, { 0.18f, Tube, -3.1f, 0.0f }, { 0.03f, Tape, -3.6f, 0.0f } },
      0.0f, 0.54f, 0.48f,
      "Add overdriven low-mid bark while preserving the brighter tine attack." },
    { "Organ Drive", "Keys", 0.0f, 0.6f, 1.0f, 180.0f, 1200.0f, 5000.0f,
      { { 0.08f, Tape, -4.5f, 0.0f }, { 0.35f, Overdrive, -11.0f, 0.0f }, { 0.3f, Overdrive, -10.3f, 0.0f }, { 0.1f, Tape, -5.9f, 0.0f } },
      0.0f, 0.52f, 0.43f,
      "Growling organ mids with a restrained low band and rounded upper harmonics." },
    { "Keys Bus Clarity", "Keys", 0.0f, 0.5f, 1.0f, 220.0f, 1500.0f, 6200.0f,
      { { 0.03f, Tape, -3.3f, 0.0f }, { 0.06f, Tube, -1.1f, 0.0f }, { 0.08f, Tape, -3.6f, 0.0f }, { 0.02f, Tape, -2.7f, 0.0f } },
      0.0f, 0.43f, 0.52f,
      "Reduce low-mid congestion and add a small amount of presence to layered keys." },
    { "Analog Pad Warmth", "Synths", 0.0f, -0.4f, 1.0f, 180.0f, 1200.0f, 5200.0f,
      { { 0.06f, Tape, -3.6f, 0.0f }, { 0.22f, Tube, -3.6f, 0.0f }, { 0.15f, Tube, -2.7f, 0.0f }, { 0.08f, Tape, -5.0f, 0.0f } },
      -0.03f, 0.54f, 0.44f,
      "Tube colour in the middle bands with softer upper harmonics for pads." },
    { "Synth Lead Edge", "Synths", 0.0f, 0.2f, 1.0f, 180.0f, 1000.0f, 4800.0f,
      { { 0.05f, Tape, -3.4f, 0.0f }, { 0.26f, Overdrive, -9.5f, 0.0f }, { 0.22f, Fuzz, -15.3f, 0.0f }, { 0.1f, Tape, -5.4f, 0.0f } },
      0.0f, 0.48f, 0.47f,
      "Add a driven upper-mid edge while retaining the synth lead fundamental." },
    { "Pluck Definition", "Synths", 0.0f, 0.6f, 1.0f, 160.0f, 1400.0f, 6000.0f,
      { { 0.04f, Tape, -3.7f, 0.0f }, { 0.14f, Tube, -2.8f, 0.0f }, { 0.18f, Overdrive, -7.0f, 0.0f }, { 0.03f, Tape, -2.9f, 0.0f } },
      0.0f, 0.43f, 0.52f,
      "A focused midrange and lighter low mids for short synth plucks." },
    { "Arp Sparkle", "Synths", 0.0f, 0.0f, 1.0f, 180.0f, 1800.0f, 7000.0f,
      { { 0.03f, Tape, -3.6f, 0.0f }, { 0.09f, Tape, -4.2f, 0.0f }, { 0.12f, Tube, -1.7f, 0.0f }, { 0.48f, Digital, 0.6f, 0.0f } },
      0.0f, 0.47f, 0.55f,
      "Fine digital texture on high arpeggio notes with a gently coloured midrange." },
    { "Synth Bus Density", "Synths", 0.0f, -0.2f, 1.0f, 140.0f, 1000.0f, 5500.0f,
      { { 0.12f, Tape, -4.8f, 0.0f }, { 0.24f, Tube, -4.1f, 0.0f }, { 0.2f, Tape, -6.1f, 0.0f }, { 0.08f, Tape, -4.5f, 0.0f } },
      0.0f, 0.52f, 0.47f,
      "Tape and tube colour across a layered synth group with controlled treble." },
    { "Mix Bus Cohesion", "Mix Bus", 0.0f, -0.2f, 1.0f, 140.0f, 1000.0f, 6000.0f,
      { { 0.06f, Tape, -3.6f, 0.0f }, { 0.08f, Tape, -4.0f, 0.0f }, { 0.06f, Tape, -3.6f, 0.0f }, { 0.03f, Tape, -3.0f, 0.0f } },
      0.0f, 0.5f, 0.5f,
      "Light tape saturation across the mix with almost neutral tonal balance." },
    { "Mix Bus Warmth", "Mix Bus", 0.0f, -0.3f, 1.0f, 160.0f, 900.0f, 5500.0f,
      { { 0.05f, Tape, -3.4f, 0.0f }, { 0.1f, Tube, -1.3f, 0.0f }, { 0.05f, Tape, -3.4f, 0.0f }, { 0.02f, Tape, -3.1f, 0.0f } },
      0.0f, 0.52f, 0.48f,
      "A little low-mid tube colour with a softer top for a cool-sounding mix." },
    { "Mix Bus Open Top", "Mix Bus", 0.0f, -0.4f, 1.0f, 160.0f, 1800.0f, 7000.0f,
      { { 0.02f, Tape, -2.8f, 0.0f }, { 0.04f, Tape, -3.3f, 0.0f }, { 0.06f, Tube, -0.3f, 0.0f }, { 0.03f, Tape, -2.7f, 0.0f } },
      0.0f, 0.49f, 0.53f,
      "Gentle presence and air while keeping low-band drive minimal." },
    { "Mix Bus Low-End Focus", "Mix Bus", 0.0f, -0.2f, 1.0f, 100.0f, 500.0f, 5000.0f,
      { { 0.12f, Tape, -4.8f, 0.0f }, { 0.06f, Tube, -0.8f, 0.0f }, { 0.03f, Tape, -3.0f, 0.0f }, { 0.02f, Tape, -2.8f, 0.0f } },
      0.0f, 0.47f, 0.5f,
      "Round the bass band and reduce a little low-mid weight in a full mix." },
    { "Mix Bus Parallel Colour", "Mix Bus", 0.0f, -0.5f, 0.2f, 150.0f, 1100.0f, 5500.0f,
      { { 0.16f, Tape, -5.6f, 0.0f }, { 0.2f, Tube, -3.5f, 0.0f }, { 0.18f, Overdrive, -7.7f, 0.0f }, { 0.06f, Tape, -3.9f, 0.0f } },
      0.0f, 0.5f, 0.49f,
      "Blend a small amount of stronger saturation into an otherwise dry mix." },
    { "Master Gentle Tape", "Master Bus", 0.0f, -0.3f, 1.0f, 120.0f, 1000.0f, 6000.0f,
      { { 0.02f, Tape, -2.8f, 0.0f }, { 0.03f, Tape, -3.0f, 0.0f }, { 0.02f, Tape, -2.8f, 0.0f }, { 0.01f, Tape, -2.6f, 0.0f } },
      0.0f, 0.5f, 0.5f,
      "Very light tape colour across the master; zero feedback and neutral EQ." },
    { "Master Neutral Body", "Master Bus", 0.0f, -0.3f, 1.0f, 160.0f, 850.0f, 5500.0f,
      { { 0.0f, Tape, 0.0f, 0.0f }, { 0.03f, Tube, 0.5f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f } },
      0.0f, 0.51f, 0.5f,
      "A small low-mid lift with subtle tube colour and undriven outer bands." },
    { "Master Soft Presence", "Master Bus", 0.0f, -0.4f, 1.0f, 140.0f, 1700.0f, 6000.0f,
      { { 0.0f, Tape, 0.0f, 0.0f }, { 0.01f, Tape, -2.6f, 0.0f }, { 0.03f, Tape, -2.8f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f } },
      0.0f, 0.5f, 0.5f,
      "A restrained upper-mid lift with very light tape saturation." },
    { "Master Air Finish", "Master Bus", 0.0f, -0.4f, 1.0f, 150.0f, 1400.0f, 8000.0f,
      { { 0.0f, Tape, 0.0f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f }, { 0.01f, Tape, -2.6f, 0.0f }, { 0.02f, Tape, -2.7f, 0.0f } },
      0.0f, 0.5f, 0.52f,
      "A small air shelf with light top-band tape colour and undriven lows." },
    { "Master Low-End Calm", "Master Bus", 0.0f, -0.2f, 1.0f, 90.0f, 450.0f, 5500.0f,
      { { 0.04f, Tape, -3.5f, 0.0f }, { 0.01f, Tape, -2.7f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f } },
      0.0f, 0.49f, 0.5f,
      "A slight bass reduction and gentle low-band rounding for a heavy master." },
    { "Broken Speaker", "Sound Design", 2.0f, 4.0f, 1.0f, 300.0f, 1600.0f, 3800.0f,
      { { 0.1f, Tape, -16.4f, 0.0f }, { 0.52f, Fuzz, -20.9f, 0.0f }, { 0.48f, Overdrive, -12.7f, 0.0f }, { 0.12f, Tape, -16.8f, 0.0f } },
      0.0f, 0.42f, 0.28f,
      "Fuzzy midrange with deeply reduced lows and highs for a small-speaker effect." },
    { "Folded Harmonics", "Sound Design", 3.0f, -3.4f, 1.0f, 130.0f, 900.0f, 4800.0f,
      { { 0.08f, Tape, -4.0f, 0.0f }, { 0.62f, Wavefolder, -10.8f, 0.0f }, { 0.76f, Wavefolder, -11.6f, 0.0f }, { 0.1f, Tape, -6.4f, 0.0f } },
      0.0f, 0.48f, 0.43f,
      "Wavefold the middle bands while leaving a less distorted bass anchor." },
    { "Digital Dust", "Sound Design", 0.0f, -0.4f, 0.7f, 180.0f, 1200.0f, 5200.0f,
      { { 0.03f, Tape, -3.3f, 0.0f }, { 0.68f, Digital, 0.0f, 0.0f }, { 0.82f, Digital, 0.0f, 0.0f }, { 0.9f, Digital, -2.0f, 0.0f } },
      0.0f, 0.48f, 0.42f,
      "Coarse digital grain in the upper bands with a cleaner low foundation." },
    { "Industrial Midrange", "Sound Design", 2.0f, 0.9f, 1.0f, 150.0f, 1100.0f, 4500.0f,
      { { 0.18f, Tape, -9.0f, 0.0f }, { 0.62f, Fuzz, -22.7f, 0.06f }, { 0.58f, Overdrive, -14.0f, 0.04f }, { 0.25f, Fuzz, -20.9f, 0.0f } },
      0.0f, 0.54f, 0.35f,
      "Dense fuzz and overdrive focused in the mids, with softened sub and treble." },
    { "Parallel Feedback", "Sound Design", 0.0f, -0.3f, 0.35f, 180.0f, 950.0f, 4800.0f,
      { { 0.06f, Tape, -4.6f, 0.0f }, { 0.3f, Tube, -6.4f, 0.22f }, { 0.28f, Tape, -8.7f, 0.18f }, { 0.06f, Tape, -5.6f, 0.0f } },
      0.0f, 0.52f, 0.45f,
      "Blend a resonant, feedback-rich middle band underneath the original signal." },
    };

    // Init stays outside presetTable, so getPresets does not list it and it is reached only
    // through getInitPreset. Its crossovers come from the parameters' default frequencies rather
    // than fixed numbers, so it follows any change to those defaults. Every band gets drive 0, the
    // Tape type, output 0 and feedback 0, with tilt 0, body and air at 0.5, full mix and an empty
    // description.
    constexpr FactoryPreset initPreset { "Init", "Init", 0.0f, 0.0f, 1.0f,
                                         Parameters::crossoverRanges[0].defaultHz,
                                         Parameters::crossoverRanges[1].defaultHz,
                                         Parameters::crossoverRanges[2].defaultHz,
                                         { { 0.0f, Tape, 0.0f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f },
                                           { 0.0f, Tape, 0.0f, 0.0f }, { 0.0f, Tape, 0.0f, 0.0f } },
                                         0.0f, 0.5f, 0.5f,
                                         "" };

    // A row with fewer band records than bands leaves the missing ones at type -1.
    constexpr bool givesEveryBand (const FactoryPreset& preset)
    {
        // Usable in a constant expression, so the static assertions below evaluate it during
        // compilation; a single band left at type -1 fails the whole preset.
        for (const auto& band : preset.bands)
            if (band.type < 0)
                return false;

        return true;
    }

    // Takes the table by array reference so its length is deduced; a pointer would lose it and the
    // range-for below could not run.
    template <size_t numPresets>
    constexpr bool givesEveryBand (const FactoryPreset (&presets)[numPresets])
    {
        // Stops at the first preset with a missing band; the assertion then fails the build
        // without naming which row it was.
        for (const auto& preset : presets)
            if (! givesEveryBand (preset))
                return false;

        return true;
    }

    // A row written with one band record too few compiles into a preset whose last band has type
    // -1, and this assertion stops the build.
    static_assert (givesEveryBand (presetTable), "every factory preset gives a record for every band");
    // Init is checked on its own, since it is not a row of the table.
    static_assert (givesEveryBand (initPreset), "Init gives a record for every band");

    // Takes the value in the parameter's own units, such as decibels, hertz or a type index, and
    // hands it on normalised. For a linear range from -24 to 24, the value -6 becomes (-6 + 24) /
    // 48 = 0.375; a skewed range places it differently.
    void setPlainValue (juce::AudioProcessorValueTreeState& apvts, const juce::String& parameterID, float value)
    {
        // A state with another layout may lack one of ours, which is skipped; one not of ours is a mistake.
        jassert (Parameters::identifiers().contains (parameterID));

        // In a release build the assertion is gone, so an unknown identifier is skipped silently,
        // like one missing from the layout; getParameter then gives null, nothing is written and
        // no gesture is opened, so begin and end always come in pairs.
        if (auto* parameter = apvts.getParameter (parameterID))
        {
            // The range's own normalisation clamps to the range; the parameter snaps when it converts back,
            // so a type index outside the choices lands on the nearest one.
            const auto range = parameter->getNormalisableRange();
            // The change is framed as one gesture, so a host recording automation sees a single
            // edit with a start and an end.
            parameter->beginChangeGesture();
            // Notifies the host and the parameter's listeners with the normalised value; the
            // tree's copy of the value follows later, which is why applyPreset calls copyState
            // after the last write.
            parameter->setValueNotifyingHost (range.convertTo0to1 (value));
            // Closed straight after the single set, so no gesture stays open if a later write is
            // skipped.
            parameter->endChangeGesture();
        }
    }
} // namespace

// Built once, on the first call, from the table in its written order and kept for the rest of the
// program, so the returned reference stays valid and indices into it are stable. Initialisation of
// a function-local static is thread-safe in C++, so concurrent first calls still build it only
// once.
const std::vector<FactoryPreset>& FactoryPresets::getPresets()
{
    static const std::vector<FactoryPreset> presets (std::begin (presetTable), std::end (presetTable));
    return presets;
}

// Built on the first call from categoryNames, with std::size giving the count, so adding a name
// needs no other change here.
const juce::StringArray& FactoryPresets::getCategories()
{
    static const juce::StringArray categories (categoryNames, (int) std::size (categoryNames));
    return categories;
}

// initPreset has static storage, so the returned reference is valid for the whole program.
const FactoryPreset& FactoryPresets::getInitPreset()
{
    return initPreset;
}

// Writes the row's values, and bypass, solo and mute as well, so the result does not depend on
// those earlier settings. When the parameter state belongs to a processor of another class, the
// dynamic_cast yields null and the solo-step discard is skipped.
void FactoryPresets::applyPreset (juce::AudioProcessorValueTreeState& apvts, const FactoryPreset& preset)
{
    // The preset switches every solo off; a step queued for the old solos has nothing left to decide.
    if (auto* processor = dynamic_cast<KestrelonProcessor*> (&apvts.processor))
        processor->discardQueuedSoloStep();

    // Flushing first keeps an edit made just before the preset in the transaction that was open for it.
    apvts.copyState();

    // May be null when the parameter state was made without an undo manager; then no transaction
    // is opened and the property change below cannot be undone.
    auto* undoManager = apvts.undoManager;

    // The name becomes the undo label; the tree changes recorded until the next
    // beginNewTransaction, including the parameter values flushed by the later copyState, form
    // this one undo step.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction ("Load preset: " + juce::String (preset.name));

    // Gains and mix come from the row in plain units; bypass is always written off, so loading a
    // preset also takes the plug-in out of bypass.
    setPlainValue (apvts, ParameterIDs::inputGain, preset.inputGain);
    setPlainValue (apvts, ParameterIDs::outputGain, preset.outputGain);
    setPlainValue (apvts, ParameterIDs::mix, preset.mix);
    setPlainValue (apvts, ParameterIDs::bypass, 0.0f);
    // Crossover frequencies in hertz from the row; the normalisation clamps each to its own
    // parameter's range.
    setPlainValue (apvts, ParameterIDs::crossover1, preset.crossover1);
    setPlainValue (apvts, ParameterIDs::crossover2, preset.crossover2);
    setPlainValue (apvts, ParameterIDs::crossover3, preset.crossover3);

    // Runs once per band index, so record n of the row drives the parameters whose identifiers
    // carry band n.
    for (int band = 0; band < Parameters::numBands; ++band)
    {
        // Taken by reference, so the table's record is read in place, not copied.
        const auto& values = preset.bands[band];
        setPlainValue (apvts, ParameterIDs::band (band, BandParameter::drive), values.drive);
        // The type index is passed as a float plain value, like every other parameter, and the
        // choice parameter turns it back into a whole index.
        setPlainValue (apvts, ParameterIDs::band (band, BandParameter::type), (float) values.type);
        setPlainValue (apvts, ParameterIDs::band (band, BandParameter::output), values.output);
        setPlainValue (apvts, ParameterIDs::band (band, BandParameter::feedback), values.feedback);
        // Solo and mute are cleared for every band whatever the row holds; rows have no fields for
        // them.
        setPlainValue (apvts, ParameterIDs::band (band, BandParameter::solo), 0.0f);
        setPlainValue (apvts, ParameterIDs::band (band, BandParameter::mute), 0.0f);
    }

    // Tilt, body and air apply to the whole signal, so they are written once, after the bands, in
    // plain units from the row.
    setPlainValue (apvts, ParameterIDs::tilt, preset.tilt);
    setPlainValue (apvts, ParameterIDs::body, preset.body);
    setPlainValue (apvts, ParameterIDs::air, preset.air);

    // The name goes into the state tree through the same undo manager, so undoing the preset also
    // restores the previous name; with no undo manager the name change is not recorded for undo.
    apvts.state.setProperty (currentPresetProperty, juce::String (preset.name), undoManager);

    // Records the new values in the preset's transaction now, not at the parameter state's next timer tick.
    apvts.copyState();

    // Opening an unnamed transaction closes the preset's step, so the next edit becomes a separate
    // undo step rather than joining the preset load.
    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
}

} // namespace Kestrelon
