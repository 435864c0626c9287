// kestrelon-host: a small VST3 host for tests and for developers.
//   kestrelon-host info BUNDLE
//   kestrelon-host render BUNDLE IN.wav OUT.wav [--block N] [--layout mono|stereo] [--set ID=TEXT]...
//                         [--state-in FILE] [--state-out FILE]
//   kestrelon-host snapshot BUNDLE OUT.png [--wait MS]     (needs an X display)
//   kestrelon-host editor-cpu BUNDLE [--scale S] [--seconds N] [--runs N]   (needs an X display)

#include "EditorCpu.h"
#include "EditorSnapshot.h"
#include "FactoryClasses.h"
#include "HostedPlugin.h"
#include "ProgramLists.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <iostream>

namespace KestrelonHost
{

namespace
{
    // Thrown for every failure a command can meet, from bad arguments to a plug-in that will not
    // load; run catches it, prints the message to stderr and returns exit code 1.
    struct UsageError
    {
        juce::String message;
    };

    void print (const juce::String& text)
    {
        // std::endl flushes, so each line reaches a pipe at once.
        std::cout << text << std::endl;
    }

    // Builds one JSON object for a parameter; index is its position in the plug-in's parameter
    // array, and defaultText is the plug-in's own text for its normalised default value.
    juce::var parameterInfo (HostedPlugin& hosted, int index, juce::AudioProcessorParameter& parameter)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("index", index);
        object->setProperty ("name", parameter.getName (1024));
        object->setProperty ("identifier", hosted.identifierOf (parameter));
        object->setProperty ("defaultValue", parameter.getDefaultValue());
        object->setProperty ("defaultText", parameter.getText (parameter.getDefaultValue(), 1024));
        object->setProperty ("numSteps", parameter.getNumSteps());
        return object;
    }

