/*
 * Names a copy's settings folder and writes or reads folder.txt, both through AppendUnit's
 * low-octet-first layout of UTF-16 code units. ProgramFolderKey hashes those octets with Fnv1a64
 * and prints the result as 16 upper-case hexadecimal digits; FolderInNote gives back what
 * FolderNoteBytes was given for any text without CR or LF.
 */
#include "settings/program_folder_key.h"

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
constexpr std::string_view kByteOrderMark = "\xFF\xFE";

// A UTF-16 code unit as two octets, the low one first.
void AppendUnit(std::string& out, char16_t unit) {
    out += static_cast<char>(unit & 0xFF);
    // A char16_t has 16 bits, so the shift leaves one octet; e.g. 0x3042 gives 42 then 30.
    out += static_cast<char>(unit >> 8);
}

}  // namespace

std::uint64_t Fnv1a64(std::string_view octets) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (char octet : octets) hash = (hash ^ static_cast<unsigned char>(octet)) * kFnvPrime;
    return hash;
}

std::u16string ProgramFolderKey(std::u16string_view comparedFolder) {
    std::string octets;
    octets.reserve(comparedFolder.size() * 2);
    for (char16_t unit : comparedFolder) AppendUnit(octets, unit);
    std::uint64_t hash = Fnv1a64(octets);
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string key(16, u'0');
    // Fills from the last digit, four bits at a time, so leading zeros stay; e.g. a hash of 0xAB
    // gives fourteen zeros then AB.
    for (int digit = 15; digit >= 0; --digit, hash >>= 4) key[digit] = kDigits[hash & 0xF];
    return key;
}

std::string FolderNoteBytes(std::u16string_view folder) {
    std::string bytes(kByteOrderMark);
    for (char16_t unit : folder) AppendUnit(bytes, unit);
    AppendUnit(bytes, u'\r');
    AppendUnit(bytes, u'\n');
    return bytes;
}

std::optional<std::u16string> FolderInNote(std::string_view bytes) {
    if (!bytes.starts_with(kByteOrderMark) || bytes.size() % 2 != 0) return std::nullopt;
    bytes.remove_prefix(kByteOrderMark.size());
    std::u16string folder;
    for (std::size_t at = 0; at < bytes.size(); at += 2)
        folder += static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    if (folder.ends_with(u"\r\n")) folder.resize(folder.size() - 2);
    if (folder.find_first_of(u"\r\n") != std::u16string::npos) return std::nullopt;
    return folder;
}
