#pragma once

#include <juce_core/juce_core.h>

namespace KestrelonHost
{

/** The classes a bundle's factory lists, with their IDs as a host sees them (32 hex digits). */
juce::var describeFactoryClasses (const juce::File& bundle);

} // namespace KestrelonHost