    // Asks the plug-in about four fixed layouts, each with one input and one output bus, and
    // reports true or false for each under its label.
    juce::var layoutSupport (juce::AudioPluginInstance& plugin)
    {
        struct Layout
        {
            const char* name;
            juce::AudioChannelSet in, out;
        };

        const Layout layouts[] { { "mono/mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono() },
                                 { "stereo/stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo() },
                                 { "mono/stereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() },
                                 { "5.1/5.1", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1() } };

        const auto original = plugin.getBusesLayout();
        auto* object = new juce::DynamicObject();

        for (const auto& layout : layouts)
        {
            juce::AudioProcessor::BusesLayout candidate;
            candidate.inputBuses.add (layout.in);
            candidate.outputBuses.add (layout.out);
            object->setProperty (layout.name, plugin.checkBusesLayoutSupported (candidate));
        }

        // The layout found on entry is set again once the probing is done, so the plug-in's buses
        // are as they were for the rest of info.
        plugin.setBusesLayout (original);
        return object;
    }

    // Prints one JSON object with the plug-in's description, layout support, factory classes,
    // units and parameters; run has loaded the plug-in at 44100 Hz with 512-sample blocks.
    int info (HostedPlugin& hosted)
    {
        auto& plugin = hosted.instance();
        const auto& desc = hosted.description();

        auto* root = new juce::DynamicObject();
        root->setProperty ("name", desc.name);
        root->setProperty ("vendor", desc.manufacturerName);
        root->setProperty ("version", desc.version);
        root->setProperty ("category", desc.category);
        root->setProperty ("uniqueId", juce::String::toHexString (desc.uniqueId));
        root->setProperty ("identifier", desc.fileOrIdentifier);
        root->setProperty ("layouts", layoutSupport (plugin));
        root->setProperty ("classes", describeFactoryClasses (juce::File (desc.fileOrIdentifier)));
        root->setProperty ("unitInfo", describeProgramLists (plugin));

        juce::Array<juce::var> parameters;
        const auto& all = plugin.getParameters();

        for (int i = 0; i < all.size(); ++i)
            parameters.add (parameterInfo (hosted, i, *all[i]));

        root->setProperty ("parameters", parameters);
        print (juce::JSON::toString (juce::var (root)));
        return 0;
    }

    // Returns the argument after the option and moves i onto it, so the caller's ++i skips the
    // value; e.g. for "--block 256" at i = 4 it returns "256" and leaves i at 5, and the loop
    // resumes at 6.
    juce::String optionValue (const juce::StringArray& args, int& i)
    {
        if (i + 1 >= args.size())
            throw UsageError { "missing value after " + args[i] };

        return args[++i];
    }

    // Continuous values need a number; a choice or switch must name one of its values (or 0/1 for a switch).
    bool isReadable (juce::AudioProcessorParameter& parameter, const juce::String& text, float value)
    {
        const auto trimmed = text.trim();

        // A non-discrete parameter with more than 1000 steps counts as continuous: any text with a
        // digit passes, e.g. "-6 dB", since the plug-in's parser decides the number.
        if (! parameter.isDiscrete() && parameter.getNumSteps() > 1000)
            return trimmed.containsAnyOf ("0123456789");

        // A two-step switch also takes the plain 0 or 1.
        if (parameter.getNumSteps() == 2 && (trimmed == "0" || trimmed == "1"))
            return true;

        // Otherwise the text must round-trip: the parsed value's own text has to equal the input,
        // ignoring case, so a misspelt choice whose parse lands on another value is rejected.
        return parameter.getText (value, 1024).equalsIgnoreCase (trimmed);
    }

    // Splits at the first '=', so the text may contain more: "drive=3=x" gives ID "drive" and text
    // "3=x". A setting without '=' would leave the whole string as the ID, hence the explicit
    // check.
    void applySetting (HostedPlugin& hosted, const juce::String& setting)
    {
        const auto id = setting.upToFirstOccurrenceOf ("=", false, false);
        const auto text = setting.fromFirstOccurrenceOf ("=", false, false);

        if (! setting.contains ("=") || id.isEmpty())
            throw UsageError { "--set expects ID=TEXT, got \"" + setting + "\"" };

        auto* parameter = hosted.findParameter (id);

        if (parameter == nullptr)
            throw UsageError { "unknown parameter identifier \"" + id + "\"" };

        const auto value = parameter->getValueForText (text);

        if (! isReadable (*parameter, text, value))
            throw UsageError { "cannot read \"" + text + "\" as a value of " + id };

        // The change is wrapped in a gesture, as a host does for a user edit; value is the
        // normalised value the plug-in parsed from the text.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }

    juce::MemoryBlock readFile (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            throw UsageError { "cannot read " + file.getFullPathName() };

        return data;
    }

    // Reads the input file, loads the plug-in at the file's sample rate and the given block size,
    // sets the layout, restores any state, applies --set values, and then processes the whole file
    // block by block. Afterwards it saves the state if asked and writes a 32-bit WAV file.
    int render (const juce::StringArray& args)
    {
        if (args.size() < 4)
            throw UsageError { "render needs BUNDLE IN.wav OUT.wav" };

        // Relative paths resolve against the working directory; absolute ones are kept as given.
        const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]));
        const juce::File inFile (juce::File::getCurrentWorkingDirectory().getChildFile (args[2]));
        const juce::File outFile (juce::File::getCurrentWorkingDirectory().getChildFile (args[3]));

        int blockSize = 512;
        juce::String layoutName = "stereo";
        juce::StringArray settings;
        juce::File stateIn, stateOut;

        // Options follow the three positional arguments; each takes one value, and --set may
        // repeat, with its values applied in order.
        for (int i = 4; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (arg == "--block")
                blockSize = optionValue (args, i).getIntValue();
            else if (arg == "--layout")
                layoutName = optionValue (args, i);
            else if (arg == "--set")
                settings.add (optionValue (args, i));
            else if (arg == "--state-in")
                stateIn = juce::File::getCurrentWorkingDirectory().getChildFile (optionValue (args, i));
            else if (arg == "--state-out")
                stateOut = juce::File::getCurrentWorkingDirectory().getChildFile (optionValue (args, i));
            else
                throw UsageError { "unknown option " + arg };
        }

        // getIntValue gives 0 for text that is not a number, so "--block abc" is also stopped
        // here.
        if (blockSize <= 0)
            throw UsageError { "--block expects a positive number of samples" };

        if (layoutName != "mono" && layoutName != "stereo")
            throw UsageError { "--layout expects mono or stereo" };

        juce::AudioFormatManager audioFormats;
        audioFormats.registerBasicFormats();
        // createReaderFor returns null when none of the registered basic formats can open the
        // file.
        std::unique_ptr<juce::AudioFormatReader> reader (audioFormats.createReaderFor (inFile));

        if (reader == nullptr)
            throw UsageError { "cannot read a WAV file from " + inFile.getFullPathName() };

        const auto sampleRate = reader->sampleRate;
        // The channel count comes from --layout, not from the file.
        const auto numChannels = layoutName == "mono" ? 1 : 2;
        const auto numSamples = (int) reader->lengthInSamples;

        juce::String error;
        auto hosted = HostedPlugin::load (bundle, sampleRate, blockSize, error);

        if (hosted == nullptr)
            throw UsageError { error };

        auto& plugin = hosted->instance();
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        if (! plugin.setBusesLayout (layout))
            throw UsageError { "the plug-in refuses the " + layoutName + " layout" };

        // State is restored before the --set values are applied, so values given on the command
        // line override the stored ones.
        if (stateIn != juce::File())
            hosted->setComponentState (readFile (stateIn));

        for (const auto& setting : settings)
            applySetting (*hosted, setting);

        juce::AudioBuffer<float> audio (numChannels, numSamples);
        audio.clear();

        juce::AudioBuffer<float> source ((int) reader->numChannels, numSamples);
        reader->read (&source, 0, numSamples, 0, true, true);

        // Maps file channels onto the layout: a mono file fed to stereo copies channel 0 into both
        // (c = 1 gives jmin (1, 0) = 0), and a stereo file fed to mono keeps only its left
        // channel.
        for (int c = 0; c < numChannels; ++c)
            audio.copyFrom (c, 0, source, juce::jmin (c, source.getNumChannels() - 1), 0, numSamples);

        // Non-realtime mode is set before prepareToPlay, so the plug-in can prepare for offline
        // processing.
        plugin.setNonRealtime (true);
        plugin.prepareToPlay (sampleRate, blockSize);

        juce::MidiBuffer midi;

        // Each block is a view onto audio's own memory from start, so the plug-in writes its
        // output in place; the last block is shorter, e.g. 1000 samples at 512 give blocks of 512
        // and 488.
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const auto length = juce::jmin (blockSize, numSamples - start);
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), numChannels, start, length);
            plugin.processBlock (block, midi);
        }

        plugin.releaseResources();

        // The state is read after processing, so it includes what --state-in and --set changed.
        if (stateOut != juce::File())
        {
            const auto state = hosted->getComponentState();

            if (! stateOut.replaceWithData (state.getData(), state.getSize()))
                throw UsageError { "cannot write " + stateOut.getFullPathName() };
        }

        // The old file is deleted first, because a file output stream appends to an existing file.
        outFile.deleteFile();
        std::unique_ptr<juce::OutputStream> stream (outFile.createOutputStream());

        juce::WavAudioFormat wav;
        // If no writer can be made, the stream is still owned here and is freed with it.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            stream == nullptr ? nullptr
                              : wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 32, {}, 0));

        if (writer == nullptr)
            throw UsageError { "cannot write " + outFile.getFullPathName() };

        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
        return 0;
    }

    // Passes the wait in milliseconds to snapshotEditor, which returns an empty string on success
    // and an error message otherwise.
    int snapshot (const juce::StringArray& args)
    {
        if (args.size() < 3)
            throw UsageError { "snapshot needs BUNDLE OUT.png" };

        int waitMs = 1500; // long enough for the editor to paint, well short of its update check

        for (int i = 3; i < args.size(); ++i)
        {
            if (args[i] == "--wait")
                waitMs = optionValue (args, i).getIntValue();
            else
                throw UsageError { "unknown option " + args[i] };
        }

        if (waitMs <= 0)
            throw UsageError { "--wait expects a positive number of milliseconds" };

        const auto error = snapshotEditor (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]),
                                           juce::File::getCurrentWorkingDirectory().getChildFile (args[2]), waitMs);

        if (error.isNotEmpty())
            throw UsageError { error };

        return 0;
    }

    // Takes its own copy, so sorting leaves the caller's order intact; e.g. {3, 1, 2} gives 2, and
    // {4, 1, 3, 2} sorts to 1 2 3 4 and gives 2.5.
    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const auto middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
    }

    // Measures editor CPU over several runs, prints each run's window size, duration and thread
    // loads, then the median load of each thread.
    int editorCpu (const juce::StringArray& args)
    {
        if (args.size() < 2)
            throw UsageError { "editor-cpu needs BUNDLE" };

        auto scale = 1.0f;
        auto seconds = 20.0;
        auto runs = 5;

        for (int i = 2; i < args.size(); ++i)
        {
            if (args[i] == "--scale")
                scale = optionValue (args, i).getFloatValue();
            else if (args[i] == "--seconds")
                seconds = optionValue (args, i).getDoubleValue();
            else if (args[i] == "--runs")
                runs = optionValue (args, i).getIntValue();
            else
                throw UsageError { "unknown option " + args[i] };
        }

        // Scale is a factor from 1 to 4, inclusive.
        if (scale < 1.0f || scale > 4.0f)
            throw UsageError { "--scale expects a factor from 1 to 4" };

        if (seconds <= 0.0 || runs <= 0)
            throw UsageError { "--seconds and --runs expect positive numbers" };

        std::vector<EditorCpuRun> results;
        const auto error = measureEditorCpu (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]),
                                             scale, seconds, runs, results);

        if (error.isNotEmpty())
            throw UsageError { error };

        std::vector<double> message, audio;

        for (size_t i = 0; i < results.size(); ++i)
        {
            const auto& r = results[i];
            print ("run " + juce::String ((int) i + 1) + ": window " + juce::String (r.windowWidth) + "x"
                   + juce::String (r.windowHeight) + ", " + juce::String (r.seconds, 2) + " s, message thread "
                   + juce::String (r.messageThread, 2) + " %, audio thread " + juce::String (r.audioThread, 2) + " %");
            message.push_back (r.messageThread);
            audio.push_back (r.audioThread);
        }

        print ("median of " + juce::String ((int) results.size()) + " runs at " + juce::String (scale, 2) + "x: message thread "
               + juce::String (median (message), 2) + " % of one core, audio thread " + juce::String (median (audio), 2) + " %");
        return 0;
    }

    // Dispatches on the first argument; a missing or unknown command prints the usage text to
    // stderr as an error with exit code 1.
    int run (const juce::StringArray& args)
    {
        const auto usage = "usage: kestrelon-host info BUNDLE\n"
                           "       kestrelon-host render BUNDLE IN.wav OUT.wav [--block N] [--layout mono|stereo]\n"
                           "                             [--set ID=TEXT]... [--state-in FILE] [--state-out FILE]\n"
                           "       kestrelon-host snapshot BUNDLE OUT.png [--wait MS]\n"
                           "       kestrelon-host editor-cpu BUNDLE [--scale S] [--seconds N] [--runs N]";

        try
        {
            if (args.size() >= 2 && args[0] == "info")
            {
                juce::String error;
                // Info loads the plug-in with a fixed 44100 Hz and 512-sample block, since it only
                // describes the plug-in and never processes audio.
                auto hosted = HostedPlugin::load (juce::File::getCurrentWorkingDirectory().getChildFile (args[1]), 44100.0, 512, error);

                if (hosted == nullptr)
                    throw UsageError { error };

                return info (*hosted);
            }

            // render, snapshot and editor-cpu check their own argument counts and throw their own
            // usage messages.
            if (args.size() >= 1 && args[0] == "render")
                return render (args);

            if (args.size() >= 1 && args[0] == "snapshot")
                return snapshot (args);

            if (args.size() >= 1 && args[0] == "editor-cpu")
                return editorCpu (args);

            throw UsageError { usage };
        }
        catch (const UsageError& e)
        {
            std::cerr << "kestrelon-host: " << e.message << std::endl;
            return 1;
        }
    }
} // namespace

} // namespace KestrelonHost

int main (int argc, char* argv[])
{
    // Sets up the framework's message manager and GUI for the whole run, which the editor commands
    // rely on.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    // argv[0] is skipped, and each argument is read as UTF-8.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    return KestrelonHost::run (args);
}
