#pragma once

#include <juce_core/juce_core.h>

namespace KestrelonTest
{

/** Makes every request that the framework opens in this test program from now on also trust the
    certificates in this PEM file; an empty path stops that. The system's trust store is not touched.

    The framework offers no setting for this and its curl build reads no environment variable for it,
    so the test program wraps curl's option call and adds the certificate file to each new request.
*/
void trustCertificateFile (const juce::File& pemFile);

} // namespace KestrelonTest
