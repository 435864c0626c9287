#include <support/HeadlessPeer.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <unistd.h>

namespace
{

/** Points the home folder (and with it the documents folder) at a fresh folder for the life of
    the program, so that no test or plug-in it starts writes into the real user's files. */
class ScratchHome
{
public:
    ScratchHome()
    {
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome() { folder.deleteRecursively(); }

private:
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kestrelon-test-home-" + juce::String ((int) getpid()) + "-"
                                          + juce::String::toHexString (juce::Random().nextInt64()));
};

} // namespace

// Every test program runs with the framework initialised, without a display, and the main thread as its
// message thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    ScratchHome home;
    KestrelonTest::runWithoutDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
