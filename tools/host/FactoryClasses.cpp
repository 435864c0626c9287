/*
 * Lists the classes a loaded VST3 bundle's factory declares, as a var array of objects. It finds
 * the module's shared library under Contents/x86_64-linux, takes a handle only if that library is
 * already loaded, and asks GetPluginFactory for each class's category, name and class ID.
 * Sub-categories and SDK version are added when the factory also answers the second factory
 * interface. A void var means the library was not loaded, and an empty array means no factory or
 * no readable classes.
 */
#include "FactoryClasses.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

namespace KestrelonHost
{

namespace
{
    juce::String classIDText (const Steinberg::TUID cid)
    {
        // Sixteen bytes with no separators give 32 uppercase hex digits.
        return juce::String::toHexString (cid, 16, 0).toUpperCase();
    }
} // namespace

juce::var describeFactoryClasses (const juce::File& bundle)
{
    // e.g. Foo.vst3 maps to Foo.vst3/Contents/x86_64-linux/Foo.so.
    const auto library = bundle.getChildFile ("Contents/x86_64-linux")
                             .getChildFile (bundle.getFileNameWithoutExtension() + ".so");

    // The framework has already loaded and entered the module; this only borrows its factory.
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);

    if (handle == nullptr)
        return {};

    using GetFactory = Steinberg::IPluginFactory* (*)();
    auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
    juce::Array<juce::var> classes;

    if (auto* factory = getFactory != nullptr ? getFactory() : nullptr)
    {
        Steinberg::IPluginFactory2* factory2 = nullptr;
        // factory2 stays null if the factory does not offer the interface.
        factory->queryInterface (Steinberg::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));

        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;

            // A class whose info cannot be read is left out rather than listed empty.
            if (factory->getClassInfo (i, &info) != Steinberg::kResultOk)
                continue;

            // Handed to the var array, whose reference count owns it from then on.
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("category", juce::String (info.category));
            entry->setProperty ("name", juce::String (info.name));
            entry->setProperty ("cid", classIDText (info.cid));

            Steinberg::PClassInfo2 info2;

            if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
            {
                entry->setProperty ("subCategories", juce::String (info2.subCategories));
                entry->setProperty ("sdkVersion", juce::String (info2.sdkVersion));
            }

            classes.add (entry);
        }

        // Both references taken here are released; dlclose then only drops the count dlopen added.
        if (factory2 != nullptr)
            factory2->release();

        factory->release();
    }

    dlclose (handle);
    return classes;
}

} // namespace KestrelonHost
