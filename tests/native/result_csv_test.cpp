// The rows of the list saved for a spreadsheet. The expected rows are written as UTF-8 text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "results/result_csv.h"

namespace {

TEST(CsvDrawingTest, RowsQuoteEveryFieldAndTakeNameAndFolderFromThePath) {
    struct Case {
        const char* what;
        std::u16string_view stamp;
        std::u16string_view path;
        std::string_view row;
    };
    const Case cases[] = {
        {"a drawing in a folder", u"2024/03/05 09:08:06", u"C:\\図面\\平面図.jww",
         "\"2024/03/05\",\"09:08:06\",\"平面図.jww\",\"C:\\図面\",\"C:\\図面\\平面図.jww\"\r\n"},
        {"regional separators as the line shows them", u"2024-03-05 09.08.06", u"D:\\a.jww",
         "\"2024-03-05\",\"09.08.06\",\"a.jww\",\"D:\\\",\"D:\\a.jww\"\r\n"},
        {"no stamp", u"\?\?\?\?/\?\?/\?\? \?\?:\?\?:\?\?", u"C:\\x\\a.jww",
         "\"\?\?\?\?/\?\?/\?\?\",\"\?\?:\?\?:\?\?\",\"a.jww\",\"C:\\x\",\"C:\\x\\a.jww\"\r\n"},
        {"a stamp not of the built form leaves date and time empty", u"", u"C:\\a.jww",
         "\"\",\"\",\"a.jww\",\"C:\\\",\"C:\\a.jww\"\r\n"},
        {"commas in the folder and the name", u"2024/03/05 09:08:06", u"C:\\1,2\\a,b.jww",
         "\"2024/03/05\",\"09:08:06\",\"a,b.jww\",\"C:\\1,2\",\"C:\\1,2\\a,b.jww\"\r\n"},
        {"double quotes are doubled", u"2024/03/05 09:08:06", u"C:\\\"q\"\\say \"\"hi\".jww",
         "\"2024/03/05\",\"09:08:06\",\"say \"\"\"\"hi\"\".jww\",\"C:\\\"\"q\"\"\",\"C:\\\"\"q\"\"\\say "
         "\"\"\"\"hi\"\".jww\"\r\n"},
        {"CR and LF stay inside the field", u"2024/03/05 09:08:06", u"C:\\a\r\nb.jww",
         "\"2024/03/05\",\"09:08:06\",\"a\r\nb.jww\",\"C:\\\",\"C:\\a\r\nb.jww\"\r\n"},
        {"names outside code page 932 in UTF-8", u"2024/03/05 09:08:06", u"C:\\Café\\한글 \U00020BB7.jww",
         "\"2024/03/05\",\"09:08:06\",\"한글 \U00020BB7.jww\",\"C:\\Café\",\"C:\\Café\\한글 \U00020BB7.jww\"\r\n"},
        {"a server's share", u"2024/03/05 09:08:06", u"\\\\server\\share\\a.jww",
         "\"2024/03/05\",\"09:08:06\",\"a.jww\",\"\\\\server\\share\",\"\\\\server\\share\\a.jww\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "before\r\n";
        AppendCsvDrawing(out, {c.stamp, c.path});
        EXPECT_EQ(out, "before\r\n" + std::string(c.row));
    }
}

TEST(CsvDrawingTest, ANameThatWouldBeAFormulaIsMarkedAsTextAndItsPathKeptExact) {
    struct Case {
        std::u16string_view path;
        std::string_view nameAndFolderAndPath;
    };
    const Case cases[] = {
        {u"C:\\-A101.jww", "\"'-A101.jww\",\"C:\\\",\"C:\\-A101.jww\""},
        {u"C:\\+1.jww", "\"'+1.jww\",\"C:\\\",\"C:\\+1.jww\""},
        {u"C:\\=SUM(A1).jww", "\"'=SUM(A1).jww\",\"C:\\\",\"C:\\=SUM(A1).jww\""},
        {u"C:\\@home.jww", "\"'@home.jww\",\"C:\\\",\"C:\\@home.jww\""},
        {u"C:\\\"=1\".jww", "\"\"\"=1\"\".jww\",\"C:\\\",\"C:\\\"\"=1\"\".jww\""},  // a quote first
        {u"C:\\A-101.jww", "\"A-101.jww\",\"C:\\\",\"C:\\A-101.jww\""},
        {u"C:\\'a.jww", "\"'a.jww\",\"C:\\\",\"C:\\'a.jww\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.nameAndFolderAndPath)));
        std::string out;
        AppendCsvDrawing(out, {u"2024/03/05 09:08:06", c.path});
        EXPECT_EQ(out, "\"2024/03/05\",\"09:08:06\"," + std::string(c.nameAndFolderAndPath) + "\r\n");
    }
}

TEST(CsvRowTest, AnyFieldsMakeOneRow) {
    std::string out;
    AppendCsvRow(out, {u"日付", u"", u"a,b", u"\"", u"-"});
    EXPECT_EQ(out, "\"日付\",\"\",\"a,b\",\"\"\"\",\"'-\"\r\n");
}

}  // namespace
