#pragma once
// The text of one result line: date, time, file name padded to byte 60, the result
// separator, then the full path. Every length is a count of code page 932 bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A last-write time in local time, seconds already taken down to an even number.
struct LocalStamp {
    int year = 1980, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// The date and time separators of the user's regional settings.
struct DateTimeSeparators {
    char date = '/';
    char time = ':';
};

// " ━━ " in code page 932: a blank, two U+2501 and a blank.
inline constexpr std::string_view kResultSeparator = "\x20\x84\xAA\x84\xAA\x20";

// The name column (date, time, dash and name) is padded with blanks to this many bytes.
inline constexpr std::int32_t kNameColumnWidth = 60;

// Separators from the regional settings' texts: each one single-byte character, or else "/" and ":".
DateTimeSeparators SeparatorsFromSettings(std::string_view dateSeparator, std::string_view timeSeparator);

// The result line for the file `name` found under `folder` (which ends in a separator).
// Without a stamp (the system could not give the file's time as a date of four-digit
// years) every digit of the stamp is kUnknownDigit: the columns stay, and no real date is
// claimed.
std::string BuildResultLine(const std::optional<LocalStamp>& stamp, DateTimeSeparators separators,
                            std::string_view name, std::string_view folder);

// Every line begins with its stamp, "yyyy/mm/dd hh:mm:ss" (the separators as the regional
// settings give them), then this dash.
inline constexpr std::size_t kStampLength = 19;
inline constexpr std::string_view kStampDash = " - ";
inline constexpr std::size_t kStampAndDashLength = kStampLength + kStampDash.size();

// Stands for each digit of a stamp that cannot be shown; such lines sort before all others.
inline constexpr char kUnknownDigit = '?';

// Whether the line begins as a built line does: a stamp's room, then the dash.
bool BeginsWithStampAndDash(std::string_view line);

// The stamp at the start of the line, or nothing for a line not of the built form.
std::string_view StampOfLine(std::string_view line);

// A line's stamp read as numbers. The fourteen digits make one number, so that numbers
// order as the stamps' texts do; a stamp that could not be shown is 0, before them all.
// Stamps compare by their numbers only when their separators are the same bytes.
struct StampNumbers {
    std::uint64_t digits = 0;
    std::uint64_t separators = 0;  // the five separators' bytes, the first the highest
};

// The stamp the line begins with, read; nothing when its first kStampLength bytes are not
// a stamp (with or without the dash after it).
std::optional<StampNumbers> ReadStampOfLine(std::string_view line);

// The line's stamp, dash and name, which a blank follows; the whole line when it is not
// of the built form. `pathStart` is where its full path begins.
std::string_view LeadingPartOfLine(std::string_view line, std::size_t pathStart);
