// The libFuzzer entry of the import: built with clang only (KILVARA_FUZZ),
// run by tests/fuzz/run_fuzz.sh.

#include "importfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return kilvara::fuzz::runImportCase(data, size);
}
