/*
 * Collects the VST3 units and program lists a hosted plug-in publishes and turns them into a tree
 * of JUCE vars that the info command writes out as JSON. describeProgramLists reaches the
 * plug-in's IComponent through the framework's extensions visitor and asks it for IUnitInfo. If
 * either step fails, the result is an empty var, which becomes null in the JSON. Otherwise
 * describe walks the units, then the program lists, and the interface reference gained by the
 * query is released afterwards.
 */
#include "ProgramLists.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace KestrelonHost
{

namespace
{
    // A VST3 String128 is a fixed array of 128 UTF-16 code units ending in a zero, so it is read
    // as a null-terminated UTF-16 string.
    juce::String fromString128 (const Steinberg::Vst::String128 text)
    {
        return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
    }

    juce::var describe (Steinberg::Vst::IUnitInfo& unitInfo)
    {
        using namespace Steinberg;

        juce::Array<juce::var> units;

        // A unit whose query does not return kResultOk is skipped, so positions in the "units"
        // array need not match the plug-in's own unit indices.
        for (int32 i = 0; i < unitInfo.getUnitCount(); ++i)
        {
            Vst::UnitInfo info {};

            if (unitInfo.getUnitInfo (i, info) != kResultOk)
                continue;

            auto* unit = new juce::DynamicObject();
            unit->setProperty ("id", (int) info.id);
            unit->setProperty ("name", fromString128 (info.name));
            unit->setProperty ("programListId", (int) info.programListId);
            units.add (unit);
        }

        juce::Array<juce::var> lists;

        for (int32 i = 0; i < unitInfo.getProgramListCount(); ++i)
        {
            Vst::ProgramListInfo info {};

            // A program list that cannot be queried is skipped in the same way as a unit.
            if (unitInfo.getProgramListInfo (i, info) != kResultOk)
                continue;

            juce::Array<juce::var> programs;

            for (int32 p = 0; p < info.programCount; ++p)
            {
                Vst::String128 name {};
                // A name that cannot be read becomes an empty string rather than being dropped, so
                // a name's position in "programs" always equals its program index.
                programs.add (unitInfo.getProgramName (info.id, p, name) == kResultOk ? fromString128 (name) : juce::String());
            }

            auto* list = new juce::DynamicObject();
            list->setProperty ("id", (int) info.id);
            list->setProperty ("name", fromString128 (info.name));
            list->setProperty ("programCount", (int) info.programCount);
            list->setProperty ("programs", programs);
            lists.add (list);
        }

        auto* result = new juce::DynamicObject();
        result->setProperty ("units", units);
        result->setProperty ("programLists", lists);
        return result;
    }
} // namespace

juce::var describeProgramLists (juce::AudioPluginInstance& plugin)
{
    // The framework's hosted VST3 instance hands out its component; the unit info is one of its interfaces.
    struct ComponentOf : juce::ExtensionsVisitor
    {
        // The framework calls this only for a VST3 instance; for any other format, component stays
        // null and the function returns an empty var.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    auto* component = visitor.component;

    if (component == nullptr)
        return {};

    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;

    // A successful queryInterface hands over a counted reference, and release is called on it once
    // describe has copied everything into vars.
    if (component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)) != Steinberg::kResultOk
        || unitInfo == nullptr)
        return {};

    auto result = describe (*unitInfo);
    unitInfo->release();
    return result;
}

} // namespace KestrelonHost
