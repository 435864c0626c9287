#include "TestCertificateTrust.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <string>

namespace
{
std::string trustedCertificateFile; // written by the test thread before the request's thread starts

using SetOption = CURLcode (*) (CURL*, CURLoption, ...);

SetOption curlsOwnSetOption()
{
    static const auto function = reinterpret_cast<SetOption> (dlsym (RTLD_NEXT, "curl_easy_setopt"));
    return function;
}
} // namespace

namespace KestrelonTest
{

void trustCertificateFile (const juce::File& pemFile)
{
    trustedCertificateFile = pemFile == juce::File() ? std::string() : pemFile.getFullPathName().toStdString();
}

} // namespace KestrelonTest

// Links in place of libcurl's own function for this program only; it passes every option on unchanged,
// reading the value with the type that curl's option numbering gives it, as curl itself does.
extern "C" CURLcode curl_easy_setopt (CURL* handle, CURLoption option, ...)
{
    const auto setOption = curlsOwnSetOption();

    if (setOption == nullptr)
        return CURLE_FAILED_INIT;

    va_list args;

    // An enum before the "...", as in curl's own definition: the same size as int here, so no promotion happens.
   #if defined (__clang__)
    #pragma clang diagnostic push
    #pragma clang diagnostic ignored "-Wvarargs"
   #endif
    va_start (args, option);
   #if defined (__clang__)
    #pragma clang diagnostic pop
   #endif
    CURLcode result;

    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = setOption (handle, option, va_arg (args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = setOption (handle, option, va_arg (args, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        result = setOption (handle, option, va_arg (args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = setOption (handle, option, va_arg (args, curl_off_t));
    else
        result = setOption (handle, option, va_arg (args, void*));

    va_end (args);

    // The address is the first option the framework sets on every new request.
    if (result == CURLE_OK && option == CURLOPT_URL && ! trustedCertificateFile.empty())
        result = setOption (handle, CURLOPT_CAINFO, trustedCertificateFile.c_str());

    return result;
}
