#pragma once

// "Register gebündelt lesen": whether the poll pass reads rows whose registers lie close
// together in one request, and how many unused registers may lie between two of them.
// Off by default: the device then sees one request per row.
struct TBündelEinstellung {
    static constexpr int kStandardLücke = 4;
    static constexpr int kMaxLücke = 100;

    bool an = false;
    int maxLücke = kStandardLücke;

    bool operator==(const TBündelEinstellung&) const = default;
};
