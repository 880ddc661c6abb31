#include "results/result_line.h"

#include "text/text_helpers.h"
#include "text/cp932.h"

namespace {

bool IsSingleByteCharacter(std::string_view text) {
    return text.size() == 1 && text[0] != '\0' && !cp932::IsLeadByte(static_cast<unsigned char>(text[0]));
}

void AppendNumber(std::string& out, int value, int digits) {
    std::string number = std::to_string(value < 0 ? 0 : value);
    if (static_cast<int>(number.size()) < digits) out.append(digits - number.size(), '0');
    out += number;
}

// "yyyy/mm/dd hh:mm:ss" with the regional separators; kUnknownDigit for every digit
// without a stamp.
void AppendStamp(std::string& line, const std::optional<LocalStamp>& stamp, DateTimeSeparators separators) {
    struct Field {
        int value;
        int digits;
        char before;
    };
    const LocalStamp shown = stamp.value_or(LocalStamp{});
    const Field fields[] = {{shown.year, 4, 0},    {shown.month, 2, separators.date}, {shown.day, 2, separators.date},
                            {shown.hour, 2, ' '}, {shown.minute, 2, separators.time}, {shown.second, 2, separators.time}};
    for (const Field& field : fields) {
        if (field.before != 0) line += field.before;
        if (stamp)
            AppendNumber(line, field.value, field.digits);
        else
            line.append(static_cast<std::size_t>(field.digits), kUnknownDigit);
    }
}

// The places of the stamp's five separators (date, blank, time); digits stand at the rest.
constexpr bool IsStampSeparatorPlace(std::size_t place) {
    return place == 4 || place == 7 || place == 10 || place == 13 || place == 16;
}

}  // namespace

DateTimeSeparators SeparatorsFromSettings(std::string_view dateSeparator, std::string_view timeSeparator) {
    DateTimeSeparators separators;
    if (IsSingleByteCharacter(dateSeparator)) separators.date = dateSeparator[0];
    if (IsSingleByteCharacter(timeSeparator)) separators.time = timeSeparator[0];
    return separators;
}

std::string BuildResultLine(const std::optional<LocalStamp>& stamp, DateTimeSeparators separators,
                            std::string_view name, std::string_view folder) {
    std::string line;
    line.reserve(kNameColumnWidth + kResultSeparator.size() + folder.size() + 2 * name.size());
    AppendStamp(line, stamp, separators);
    line += kStampDash;
    line += name;
    line += Spaces(kNameColumnWidth - static_cast<std::int32_t>(line.size()));
    line += kResultSeparator;
    line += folder;
    line += name;
    return line;
}

bool BeginsWithStampAndDash(std::string_view line) {
    return line.size() >= kStampAndDashLength && line.substr(kStampLength, kStampDash.size()) == kStampDash;
}

std::string_view StampOfLine(std::string_view line) {
    return BeginsWithStampAndDash(line) ? line.substr(0, kStampLength) : std::string_view();
}

std::optional<StampNumbers> ReadStampOfLine(std::string_view line) {
    if (line.size() < kStampLength) return std::nullopt;
    StampNumbers stamp;
    std::size_t digits = 0, unknown = 0;
    for (std::size_t i = 0; i < kStampLength; ++i) {
        auto byte = static_cast<unsigned char>(line[i]);
        if (IsStampSeparatorPlace(i)) {
            if (byte >= '0' && byte <= '9') return std::nullopt;
            stamp.separators = (stamp.separators << 8) | byte;
        } else if (byte >= '0' && byte <= '9') {
            stamp.digits = stamp.digits * 10 + (byte - '0');
            ++digits;
        } else if (byte == kUnknownDigit) {
            ++unknown;
        } else {
            return std::nullopt;
        }
    }
    if (unknown != 0 && digits != 0) return std::nullopt;  // no stamp is partly known
    return stamp;
}

std::string_view LeadingPartOfLine(std::string_view line, std::size_t pathStart) {
    if (pathStart > line.size() || !BeginsWithStampAndDash(line)) return line;
    std::string_view path = line.substr(pathStart);
    std::size_t lastBackslash = cp932::FindLastOf(path, "\\");
    std::string_view name = lastBackslash == std::string_view::npos ? path : path.substr(lastBackslash + 1);
    std::size_t end = kStampAndDashLength + name.size();
    if (end >= line.size() || line[end] != ' ' || line.substr(kStampAndDashLength, name.size()) != name) return line;
    return line.substr(0, end);
}
