#pragma once
// One import file, as bytes, through the reader, the check and the apply:
// the cases a fuzzer throws at the import, and the inputs it ever found a
// fault with, run the same way.

#include <cstddef>
#include <cstdint>

namespace kilvara::fuzz {

// Checks the bytes as an import file for each kind of data and key, and
// applies what passes to a database of one company (inside a transaction
// that is rolled back afterwards). A file that passed the check and then
// fails in the apply is a fault: the function aborts. Returns 0.
int runImportCase(const std::uint8_t* data, std::size_t size);

} // namespace kilvara::fuzz
