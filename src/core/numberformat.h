#pragma once
// The separators numbers are written and read with.

namespace kilvara {

// The separators of the user's locale.
struct NumberFormat {
    char decimal = '.';
    char group = ',';
    static NumberFormat english() { return {'.', ','}; }
    // French Canada writes 1 234,50; a no-break space or a plain space groups.
    static NumberFormat french() { return {',', ' '}; }
};

} // namespace kilvara
